// The demo in full screen and back, in a real window (under Xvfb) at a fixed frame step. The
// window's maximize box takes the game to full screen, where the opening movie fills the
// screen's picture area as the game's pictures do; a game left in full screen starts there again,
// the settings screen's screen-mode button brings it back into its window, and the next start
// comes up in the window. Where the display refuses full screen, the game ends with boxes that
// wait for the player. The key frames and boxes are written as demo_screen_mode_*.png into the
// build folder.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/private_messages.h"
#include "demo_game_copy.h"
#include "demo_reader.h"
#include "demo_window.h"
#include "gfx/display/screen_output_place.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/events/session_end.h"
#include "platform/files/host_path.h"
#include "platform/window/display_backend.h"
#include "platform/window/message_queue.h"
#include "support/fixed_step_game.h"
#include "support/game_in_mode.h"
#include "support/holds_within.h"
#include "support/input_events.h"
#include "support/log_capture.h"
#include "support/png_file.h"
#include "support/scoped_environment.h"
#include "support/spawned_process.h"

namespace {

using namespace demo_test;

// A player's clicks at points of the game's screen. In full screen the game follows the
// display's own pointer, which the hand puts there (as the mouse does) the frame before the
// button goes down over the window, at the place the point is shown.
class Hand {
 public:
  explicit Hand(test_support::FixedStepGame& run) : run_(run) {}

  void Click(int frame, std::int32_t x, std::int32_t y) { clicks_.emplace(frame - 1, plat::Point{x, y}); }

  // From the frame observer: the clicks of the next frame.
  void AtFrame(int frame) {
    const auto [first, last] = clicks_.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      CGameApp& game = run_.Game();
      const plat::Point point = it->second;
      if (!IsFullScreen(game)) {
        run_.PlanClick(frame + 1, point.x, point.y);
        continue;
      }
      game.PutCursorInGame(point.x, point.y);
      const plat::Rect shown = ScreenRectOnOutput(game.GetScreenManager(), {point.x, point.y, point.x, point.y});
      run_.PlanEvent(frame + 1, test_support::ButtonEvent(SDL_BUTTON_LEFT, true, shown.left, shown.top));
      run_.PlanEvent(frame + 2, test_support::ButtonEvent(SDL_BUTTON_LEFT, false, shown.left, shown.top));
    }
  }

 private:
  test_support::FixedStepGame& run_;
  std::multimap<int, plat::Point> clicks_;
};

// The display as SDL gives it, but that the window may not cover: the window manager refuses full
// screen.
class RefusingFullScreen : public plat::DisplayBackend {
 public:
  explicit RefusingFullScreen(plat::DisplayBackend& display) : display_(display) {}
  bool Available() override { return display_.Available(); }
  std::vector<plat::DisplayOutput> Displays() override { return display_.Displays(); }
  std::string RendererName() override { return display_.RendererName(); }
  bool EnterFullScreen(plat::WindowId /*window*/, int32_t /*display*/) override { return false; }
  void LeaveFullScreen(plat::WindowId window) override { display_.LeaveFullScreen(window); }
  int32_t CoveredDisplay(plat::WindowId window) override { return display_.CoveredDisplay(window); }

 private:
  plat::DisplayBackend& display_;
};

class DemoScreenModeGuiTest : public DemoGameCopyTest {
 protected:
  LogCapture log_;
};

// The share of a grid of points over `area` that show something other than black.
double LitShare(const Shown& shown, const plat::Rect& area) {
  int lit = 0;
  int looked = 0;
  for (std::int32_t y = area.top + 2; y < area.bottom - 2; y += 8) {
    for (std::int32_t x = area.left + 2; x < area.right - 2; x += 8) {
      const std::uint32_t pixel = shown.At(x, y);
      lit += ((pixel >> 16 & 0xFF) > 0x30 || (pixel >> 8 & 0xFF) > 0x30 || (pixel & 0xFF) > 0x30) ? 1 : 0;
      ++looked;
    }
  }
  return looked > 0 ? static_cast<double>(lit) / looked : 0.0;
}

