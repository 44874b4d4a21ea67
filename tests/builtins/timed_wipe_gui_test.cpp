// A timed wipe started by a script on the canvas that the window shows (run under Xvfb), on a
// fake clock: built-in 238 makes the canvas, 242 makes it the frame image, 386 wipes a picture
// in from the middle rows; the window is read back at 0, 200 and 400 ms.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "builtin_call.h"
#include "base/time/timer_manager.h"
#include "effects/patterns/timed_wipe_host.h"
#include "fake_clock.h"
#include "gfx/display/direct_draw_device.h"
#include "gfx/images/image.h"
#include "gfx/display/screen_manager.h"
#include "gfx/display/surface_object_image.h"
#include "pixel/kernels/pixel_tables.h"
#include "support/png_file.h"
#include "support/test_window.h"

namespace {

// Window, canvas and source all have this size, and At indexes the read-back pixels by it: (80,
// 60) is entry 60 × 160 + 80 = 9680.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr uint32_t kOld = 0xFF204060;
// Clock time at which the wipe starts; FrameAt sets the clock and dispatches the timers at this
// time plus the elapsed milliseconds.
constexpr uint32_t kStart = 5000;
constexpr uint32_t kAbsent = 65535;

// The picture wiped in: stripes whose colour tells the row band.
uint32_t SourceColour(int32_t y) { return y % 20 < 10 ? 0xFFE0C020u : 0xFF20C0E0u; }

class TimedWipeGuiTest : public WindowTestBase, public builtin_test::BuiltinCaller {
 protected:
  // Pixel tables are built before any image exists, and the wipe host gets its timer manager
  // before it is installed as the global.
  void SetUp() override {
    BuildPixelTables();
    window_ = OpenTestWindow("timed wipe test", 20, 20, kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    screen_ = std::make_unique<CScreenManager>();
    g_ScreenManager = screen_.get();
    host_.SetTimerManager(&timers_);
    g_TimedWipeHost = &host_;
    clock_.SetMilliseconds(kStart);
  }
  // Pending tasks are removed while the host is still installed, and the display devices are freed
  // before the window closes.
  void TearDown() override {
    timers_.RemoveAll();
    g_TimedWipeHost = nullptr;
    g_ScreenManager = nullptr;
    screen_.reset();
    CDirectDrawDevice::FreeDevices();
    window_.reset();
  }

  CImage& Image(uint32_t handle) { return *GetObjectImage(Handles().Get<CImageInterface>(handle)); }

  // Clock and timers move to the same moment, so the wipe's step for that moment runs before the
  // screen is updated and read back. The resize makes the vector exactly kWidth × kHeight, so At
  // stays inside it.
  std::vector<uint32_t> FrameAt(uint32_t elapsed, const char* picture) {
    clock_.SetMilliseconds(kStart + elapsed);
    timers_.Dispatch(kStart + elapsed);
    EXPECT_EQ(screen_->UpdateScreen(), 0u);
    std::vector<uint32_t> shown = ShownPixels(*window_, kWidth, kHeight);
    EXPECT_TRUE(WritePng(picture, shown, kWidth, kHeight));
    shown.resize(static_cast<size_t>(kWidth) * kHeight);
    return shown;
  }
  // The mask drops the alpha byte, so colours compare whatever alpha the read-back pixels carry.
  static uint32_t At(const std::vector<uint32_t>& shown, int32_t x, int32_t y) {
    return shown[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] & 0x00FFFFFF;
  }

  ScopedFakeClock clock_;
  std::unique_ptr<plat::Window> window_;
  std::unique_ptr<CScreenManager> screen_;
  CTimerManager timers_;
  CTimedWipeHost host_;
};

TEST_F(TimedWipeGuiTest, AWipeFromTheMiddleRowsOpensOverTheOldPicture) {
  const uint32_t canvas = Call(238, {kWidth, kHeight, 32, 0});
  const uint32_t source = Call(231, {kWidth, kHeight, 32, 0});
  ASSERT_NE(canvas, 0u);
  ASSERT_NE(source, 0u);
  // 242 makes the canvas the frame image before the display mode is set for the window.
  ASSERT_EQ(Call(242, {canvas}), 0u);
  ASSERT_EQ(screen_->SetDisplayMode(window_->Id(), true, false, false), 0u);
  Image(canvas).FillRectArgb(kOld, nullptr);
  // Rows 0 to 9 take the first stripe colour, rows 10 to 19 the second, and so on.
  for (int32_t y = 0; y < kHeight; ++y) {
    const plat::Rect row{0, y, kWidth, y + 1};
    Image(source).FillRectArgb(SourceColour(y), &row);
  }

  // The 400 matches the frame at 400 ms, where every row is open and no task is left.
  ASSERT_NE(Call(386, {2, 400, canvas, source, kAbsent}), 0u);
  const std::vector<uint32_t> start = FrameAt(0, "timed_wipe_0ms.png");
  EXPECT_EQ(At(start, 80, 60), kOld & 0x00FFFFFF);

  const std::vector<uint32_t> half = FrameAt(200, "timed_wipe_200ms.png");
  // Half of the 60 rows each side are open: rows 30 to 89.
  for (const int32_t y : {30, 45, 59, 60, 75, 89}) EXPECT_EQ(At(half, 80, y), SourceColour(y) & 0x00FFFFFF) << y;
  for (const int32_t y : {0, 15, 29, 90, 105, 119}) EXPECT_EQ(At(half, 80, y), kOld & 0x00FFFFFF) << y;
  EXPECT_EQ(At(half, 0, 40), SourceColour(40) & 0x00FFFFFF) << "over the whole width";
  EXPECT_EQ(At(half, kWidth - 1, 40), SourceColour(40) & 0x00FFFFFF);

  const std::vector<uint32_t> end = FrameAt(400, "timed_wipe_400ms.png");
  for (int32_t y = 0; y < kHeight; ++y) EXPECT_EQ(At(end, 80, y), SourceColour(y) & 0x00FFFFFF) << y;
  EXPECT_EQ(timers_.GetCount(), 0u);
}

}  // namespace
