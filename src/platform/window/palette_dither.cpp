#include "platform/window/palette_dither.h"

namespace plat {
namespace {

// The place of (x, y) in the order an 8 x 8 Bayer matrix thresholds it: the bits of x ^ y and of
// y interleaved, the lowest first, so that neighbours lie far apart in the order.
uint32_t BayerRank(uint32_t x, uint32_t y) {
  const uint32_t mixed = x ^ y;
  uint32_t rank = 0;
  for (int bit = 0; bit < 3; ++bit) {
    rank = (rank << 2) | (((mixed >> bit) & 1) << 1) | ((y >> bit) & 1);
  }
  return rank;
}

uint32_t Distance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += static_cast<uint32_t>(difference * difference);
  }
  return sum;
}

}  // namespace

uint32_t CubeColour(std::size_t index, uint32_t levels) {
  const auto channel = [levels](std::size_t level) {
    return static_cast<uint32_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
  };
  return channel(index / (levels * levels)) << 16 | channel(index / levels % levels) << 8 | channel(index % levels);
}

std::size_t NearestColour(std::span<const uint32_t> colours, uint32_t rgb) {
  std::size_t nearest = 0;
  uint32_t nearest_distance = UINT32_MAX;
  for (std::size_t i = 0; i < colours.size() && nearest_distance != 0; ++i) {
    const uint32_t distance = Distance(colours[i], rgb);
    if (distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

// A value between two levels goes up to the higher one under the thresholds below its fraction
// of the step: over the 64 places of the matrix the level averages the value to within a 64th of
// a step.
PaletteDither::PaletteDither(uint32_t levels) : levels_(levels) {
  for (uint32_t rank = 0; rank < thresholded_.size(); ++rank) {
    for (uint32_t value = 0; value < 256; ++value) {
      const uint32_t scaled = value * (levels_ - 1);
      const uint32_t up = (scaled % 255) * 2 * thresholded_.size() > (2 * rank + 1) * 255 ? 1 : 0;
      thresholded_[rank][value] = static_cast<uint8_t>(scaled / 255 + up);
    }
  }
}

void PaletteDither::Row(const uint32_t* pixels, int32_t width, int32_t y, uint8_t* indices) const {
  std::array<const std::array<uint8_t, 256>*, kMatrixSide> row_levels{};
  for (uint32_t x = 0; x < kMatrixSide; ++x) row_levels[x] = &thresholded_[BayerRank(x, static_cast<uint32_t>(y) % kMatrixSide)];
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t pixel = pixels[x];
    const std::array<uint8_t, 256>& levels = *row_levels[static_cast<uint32_t>(x) % kMatrixSide];
    indices[x] = static_cast<uint8_t>((levels[(pixel >> 16) & 0xFF] * levels_ + levels[(pixel >> 8) & 0xFF]) * levels_ +
                                      levels[pixel & 0xFF]);
  }
}

}  // namespace plat