TEST_F(DemoScreenModeGuiTest, TheOpeningMovieInFullScreenFillsTheScreensPictureArea) {
  test_support::FixedStepGame run;
  constexpr int kMaximized = 10;
  constexpr int kLooked = 50;
  run.PlanEvent(kMaximized, WindowEvent(SDL_WINDOWEVENT_MAXIMIZED));
  run.PlanEvent(kLooked + 1, WindowEvent(SDL_WINDOWEVENT_CLOSE));
  run.SetLastFrame(kLooked + kStep);
  Shown shown;
  plat::Rect area;
  bool full_screen = false;
  // The movie keeps to the real clock on a thread of its own: the screen is read again and again
  // until the movie shows over the picture area, for a minute at most, however late a loaded
  // machine starts it.
  run.SetFrameObserver([&](int frame) {
    if (frame != kLooked) return;
    full_screen = IsFullScreen(run.Game());
    area = ScreenRectOnOutput(run.Game().GetScreenManager(), {0, 0, 800, 600});
    shown = ReadShown(run.Game());
    for (int tries = 0; tries < 6000 && !shown.pixels.empty() && LitShare(shown, area) <= 0.95; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      shown = ReadShown(run.Game());
    }
    EXPECT_TRUE(WritePng("demo_screen_mode_movie.png", shown.pixels, shown.width, shown.height));
  });
  EXPECT_EQ(run.Run(game_.HostPath()), 0) << "the close box, answered yes, ends the game";
  EXPECT_FALSE(run.GaveUp()) << Joined(log_.Lines());
  ASSERT_TRUE(full_screen) << "the maximize box asks for full screen";
  ASSERT_FALSE(shown.pixels.empty());
  ASSERT_GT(shown.width, 800);
  // The picture area as the game's pictures take it: as large as the display allows.
  EXPECT_TRUE(area.Width() == shown.width || area.Height() == shown.height)
      << area.left << "," << area.top << " " << area.Width() << "x" << area.Height();
  EXPECT_GT(LitShare(shown, area), 0.95) << "the movie covers the picture area";
  const plat::Rect far_corner{area.right - area.Width() / 4, area.bottom - area.Height() / 4, area.right, area.bottom};
  EXPECT_GT(LitShare(shown, far_corner), 0.95) << "to its far corner";
  if (area.top > 0) {
    EXPECT_EQ(shown.At(shown.width / 2, area.top - 1), 0u) << "black bars beside it";
  }
  if (area.left > 0) {
    EXPECT_EQ(shown.At(area.left - 1, shown.height / 2), 0u) << "black bars beside it";
  }
}

TEST_F(DemoScreenModeGuiTest, FullScreenIsKeptForTheNextStartAndTheSettingsScreenBringsTheWindowBack) {
  // A player who maximizes the window and ends the game there.
  {
    test_support::FixedStepGame run;
    constexpr int kMaximized = 100;
    const int closing = 2 * kStep;
    run.PlanClick(kStep / 2, kReadX, kReadY);  // skips the opening movie
    run.PlanEvent(kMaximized, WindowEvent(SDL_WINDOWEVENT_MAXIMIZED));
    run.PlanEvent(closing, WindowEvent(SDL_WINDOWEVENT_CLOSE));
    run.SetLastFrame(closing + kStep);
    bool windowed_first = false;
    bool full_screen_then = false;
    run.SetFrameObserver([&](int frame) {
      if (frame == kMaximized - 1) windowed_first = !IsFullScreen(run.Game());
      if (frame == closing - 1) {
        full_screen_then = IsFullScreen(run.Game());
        ReadShown(run.Game(), "demo_screen_mode_maximized.png");
      }
    });
    EXPECT_EQ(run.Run(game_.HostPath()), 0);
    EXPECT_FALSE(run.GaveUp()) << Joined(log_.Lines());
    EXPECT_TRUE(windowed_first);
    EXPECT_TRUE(full_screen_then);
    EXPECT_EQ(KeptScreenMode(game_.HostPath()), kScreenModeFullScreen);
  }
  // The next start comes up in full screen; the settings screen's button brings the window back.
  {
    test_support::FixedStepGame run;
    Hand hand(run);
    run.PlanClick(kStep / 2, kReadX, kReadY);
    hand.Click(2 * kStep, kChoiceX, kTitleStartY);
    hand.Click(3 * kStep, kReadX, kReadY);
    hand.Click(4 * kStep, kSettingsButtonX, kSettingsButtonY);
    const int switching = 5 * kStep;
    hand.Click(switching, kScreenModeButtonX, kScreenModeButtonY);
    const int switched = switching + kStep / 2;
    hand.Click(6 * kStep, kCloseButtonX, kCloseButtonY);
    const int closing = 7 * kStep;
    run.PlanEvent(closing, WindowEvent(SDL_WINDOWEVENT_CLOSE));
    run.SetLastFrame(closing + kStep);
    bool full_screen_at_start = false;
    bool settings_in_full_screen = false;
    bool windowed_after = false;
    int width_after = 0;
    int height_after = 0;
    run.SetFrameObserver([&](int frame) {
      hand.AtFrame(frame);
      if (frame == kStep / 4) full_screen_at_start = IsFullScreen(run.Game());
      if (frame == switching - 1) {
        settings_in_full_screen = IsFullScreen(run.Game());
        ReadShown(run.Game(), "demo_screen_mode_settings.png");
      }
      if (frame == switched) {
        windowed_after = !IsFullScreen(run.Game());
        SDL_GetWindowSize(SDL_GetWindowFromID(run.Game().GetMainWindow().GetHandle()), &width_after, &height_after);
        ReadShown(run.Game(), "demo_screen_mode_window_again.png");
      }
    });
    EXPECT_EQ(run.Run(game_.HostPath()), 0);
    EXPECT_FALSE(run.GaveUp()) << Joined(log_.Lines());
    EXPECT_TRUE(full_screen_at_start) << "the game starts in the mode it was left in";
    EXPECT_TRUE(settings_in_full_screen);
    EXPECT_TRUE(windowed_after) << "the settings screen's screen-mode button";
    EXPECT_EQ(width_after, 800);
    EXPECT_EQ(height_after, 600);
    EXPECT_EQ(KeptScreenMode(game_.HostPath()), kScreenModeWindow);
  }
  // And the start after that in the window.
  {
    test_support::FixedStepGame run;
    constexpr int kLooked = 20;
    run.PlanEvent(kLooked + 1, WindowEvent(SDL_WINDOWEVENT_CLOSE));
    run.SetLastFrame(kLooked + kStep);
    bool full_screen = true;
    run.SetFrameObserver([&](int frame) {
      if (frame == kLooked) full_screen = IsFullScreen(run.Game());
    });
    EXPECT_EQ(run.Run(game_.HostPath()), 0);
    EXPECT_FALSE(full_screen);
  }
}

