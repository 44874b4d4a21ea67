// A picture shown on a desktop of a palette: each colour becomes one of a cube of a few levels a
// primary, evenly spaced, by an ordered dither (an 8 x 8 threshold matrix), so that a smooth shade
// keeps its colour on average over a few pixels instead of falling into flat bands. Each pixel's
// choice depends only on its colour and its place, so what did not change between two frames
// shows the same, and a frame costs a table lookup a channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

inline constexpr uint32_t kMostCubeLevels = 6;
inline constexpr std::size_t kMostCubeColours = kMostCubeLevels * kMostCubeLevels * kMostCubeLevels;

// The colour (0xRRGGBB) of an index of the cube of `levels` levels a primary (red the slowest,
// blue the fastest).
uint32_t CubeColour(std::size_t index, uint32_t levels);

// Where the colour nearest to `rgb` stands among `colours` (0xRRGGBB); 0 when there are none.
std::size_t NearestColour(std::span<const uint32_t> colours, uint32_t rgb);

class PaletteDither {
 public:
  // A cube of `levels` levels a primary, 2 to kMostCubeLevels.
  explicit PaletteDither(uint32_t levels);

  uint32_t Levels() const { return levels_; }
  std::size_t Colours() const { return static_cast<std::size_t>(levels_) * levels_ * levels_; }

  // Row `y` of a picture (0xAARRGGBB, from x 0): each pixel's cube index into `indices`.
  void Row(const uint32_t* pixels, int32_t width, int32_t y, uint8_t* indices) const;

 private:
  static constexpr std::size_t kMatrixSide = 8;
  uint32_t levels_;
  // The cube level of each channel value under each of the matrix's thresholds.
  std::array<std::array<uint8_t, 256>, kMatrixSide * kMatrixSide> thresholded_{};
};

}  // namespace plat
