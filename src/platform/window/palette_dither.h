// A picture shown on a desktop of a palette: each colour becomes one of a cube of six levels a
// primary by an ordered dither (an 8 x 8 threshold matrix), so that a smooth shade keeps its
// colour on average over a few pixels instead of falling into flat bands. Each pixel's choice
// depends only on its colour and its place, so what did not change between two frames shows the
// same, and a frame costs a table lookup a channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

inline constexpr uint32_t kCubeLevels = 6;
inline constexpr std::size_t kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;

// The colour (0xRRGGBB) of a cube index (red the slowest, blue the fastest).
uint32_t CubeColour(std::size_t index);

// Where the colour nearest to `rgb` stands among `colours` (0xRRGGBB); 0 when there are none.
std::size_t NearestColour(std::span<const uint32_t> colours, uint32_t rgb);

class PaletteDither {
 public:
  PaletteDither();

  // Row `y` of a picture (0xAARRGGBB, from x 0): each pixel's cube index into `indices`.
  void Row(const uint32_t* pixels, int32_t width, int32_t y, uint8_t* indices) const;

 private:
  static constexpr std::size_t kMatrixSide = 8;
  // The cube level of each channel value under each of the matrix's thresholds.
  std::array<std::array<uint8_t, 256>, kMatrixSide * kMatrixSide> levels_{};
};

}  // namespace plat
