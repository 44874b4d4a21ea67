// The picture on a desktop of a palette: a flat colour dithered to a cube of any size keeps its
// colour on average over the dither's 8 x 8 block; a colour is matched to the nearest of a
// palette.
#include "platform/window/palette_dither.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TEST(PaletteDitherTest, AFlatColourAveragesToItselfOverTheDithersBlock) {
  for (uint32_t levels = 2; levels <= plat::kMostCubeLevels; ++levels) {
    const plat::PaletteDither dither(levels);
    for (const uint32_t colour : {0x1B1640u, 0x6A4C8Cu, 0xF4E9B0u, 0x2A3A60u, 0x9FB8E0u, 0x010203u, 0xFEFDFCu,
                                  0x336699u, 0x000000u, 0xFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << levels << " levels, " << std::hex << colour);
      // A block away from the picture's corner: the dither repeats every 8 pixels each way.
      constexpr int32_t kLeft = 16;
      const std::vector<uint32_t> row(kLeft + 8, 0xFF000000 | colour);
      std::array<uint32_t, 3> sums{};
      for (int32_t y = 40; y < 48; ++y) {
        std::vector<uint8_t> indices(row.size());
        dither.Row(row.data(), static_cast<int32_t>(row.size()), y, indices.data());
        for (int32_t x = kLeft; x < kLeft + 8; ++x) {
          ASSERT_LT(indices[static_cast<std::size_t>(x)], dither.Colours());
          const uint32_t shown = plat::CubeColour(indices[static_cast<std::size_t>(x)], levels);
          for (std::size_t channel = 0; channel < 3; ++channel) sums[channel] += (shown >> (8 * channel)) & 0xFF;
        }
      }
      for (std::size_t channel = 0; channel < 3; ++channel) {
        const auto source = static_cast<int>((colour >> (8 * channel)) & 0xFF);
        // A 64th of the cube's step at most, and the half a unit its colours are rounded by.
        EXPECT_LE(std::abs(static_cast<int>(sums[channel]) - 64 * source), static_cast<int>(255 / (levels - 1) + 32))
            << channel;
      }
    }
  }
}

TEST(PaletteDitherTest, TheNearestColourIsTakenFromThePaletteGiven) {
  const std::vector<uint32_t> palette{0x000000, 0xFFFFFF, 0x336699, 0x339966};
  EXPECT_EQ(plat::NearestColour(palette, 0x306090), 2u);
  EXPECT_EQ(plat::NearestColour(palette, 0x309060), 3u);
  EXPECT_EQ(plat::NearestColour(palette, 0xE0E0E0), 1u);
  EXPECT_EQ(plat::NearestColour({}, 0x306090), 0u);
  EXPECT_EQ(plat::CubeColour(0, 6), 0x000000u);
  EXPECT_EQ(plat::CubeColour(plat::kMostCubeColours - 1, 6), 0xFFFFFFu);
  EXPECT_EQ(plat::CubeColour(1 * 36 + 2 * 6 + 3, 6), 0x336699u);
  EXPECT_EQ(plat::CubeColour(1 * 25 + 2 * 5 + 3, 5), 0x4080BFu);
}

}  // namespace
