// The demo's window held and let go of by the window manager (openbox, fluxbox and IceWM) as a
// player's key bindings do, in several orders and at several gaps, in both modes: maximized (the
// game goes to full screen), its maximized and full-screen states removed (a double click on the
// title), minimized, and activated and shown again. After each step the window shows the game's
// picture, in full screen or in window mode at its place and size (once let go of while shown), or
// is hidden while minimized; the close's question then shows, はい ends the game and its settings
// are written. The pictures are written as demo_window_manager_states_*.png into the build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "demo_reader.h"
#include "demo_window_manager.h"
#include "platform/events/session_end.h"
#include "platform/files/host_path.h"
#include "platform/window/message_queue.h"
#include "support/display_hand.h"
#include "support/game_in_mode.h"
#include "support/game_settings_files.h"
#include "support/input_events.h"
#include "support/test_row_name.h"

namespace {

using namespace demo_test;

enum class Act { kMaximize, kLetGo, kMinimize, kRestore };
struct Step {
  Act act;
  int gap_ms;  // before the window is looked at
};

// Whether more than `tenths` of the pixels are `like` the colour.
bool Mostly(const Shown& shown, int tenths, bool (*like)(std::uint32_t)) {
  return 10 * std::count_if(shown.pixels.begin(), shown.pixels.end(), like) >
         tenths * static_cast<std::ptrdiff_t>(shown.pixels.size());
}

struct Road {
  const char* name;
  bool threaded;
  std::vector<Step> steps;
};

struct StatesRow {
  const char* window_manager;
  Road road;
};

std::string RowName(const StatesRow& row) {
  return test_support::TestRowName(std::string(row.window_manager) + " " + row.road.name);
}

void PrintTo(const StatesRow& row, std::ostream* out) { *out << RowName(row); }

std::vector<StatesRow> StatesRows() {
  using enum Act;
  const std::vector<Step> let_go_after_the_switch{
      {kMaximize, 2000}, {kLetGo, 1500}, {kMinimize, 1500}, {kRestore, 2000}};
  const std::vector<Step> minimized_in_full_screen{
      {kMaximize, 1000}, {kMinimize, 200}, {kRestore, 1000}, {kLetGo, 500}};
  const Road roads[] = {
      {"let_go", true, let_go_after_the_switch},
      {"let_go_single_thread", false, let_go_after_the_switch},
      {"let_go_after_a_second", true, {{kMaximize, 1000}, {kLetGo, 1500}, {kMinimize, 1500}, {kRestore, 2000}}},
      {"quick", true, {{kMaximize, 100}, {kLetGo, 100}, {kMinimize, 100}, {kRestore, 100}}},
      {"minimized_in_full_screen", true, minimized_in_full_screen},
      {"minimized_in_full_screen_single_thread", false, minimized_in_full_screen},
      {"minimized_during_the_switch", true, {{kMaximize, 400}, {kMinimize, 300}, {kRestore, 300}, {kLetGo, 500}}},
      {"let_go_while_minimized", true, {{kMaximize, 1000}, {kMinimize, 200}, {kLetGo, 200}, {kRestore, 1000}}},
  };
  std::vector<StatesRow> rows;
  for (const char* window_manager : {"openbox", "fluxbox", "icewm"}) {
    for (const Road& road : roads) rows.push_back({window_manager, road});
  }
  return rows;
}

class DemoWindowManagerStatesGuiTest : public testing::WithParamInterface<StatesRow>, public DemoWindowManagerGuiTest {
 protected:
  DemoWindowManagerStatesGuiTest() : DemoWindowManagerGuiTest(GetParam().window_manager) {}
};

INSTANTIATE_TEST_SUITE_P(EachWindowManager, DemoWindowManagerStatesGuiTest, testing::ValuesIn(StatesRows()),
                         [](const testing::TestParamInfo<StatesRow>& row) { return RowName(row.param); });

TEST_P(DemoWindowManagerStatesGuiTest, InAnyOrderLeaveAWindowThePlayerSeesAndAnswers) {
  plat::CatchEndRequests();
  using enum Act;
  const Road& road = GetParam().road;
  const test_support::DisplayHand hand;
  test_support::WriteUserSettings(game_, road.threaded);
  test_support::GameInMode game(road.threaded);
  // The screen a switch makes anew waits, black, for the game's picture: the window keeps the
  // picture it showed meanwhile (letterboxed into its new size).
  int black_while_switching = 0;
  bool lit_before = false;
  game.looks_at_switch = [&](bool made) {
    const bool lit = Mostly(ReadShown(game), 5, Lit);
    black_while_switching += made && lit_before && !lit ? 1 : 0;
    lit_before = lit;
  };
  std::vector<std::string> missed;
  std::thread player([&] {
    const auto reached = [&missed](const std::string& what, const std::function<bool()>& holds) {
      if (!test_support::HoldsWithin(60, holds)) missed.push_back(what);
      return missed.empty();
    };
    const std::string png = "demo_window_manager_states_" + RowName(GetParam()) + "_";
    ::Window window = 0;
    plat::Rect placed;
    if (reached("the movie plays", [&] { return game.IsMoviePlaying(); })) {
      std::promise<::Window> asked;
      plat::MessageQueue::Instance().PostTask([&] { asked.set_value(XWindowOf(game)); });
      window = asked.get_future().get();
      reached("framed", [&] { return window_manager_.Framed(window) && FrameTop(window) > 0; });
      placed = window_manager_.ClientArea(window);
      test_support::PushClick(game.GetMainWindow().GetHandle(), kReadX, kReadY);
    }
    const plat::Rect screen{0, 0, window_manager_.ScreenSize().x, window_manager_.ScreenSize().y};
    bool let_go = true;
    bool minimized = false;
    for (std::size_t index = 0; index < road.steps.size() && missed.empty(); ++index) {
      const Act act = road.steps[index].act;
      if (act == kMaximize || act == kLetGo) {
        window_manager_.AskStates(window, act == kMaximize, "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ");
      }
      // The full screen is let go of once the maximize is, as by a player's second key: the window
      // manager then holds the window in no state (fluxbox removes their list).
      if (act == kLetGo) {
        test_support::HoldsWithin(60, [&] { return !window_manager_.Holds(window, "_NET_WM_STATE_MAXIMIZED_VERT"); });
        window_manager_.AskStates(window, false, "_NET_WM_STATE_FULLSCREEN");
      }
      if (act == kMinimize) window_manager_.Minimize(window);
      if (act == kRestore) window_manager_.Activate(window);
      // Let go of while minimized, the window stays so until it is restored, and may take the
      // game's full screen up again then.
      let_go = (act == kLetGo && !minimized) || (let_go && act != kMaximize);
      minimized = act == kMinimize || (minimized && act == kLetGo);
      std::this_thread::sleep_for(std::chrono::milliseconds(road.steps[index].gap_ms));
      const std::string step = "step" + std::to_string(index + 1);
      reached(step, [&] {
        if (minimized) return !window_manager_.Framed(window);
        const plat::Rect area = window_manager_.ClientArea(window);
        if (!window_manager_.Framed(window) || (area != placed && (let_go || area != screen))) return false;
        if (let_go && FrameTop(window) == 0) return false;
        const Shown shown = ScreenShows(area);
        return Mostly(shown, 9, Lit) && WritePng(png + step + ".png", shown.pixels, shown.width, shown.height);
      });
    }
    window_manager_.AskToClose(window);
    const auto asks = [&] {
      const plat::Point middle = ShownAt(window_manager_.ClientArea(window), 400, 300);
      const Shown shown = ScreenShows(plat::Rect{middle.x - 32, middle.y - 8, middle.x + 32, middle.y + 8});
      return Mostly(shown, 5, [](std::uint32_t pixel) { return (pixel & 0xE0E0E0) == 0xE0E0E0; });
    };
    if (missed.empty() && reached("the close's question", asks) && WriteScreenPng(png + "question.png")) {
      hand.Focus(static_cast<xcb_window_t>(window));
      hand.Tap(0xFF0D);
    } else {
      kill(getpid(), SIGTERM);
    }
  });
  EXPECT_EQ(game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1), 0);
  player.join();
  EXPECT_TRUE(missed.empty()) << Joined(missed);
  EXPECT_EQ(black_while_switching, 0);
  EXPECT_NE(KeptScreenMode(game_.HostPath()), -1) << "the settings are written at the end";
}

}  // namespace
