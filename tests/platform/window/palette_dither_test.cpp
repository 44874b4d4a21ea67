// The picture on a desktop of a palette: a flat colour dithered to the cube keeps its colour on
// average over the dither's 8 x 8 block, and a colour the cube lacks is shown by the nearest the
// server holds.
#include "platform/window/palette_dither.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TEST(PaletteDitherTest, AFlatColourAveragesToItselfOverTheDithersBlock) {
  const plat::PaletteDither dither;
  for (const uint32_t colour : {0x1B1640u, 0x6A4C8Cu, 0xF4E9B0u, 0x2A3A60u, 0x9FB8E0u, 0x010203u, 0xFEFDFCu,
                                0x336699u, 0x000000u, 0xFFFFFFu}) {
    SCOPED_TRACE(testing::Message() << std::hex << colour);
    // A block away from the picture's corner: the dither repeats every 8 pixels each way.
    constexpr int32_t kLeft = 16;
    const std::vector<uint32_t> row(kLeft + 8, 0xFF000000 | colour);
    std::array<uint32_t, 3> sums{};
    for (int32_t y = 40; y < 48; ++y) {
      std::vector<uint8_t> indices(row.size());
      dither.Row(row.data(), static_cast<int32_t>(row.size()), y, indices.data());
      for (int32_t x = kLeft; x < kLeft + 8; ++x) {
        const uint32_t shown = plat::CubeColour(indices[static_cast<std::size_t>(x)]);
        for (int channel = 0; channel < 3; ++channel) sums[static_cast<std::size_t>(channel)] += (shown >> (8 * channel)) & 0xFF;
      }
    }
    for (int channel = 0; channel < 3; ++channel) {
      const int source = static_cast<int>((colour >> (8 * channel)) & 0xFF);
      // A 64th of the cube's step of 51 at most.
      EXPECT_LE(std::abs(static_cast<int>(sums[static_cast<std::size_t>(channel)]) - 64 * source), 51) << channel;
    }
  }
}

TEST(PaletteDitherTest, TheNearestColourIsTakenFromThePaletteGiven) {
  const std::vector<uint32_t> palette{0x000000, 0xFFFFFF, 0x336699, 0x339966};
  EXPECT_EQ(plat::NearestColour(palette, 0x306090), 2u);
  EXPECT_EQ(plat::NearestColour(palette, 0x309060), 3u);
  EXPECT_EQ(plat::NearestColour(palette, 0xE0E0E0), 1u);
  EXPECT_EQ(plat::NearestColour({}, 0x306090), 0u);
  EXPECT_EQ(plat::CubeColour(0), 0x000000u);
  EXPECT_EQ(plat::CubeColour(plat::kCubeSize - 1), 0xFFFFFFu);
  EXPECT_EQ(plat::CubeColour(1 * 36 + 2 * 6 + 3), 0x336699u);
}

}  // namespace