// Each switch of the screen mode shows the game's picture at once in the screen it makes anew,
// not the black that screen starts with until the game's next frame.
TEST_F(DemoScreenModeGuiTest, EachSwitchOfTheScreenModeShowsTheGamesPictureAtOnce) {
  test_support::FixedStepGame run;
  const auto middle_lit = [](const Shown& shown) {
    return LitShare(shown, {shown.width / 4, shown.height / 4, shown.width * 3 / 4, shown.height * 3 / 4});
  };
  run.PlanClick(kStep / 2, kReadX, kReadY);  // skips the opening movie
  const int switching = 2 * kStep;
  run.PlanEvent(switching + 1, WindowEvent(SDL_WINDOWEVENT_CLOSE));
  run.SetLastFrame(switching + kStep);
  std::vector<double> lit;
  run.SetFrameObserver([&](int frame) {
    for (int side = 0; side < 2 && frame == switching; ++side) {
      run.Game().GetMainWindow().SendMessage(plat::WM_COMMAND, kCmdScreenModeToggle, 0);
      lit.push_back(middle_lit(ReadShown(run.Game(), "demo_screen_mode_switched_" + std::to_string(side) + ".png")));
    }
  });
  EXPECT_EQ(run.Run(game_.HostPath()), 0);
  ASSERT_EQ(lit.size(), 2u);
  EXPECT_GT(lit[0], 0.9) << "in full screen";
  EXPECT_GT(lit[1], 0.9) << "back in the window";
}

// The pixel the window shows at (x, y), read on the window thread (the test's own, inside Run)
// while the game runs on its thread; 0 when it cannot be read.
std::uint32_t ShownOnTheWindowThread(CGameApp& game, std::int32_t x, std::int32_t y) {
  auto read = std::make_shared<std::promise<std::uint32_t>>();
  std::future<std::uint32_t> pixel = read->get_future();
  plat::MessageQueue::Instance().PostTask([&game, read, x, y] {
    const Shown shown = ReadShown(game);
    read->set_value(shown.pixels.empty() ? 0 : shown.At(x, y));
  });
  return pixel.wait_for(std::chrono::seconds(60)) == std::future_status::ready ? pixel.get() : 0;
}

