// "sp_panime" made by name moves a sprite across the frame's layer in a real window (run under
// Xvfb) on a fake clock: read back through the renderer at 0, 500 and 1000 ms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/time/timer_manager.h"
#include "effects/framework/create_by_name.h"
#include "effects/framework/effect.h"
#include "effects/table/builtin_effect_table.h"
#include "fake_clock.h"
#include "scene/drawables/draw_layer.h"
#include "scene/drawables/draw_list.h"
#include "scene/sprites/sprite.h"
#include "support/effect_window_test.h"
#include "support/log_capture.h"
#include "support/png_file.h"
#include "support/scoped_pixel_library.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint32_t kBackground = 0xFF203050;
constexpr uint32_t kFigure = 0xFFF0C040;
// Row 300 of the 800 x 600 frame; the 60-pixel-high figure placed at y = kRow - 30 covers rows 270
// to 329, so this row cuts through its middle.
constexpr int32_t kRow = 300;

class SpPanimeGuiTest : public EffectWindowTest<LayerWindowTestBase> {
 protected:
  SpPanimeGuiTest() : EffectWindowTest("sprite path test", kWidth, kHeight) {}

  // The row the sprite moves on, at `now` ms.
  std::vector<uint32_t> RowAt(uint32_t now, const char* picture) {
    const std::vector<uint32_t> shown = FrameAt(now, picture);
    // FrameAt gives the frame row by row, kWidth pixels per row, so row 300 is the slice from 300
    // × 800 = 240000 up to 240800.
    return {shown.begin() + kRow * kWidth, shown.begin() + (kRow + 1) * kWidth};
  }
};

// The colour's three channels, the alpha byte aside.
uint32_t Rgb(uint32_t colour) { return colour & 0xFFFFFF; }

TEST_F(SpPanimeGuiTest, ASpriteFromOffThePageGlidesToTheCentreAndTheEffectEnds) {
  auto* layer = dynamic_cast<CDrawLayer*>(frame_.GetLayer());
  ASSERT_NE(layer, nullptr);
  layer->SetBackgroundColor(kBackground, true);
  CImage figure;
  ASSERT_EQ(figure.Create(100, 60, 32, 0), 0u);
  ASSERT_TRUE(figure.FillRectArgb(kFigure, nullptr));
  CSprite sprite;
  // The top-left corner goes to x = -100, so the 100-pixel-wide figure covers columns -100 to -1
  // and starts wholly off the left edge.
  ASSERT_EQ(sprite.SetImage(&figure, nullptr, -100, kRow - 30), 0u);
  ASSERT_EQ(dynamic_cast<CDrawList*>(frame_.GetList())->Insert(&sprite, 0, 0), 0u);

  clock_.SetMilliseconds(kStart);
  CEffect* effect = nullptr;
  // The sprite and the path text both go in as pointer-sized words. CreateEffectByName also gets
  // &effect, and the last check expects that variable to be null once the effect has ended.
  ASSERT_EQ(CreateEffectByName(&effect, "sp_panime", nullptr,
                               PluginArgList{reinterpret_cast<std::uintptr_t>(&sprite),
                                             reinterpret_cast<std::uintptr_t>("1000 c"), 3000, 0, 0}
                                   .View()),
            kEffectCreated);
  ASSERT_NE(effect, nullptr);

  const std::vector<uint32_t> start = RowAt(0, "sp_panime_0ms.png");
  // At 0 ms the figure still covers only columns -100 to -1, so column 0 shows the background.
  EXPECT_EQ(Rgb(start[0]), Rgb(kBackground)) << "the sprite stands left of the page";
  const std::vector<uint32_t> half = RowAt(500, "sp_panime_500ms.png");
  EXPECT_EQ(Rgb(half[124]), Rgb(kBackground));
  // Ending centred means x = (800 - 100) / 2 = 350. Half of the 1000 ms puts the left edge at -100
  // + 450 / 2 = 125, so columns 125 to 224 carry the figure.
  EXPECT_EQ(Rgb(half[125]), Rgb(kFigure)) << "half way from -100 to 350";
  EXPECT_EQ(Rgb(half[224]), Rgb(kFigure));
  EXPECT_EQ(Rgb(half[225]), Rgb(kBackground));
  // Half way along the path the effect is still alive.
  EXPECT_NE(effect, nullptr);
  const std::vector<uint32_t> end = RowAt(1000, "sp_panime_1000ms.png");
  EXPECT_EQ(Rgb(end[349]), Rgb(kBackground));
  EXPECT_EQ(Rgb(end[350]), Rgb(kFigure)) << "centred across the page";
  EXPECT_EQ(Rgb(end[449]), Rgb(kFigure));
  EXPECT_EQ(Rgb(end[450]), Rgb(kBackground));
  // Column 125 held the figure at 500 ms; background here shows that the layer was redrawn without
  // the old position.
  EXPECT_EQ(Rgb(end[125]), Rgb(kBackground)) << "nothing left behind";
  EXPECT_EQ(effect, nullptr) << "the effect ends at its last key frame";
}

}  // namespace
