// A pattern animation and a picture part reach a real window (run under Xvfb): the pattern's
// sprite in the frame's layer moves to the frame that is due, the part draws its cell into a
// sprite's picture, and both are read back from the window after the clock has moved on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "anim_file_writer.h"
#include "base/time/timer_manager.h"
#include "fake_clock.h"
#include "gfx/images/pixel_library.h"
#include "scene/animations/cell_sheet.h"
#include "scene/animations/pattern_anim_task.h"
#include "scene/animations/picture_part.h"
#include "scene/drawables/draw_layer.h"
#include "scene/sprites/sprite.h"
#include "support/anim_test_pictures.h"
#include "support/layer_window_test.h"
#include "support/png_file.h"

namespace {

// The window is 160 by 120 pixels. The board sprite's picture sits at (80, 60), and the sheet
// draws its cells 10 px right and 8 px down inside that picture. The colours are plain RGB because
// every read-back is masked with 0xFFFFFF.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kBoard = 0x808080;
constexpr int32_t kBoardX = 80;
constexpr int32_t kBoardY = 60;
constexpr int32_t kCellX = 10;
constexpr int32_t kCellY = 8;

class CellAnimationGuiTest : public LayerWindowTestBase {
 protected:
  CellAnimationGuiTest() : LayerWindowTestBase("cell animation test", kWidth, kHeight) {}
  // The pixel library is installed before the window base sets up, and removed only after the base
  // has torn down, so all of the base's own work runs with it in place.
  void SetUp() override {
    SetPixelLib(&library_);
    LayerWindowTestBase::SetUp();
  }
  void TearDown() override {
    // Removing every timed task first ends the animations this manager owns while the layer, list
    // and sprites they draw into still exist.
    timers_.RemoveAll();
    LayerWindowTestBase::TearDown();
    SetPixelLib(nullptr);
  }

  ScopedFakeClock clock_;
  CTimerManager timers_;
  CPixelLibrary library_;
};

// Four frames of 100 ms each. Frame i shows picture i at x = 30 × i, y = 0. Each picture is a 20 ×
// 20 square in CellColour(i).
kvxtools::DagFileSpec WalkingSquares() {
  kvxtools::DagFileSpec spec;
  for (int16_t i = 0; i < 4; ++i) {
    spec.frames.push_back(kvxtools::PatternFrame(i, 100, static_cast<int16_t>(30 * i), 0));
    spec.pictures.push_back({SolidElg(20, 20, CellColour(i))});
  }
  return spec;
}

TEST_F(CellAnimationGuiTest, ThePatternAndThePartShowTheirDueFramesInTheWindow) {
  auto* layer = dynamic_cast<CDrawLayer*>(frame_.GetLayer());
  ASSERT_NE(layer, nullptr);
  layer->SetBackgroundColor(kBackground, true);

  RefPtr<CDagFile> squares = MakeRef<CDagFile>();
  // A status of 0 means the written pattern file loaded.
  ASSERT_EQ(squares->LoadFromMemory(kvxtools::WriteDag(WalkingSquares()), false), 0u);
  PatternAnimOptions options;
  // Catching up makes the later pass jump to the frame that is due. Without it, the task would
  // only step one frame on.
  options.catch_up = true;
  options.base_x = 10;
  options.base_y = 10;
  auto pattern = std::make_unique<CPatternAnimTask>();
  ASSERT_EQ(pattern->Start(&timers_, layer, squares.get(), options), 0u);
  // Once started, the task is left to the timer manager, which deletes it on RemoveAll.
  pattern.release();

  CImage board;
  ASSERT_EQ(board.Create(60, 40, 32, 0), 0u);
  board.FillRectArgb(0xFF000000 | kBoard, nullptr);
  CSprite board_sprite;
  ASSERT_EQ(board_sprite.SetImage(&board, nullptr, kBoardX, kBoardY), 0u);
  // The board goes into the frame's list, so the cells the part draws into its picture reach the
  // window.
  ASSERT_EQ(dynamic_cast<CDrawList*>(frame_.GetList())->Insert(&board_sprite, 0, 0), 0u);
  // Four cells of 24 × 24. Placed at (10, 8) in the 60 × 40 board, each cell stays inside the
  // board.
  const std::vector<uint8_t> strip_elg = CellStripElg(4, 24, 24);
  CImage strip;
  ASSERT_EQ(strip.LoadFile32(nullptr, strip_elg.data(), static_cast<uint32_t>(strip_elg.size()), 0), 0u);
  CellSheetSetup setup;
  setup.cell_count = 4;
  setup.frame_time = 100;
  setup.sprite = &board_sprite;
  setup.x = kCellX;
  setup.y = kCellY;
  RefPtr<CCellSheet> sheet = MakeRef<CCellSheet>();
  ASSERT_EQ(sheet->Attach(&strip, setup), 0u);
  auto part = std::make_unique<CPicturePart>();
  ASSERT_EQ(part->Setup(&timers_, sheet.get(), nullptr, {}), 0);
  part.release();

  // This first pass gives both tasks their start time, and the screen update draws frame 0 of
  // each.
  timers_.Dispatch(0);
  ASSERT_EQ(screen_->UpdateScreen(), 0u);
  // 250 ms on, with 100 ms per frame, frame 2 is due for both tasks (frame 1 at 100 ms, frame 2 at
  // 200 ms).
  clock_.SetMilliseconds(1000 + 250);
  timers_.Dispatch(0);
  ASSERT_EQ(screen_->UpdateScreen(), 0u);

  const std::vector<uint32_t> shown = ShownPixels(*window_, kWidth, kHeight);
  ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
  const auto at = [&](int32_t x, int32_t y) { return shown[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFF; };
  // The third square is drawn at base 10 + 30 × 2 = 70 and is 20 px wide, so x = 80 lies inside
  // it. y = 20 lies within 10..30.
  EXPECT_EQ(at(10 + 60 + 10, 20), CellColour(2)) << "the third square, 60 px on";
  EXPECT_EQ(at(15, 20), kBackground) << "the first square's place is clear again";
  // 80 + 10 + 12 = 102 is the middle of the 24 px cell. The same holds for y = 60 + 8 + 12.
  EXPECT_EQ(at(kBoardX + kCellX + 12, kBoardY + kCellY + 12), CellColour(2)) << "the third cell";
  // (84, 64) is left of and above the cell, which starts at (90, 68), so the board's grey still
  // shows there.
  EXPECT_EQ(at(kBoardX + 4, kBoardY + 4), kBoard);
  EXPECT_TRUE(WritePng("cell_animation.png", *frame_.GetImage()));
  // The part tells the board's sprite of its rest frame when it ends: before the sprite goes.
  timers_.RemoveAll();
}

}  // namespace