// The threaded mode on a player's road: the maximize box takes the opening movie to full screen
// and the window comes back, a click skips the movie, はじめから starts the story with its music,
// the auto play button reads Mio's lines with her voice, and a request to end the program comes
// while the story reads them. The game ends in order and keeps the window's mode in its settings
// (the thread sanitizer watches this run).
TEST_F(DemoScreenModeGuiTest, OnTheGameThreadTheMovieSwitchesAndTheStoryEndsAtARequestToEnd) {
  plat::CatchEndRequests();
  constexpr std::int32_t kAutoPlayX = 650;
  constexpr std::int32_t kAutoPlayY = 590;
  test_support::GameInMode game(true);
  std::vector<std::string> missed;
  std::thread player([&] {
    const auto reached = [&missed](const char* what, const std::function<bool()>& holds) {
      if (!test_support::HoldsWithin(120, holds)) missed.emplace_back(what);
    };
    reached("the movie plays", [&] { return game.IsMoviePlaying(); });
    const std::uint32_t window = game.GetMainWindow().GetHandle();
    SDL_Event maximized = WindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    maximized.window.windowID = window;
    SDL_PushEvent(&maximized);
    reached("full screen", [&] { return game.switches.load() >= 1; });
    game.GetMainWindow().PostMessage(plat::WM_COMMAND, kCmdScreenModeToggle, 0);
    reached("the window again", [&] { return game.switches.load() >= 2; });
    const auto click_until = [&](std::int32_t x, std::int32_t y, std::int32_t pixel_x, std::int32_t pixel_y,
                                 std::uint32_t colour) {
      test_support::PushClick(window, x, y);
      return ShownOnTheWindowThread(game, pixel_x, pixel_y) == (colour & 0xFFFFFF);
    };
    reached("the title", [&] { return click_until(kReadX, kReadY, kMoonX, kMoonY, kMoonColour); });
    reached("the story", [&] { return click_until(kChoiceX, kTitleStartY, kLawnX, kLawnY, kLawnColour); });
    test_support::PushClick(window, kAutoPlayX, kAutoPlayY);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(getpid(), SIGTERM);
  });
  EXPECT_EQ(game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1), 0);
  player.join();
  EXPECT_TRUE(missed.empty()) << Joined(missed) << "\n" << Joined(log_.Lines());
  EXPECT_EQ(game.switches.load(), 2);
  EXPECT_EQ(KeptScreenMode(game_.HostPath()), kScreenModeWindow) << "the settings are written at the end";
}

