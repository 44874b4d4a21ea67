// The notice of a wait on a real X display (run under Xvfb), in a window of its own as the
// start-up shows it before the game has a window: pumped as a wait pumps it at each pause, it
// shows its text and its button and keeps the wait going; a click on the button, the window's
// close, or its destruction by another client gives the wait up, and its window goes with it. Its
// picture is written into the build folder. The display lost while it shows ends the program with
// status 1, without an abort.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/wait_notice.h"
#include "platform/window/message_queue.h"
#include "platform/window/native_window.h"
#include "support/display_hand.h"
#include "support/outside_client.h"
#include "support/png_file.h"
#include "support/scoped_environment.h"
#include "support/spawned_process.h"
#include "support/test_window.h"

namespace {

constexpr const char* kCaption = "Tale";
constexpr const char* kText =
    "/home/player/.local/share/kestrune/\nで、ほかの起動がセーブデータを移しています。\n終わるまで待ちます。";

// The newest window of the program with the title.
SDL_Window* WindowTitled(const std::string& title) {
  SDL_Window* newest = nullptr;
  for (uint32_t id = 1; id < 4096; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window != nullptr && title == SDL_GetWindowTitle(window)) newest = window;
  }
  return newest;
}

uint32_t At(const plat::DialogShot& shot, int32_t x, int32_t y) {
  return shot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(x)];
}

// Whether a pixel is the ink of a text, dark on the notice's light ground.
bool Ink(uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 384; }
// Whether a pixel is of a button: light blue, pointed at or not.
bool OfButton(uint32_t pixel) {
  const uint32_t blue = pixel & 0xFF;
  return blue > 200 && blue > ((pixel >> 16) & 0xFF) + 30;
}

// The middle of the one button in the picture; none when no button is in sight.
std::optional<plat::Point> ButtonMiddle(const plat::DialogShot& shot) {
  int32_t left = shot.width, top = shot.height, right = -1, bottom = -1;
  for (int32_t y = 0; y < shot.height; ++y) {
    for (int32_t x = 0; x < shot.width; ++x) {
      if (!OfButton(At(shot, x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return plat::Point{(left + right) / 2, (top + bottom) / 2};
}

// Pumps the notice as a wait does at each of its pauses: after `pumps` pumps, or once the wait
// was given up; whether it goes on.
bool PumpAsAWait(plat::WaitNotice& notice, int pumps) {
  for (int pump = 0; pump < pumps; ++pump) {
    if (!notice.KeepWaiting()) return false;
    SDL_Delay(50);
  }
  return true;
}

// Whether the wait is given up within five seconds by the clock, pumped as a wait pumps it.
bool GivenUpWithinSeconds(plat::WaitNotice& notice) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    if (!PumpAsAWait(notice, 1)) return true;
  }
  return false;
}

class WaitNoticeGuiTest : public WindowTestBase {
 protected:
  void SetUp() override {
    plat::MessageQueue::Instance().AttachToCurrentThread();
    ASSERT_TRUE(plat::InitVideo());
  }
};

TEST_F(WaitNoticeGuiTest, TheNoticeShowsTheWaitKeepsItGoingAndItsButtonGivesItUp) {
  plat::DialogShot last;
  const plat::ScopedDialogWatcher watcher([&last](const plat::DialogShot& shot) {
    last = shot;
    return false;
  });
  {
    plat::WaitNotice notice(kCaption, kText);
    // A second of a wait's pauses: the notice stays, and so does the wait.
    ASSERT_TRUE(PumpAsAWait(notice, 20));
    SDL_Window* window = WindowTitled(kCaption);
    ASSERT_NE(window, nullptr) << "no window of the notice's own";
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    ASSERT_FALSE(last.pixels.empty());
    EXPECT_TRUE(WritePng("wait_notice.png", last.pixels, last.width, last.height));
    EXPECT_TRUE(last.glyphs_covered);
    EXPECT_GT(std::count_if(last.pixels.begin(), last.pixels.end(), Ink), 500) << "the text";
    const std::optional<plat::Point> button = ButtonMiddle(last);
    ASSERT_TRUE(button.has_value()) << "no button in sight";
    EXPECT_LT(last.height - button->y, 24) << "the button closes the notice, " << last.height << " high";

    const test_support::DisplayHand hand;
    ASSERT_TRUE(hand.Connected());
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    hand.Click(plat::Point{left + button->x, top + button->y});
    EXPECT_TRUE(GivenUpWithinSeconds(notice)) << "the click on the button did not give the wait up";
    EXPECT_FALSE(notice.KeepWaiting()) << "a wait given up stays given up";
  }
  EXPECT_EQ(WindowTitled(kCaption), nullptr) << "the notice's window outlived it";
}

TEST_F(WaitNoticeGuiTest, ClosingTheNoticesWindowOrItsDestructionByAnotherClientGivesTheWaitUp) {
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed by another client" : "closed");
    {
      plat::WaitNotice notice(kCaption, kText);
      ASSERT_TRUE(PumpAsAWait(notice, 5));
      ASSERT_NE(WindowTitled(kCaption), nullptr);
      using test_support::ClientAct;
      ASSERT_TRUE(test_support::ActFromOutside(kCaption, destroyed ? ClientAct::kDestroyWindow : ClientAct::kAskToClose));
      EXPECT_TRUE(GivenUpWithinSeconds(notice)) << "the wait was not given up";
    }
    // A window another client destroyed is not destroyed again: what SDL keeps of it goes with
    // the process.
    if (!destroyed) {
      EXPECT_EQ(WindowTitled(kCaption), nullptr);
    }
  }
}

// A start that shows the notice on an X server of its own, which then ends.
void ShowTheNoticeAndLoseTheDisplay() {
  std::optional<test_support::SpawnedProcess> server;
  const std::string display = test_support::StartXvfb(server, "640x480x24", "wait_notice_lost_xvfb.log");
  if (display.empty()) std::exit(2);
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  plat::MessageQueue::Instance().AttachToCurrentThread();
  plat::WaitNotice notice(kCaption, kText);
  if (!PumpAsAWait(notice, 5) || WindowTitled(kCaption) == nullptr) std::exit(3);
  server.reset();
  PumpAsAWait(notice, 200);
}

// In a process of its own, started afresh (no display open), three times over: the abort came
// from a race with the display's end.
TEST(WaitNoticeDeathTest, TheDisplayLostWhileTheNoticeShowsEndsTheProgramWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The leak checker stays off: the X libraries keep blocks until the process ends.
  const ScopedEnvironment no_leak_check("LSAN_OPTIONS", "detect_leaks=0");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  for (int run = 0; run < 3; ++run) {
    EXPECT_EXIT(ShowTheNoticeAndLoseTheDisplay(), testing::ExitedWithCode(1), "the connection to the display was lost");
  }
}

}  // namespace