// A display that refuses full screen: the settings screen's 画面モード切替, and the maximize box
// of the window, end the game with its two boxes, "画面モード切替に失敗" and then the fatal
// error's, in that order. Each is shown once the window has gone and the quit flag is set, and
// stands, frame after frame, until the player closes it. A request to end the program (a
// log-off, a hang-up) while the first stands ends the session: the fatal error's end is only
// logged.
TEST_F(DemoScreenModeGuiTest, AFullScreenTheDisplayRefusesEndsTheGameWithBoxesThatWaitForThePlayer) {
  RefusingFullScreen refusing(plat::CurrentDisplayBackend());
  const plat::ScopedDisplayBackend scoped(refusing);
  plat::CatchEndRequests();
  // The frames a box stands before the player closes it: more than one idle half second.
  constexpr int kStood = 3;
  struct Road {
    const char* name;
    bool by_the_settings_screen;
    std::vector<int> signals;  // a log-off sends SIGTERM and SIGHUP, a closed terminal SIGHUP
  };
  for (const Road& road : {Road{"settings", true, {}}, Road{"maximize", false, {}}, Road{"sigterm", false, {SIGTERM}},
                           Road{"sighup", false, {SIGHUP}}, Road{"logoff", false, {SIGTERM, SIGHUP}}}) {
    SCOPED_TRACE(road.name);
    const bool session_ends = !road.signals.empty();
    test_support::FixedStepGame run{test_support::FixedStepGame::OnScreen{}};
    int switching = 10;
    if (road.by_the_settings_screen) {
      run.PlanClick(kStep / 2, kReadX, kReadY);
      run.PlanClick(2 * kStep, kChoiceX, kTitleStartY);
      run.PlanClick(3 * kStep, kReadX, kReadY);
      run.PlanClick(4 * kStep, kSettingsButtonX, kSettingsButtonY);
      switching = 5 * kStep;
      run.PlanClick(switching, kScreenModeButtonX, kScreenModeButtonY);
    } else {
      run.PlanEvent(switching, WindowEvent(SDL_WINDOWEVENT_MAXIMIZED));
    }
    run.PlanPicture(switching - 1, std::string("demo_screen_mode_refused_") + road.name + ".png");
    run.SetLastFrame(switching + kStep);
    struct Box {
      std::string text;
      bool quit;
      bool window;
      int frames;
    };
    std::vector<Box> boxes;
    const plat::ScopedDialogWatcher player([&](const plat::DialogShot& shot) {
      if (shot.frame == 0) {
        const auto logged = std::find_if(log_.Lines().rbegin(), log_.Lines().rend(), [](const std::string& line) {
          return line.starts_with("message box (");
        });
        boxes.push_back(Box{logged != log_.Lines().rend() ? *logged : std::string(), run.Game().HasQuit(),
                            run.Game().GetMainWindow().IsWindow(), 0});
      }
      boxes.back().frames = shot.frame;
      if (shot.frame == 1) {
        const std::string png = "demo_screen_mode_refused_" + std::string(road.name) + "_box" +
                                std::to_string(boxes.size()) + ".png";
        EXPECT_TRUE(WritePng(png, shot.pixels, shot.width, shot.height)) << png;
      }
      if (shot.frame == kStood) {
        for (const int signal : road.signals) kill(getpid(), signal);
      }
      return shot.frame >= kStood && !session_ends;
    });
    EXPECT_EQ(run.Run(game_.HostPath()), 0);
    EXPECT_FALSE(run.GaveUp()) << "the refused switch ends the game\n" << Joined(log_.Lines());
    EXPECT_TRUE(run.AllPicturesWritten());
    const std::string fatal_end = "message box (Kestrune Demo): 予期せぬエラーが発生したため、強制終了しました。ErrorCode：2";
    ASSERT_EQ(boxes.size(), session_ends ? 1u : 2u) << Joined(log_.Lines());
    EXPECT_EQ(boxes[0].text, "message box (Kestrune Demo): 画面モード切替に失敗");
    EXPECT_EQ(boxes.back().text, session_ends ? boxes[0].text : fatal_end);
    for (const Box& box : boxes) {
      EXPECT_TRUE(box.quit) << box.text;
      EXPECT_FALSE(box.window) << box.text;
      EXPECT_GE(box.frames, kStood) << box.text << " stands until the player closes it";
    }
    const std::string untold = " [" + std::string(plat::kNotShownWhileEnding) + "]";
    EXPECT_EQ(std::count_if(log_.Lines().begin(), log_.Lines().end(),
                            [&](const std::string& line) { return line.ends_with(untold); }),
              session_ends ? 1 : 0);
    EXPECT_EQ(Joined(log_.Lines()).find(fatal_end + untold) != std::string::npos, session_ends)
        << Joined(log_.Lines());
    log_.Clear();
  }
}

// The refused full screen of the test above on an X server of its own, which ends while the first
// box waits: the exit goes on without the display, writes the settings (USER.CFG, removed before
// the server ends) and ends with the fatal error's status; its bound for a display lost (five
// seconds) would end it with status 1.
void LoseTheDisplayWhileTheFirstBoxWaits(const std::string& folder) {
  std::optional<test_support::SpawnedProcess> server;
  const std::string display = test_support::StartXvfb(server, "1024x768x24", "demo_screen_mode_lost_xvfb.log");
  if (display.empty()) std::exit(2);
  setenv("DISPLAY", display.c_str(), 1);
  RefusingFullScreen refusing(plat::CurrentDisplayBackend());
  const plat::ScopedDisplayBackend scoped(refusing);
  test_support::FixedStepGame run{test_support::FixedStepGame::OnScreen{}};
  run.PlanEvent(10, WindowEvent(SDL_WINDOWEVENT_MAXIMIZED));
  run.SetLastFrame(10 + kStep);
  const plat::ScopedDialogWatcher player([&](const plat::DialogShot& shot) {
    if (shot.frame == 1 && server.has_value()) {
      std::filesystem::remove(folder + "USER.CFG");
      server.reset();
    }
    return false;
  });
  const int code = run.Run(folder);
  std::exit(code == 0 && !server.has_value() && std::filesystem::exists(folder + "USER.CFG") ? 0 : 3);
}

TEST_F(DemoScreenModeGuiTest, TheDisplayLostWhileTheFirstBoxWaitsLetsTheExitWriteTheSettings) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The leak checker stays off: the X libraries keep blocks until the process ends.
  const ScopedEnvironment no_leak_check("LSAN_OPTIONS", "detect_leaks=0");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  EXPECT_EXIT(LoseTheDisplayWhileTheFirstBoxWaits(game_.HostPath()), testing::ExitedWithCode(0), "");
}

}  // namespace
