// A whole game run on a real X display (run under Xvfb): a main script that yields 120 times,
// so 120 frames at 60 per second, then ends, which ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/framework/private_messages.h"
#include "app/game/game_app.h"
#include "base/system/app_hooks.h"
#include "fake_clock.h"
#include "game/game_script_host.h"
#include "gfx/display/render_list.h"
#include "scene/drawables/draw_list.h"
#include "ui/fonts/font.h"
#include "ui/gui/gui_root_window.h"
#include "ui/gui/gui_test_support.h"
#include "ui/widgets/ime_context.h"
#include "ui/widgets/text_edit.h"
#include "platform/dialogs/system_message_box.h"
#include "platform/files/host_path.h"
#include "platform/system/clock_tick.h"
#include "script/script_context.h"
#include "script/script_translations.h"
#include "sob_assembler.h"
#include "support/display_hand.h"
#include "support/ends_within.h"
#include "support/fake_font_face.h"
#include "support/game_in_mode.h"
#include "support/game_settings_files.h"
#include "support/holds_within.h"
#include "support/input_events.h"
#include "support/log_capture.h"
#include "support/message_box_answers.h"
#include "support/outside_client.h"
#include "support/program_run.h"
#include "support/running_program.h"
#include "support/scoped_environment.h"
#include "support/script_only_game.h"
#include "support/spawned_process.h"
#include "support/stop_check_watch.h"
#include "support/temp_game_folder.h"
#include "support/test_row_name.h"
#include "support/test_window.h"

// Last: the X library's macros must not reach the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/socket.h>

namespace {

constexpr int kYields = 120;
constexpr const char* kGameTitle = "KVX DX Application";

std::string YieldingMain() {
  std::string source = ".kind script\n";
  for (int i = 0; i < kYields; ++i) source += "  Yield\n";
  return source + "  Return\n";
}

void PushWindowClose(CGameApp& game) { test_support::PushWindowClose(game.GetMainWindow().GetHandle()); }

class GameRunGuiTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WriteMain(YieldingMain());
    test_support::WriteGameSettingsFiles(game_);
  }

  kvxtools::SobAssembly WriteMain(const std::string& source) { return test_support::WriteMainScript(game_, source); }

  // Runs the game while the player switches between the window and full screen six times, each
  // once `ready` holds, and then closes its window.
  void SwitchThenClose(test_support::GameInMode& game, const std::function<bool()>& ready) {
    constexpr int kSwitches = 6;
    EXPECT_EQ(RunAndCloseWhen(game,
                              [&] {
                                const int made = game.switches.load();
                                if (!ready() || made >= kSwitches) return made >= kSwitches;
                                game.GetMainWindow().PostMessage(plat::WM_COMMAND, kCmdScreenModeToggle, 0);
                                return !test_support::HoldsWithin(60, [&] { return game.switches.load() > made; });
                              }),
              0);
    EXPECT_EQ(game.switches.load(), kSwitches);
    EXPECT_EQ(game.GetFatalError(), 0);
  }

  // Runs the game while another thread, once `ready` holds, calls `closing` and closes the window
  // as its close button does; Run's result. The thread looks every millisecond, so that it takes
  // next to no processor time of its own.
  int RunAndCloseWhen(CGameApp& game, const std::function<bool()>& ready, const std::function<void()>& closing = {}) {
    std::atomic<bool> run_returned{false};
    std::thread user([&] {
      while (!ready() && !run_returned) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (closing) closing();
      PushWindowClose(game);
    });
    const int result = game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1);
    run_returned = true;
    user.join();
    return result;
  }

  test_support::TempGameFolder game_;
};

TEST_F(GameRunGuiTest, TheProgramRunsMainToItsEndAndExitsWithZero) {
  const char* tools = std::getenv("KESTRUNE_TOOLS_DIR");
  ASSERT_NE(tools, nullptr);
  const std::string log = game_.HostPath() + "run.log";
  // The X and D-Bus libraries keep blocks until the process ends, which the leak checker of the
  // sanitizer build would report at the program's exit; this program's own leaks are checked in
  // the tests that run the game in process.
  // A game that keeps its settings in the per-user data folder, here inside the test's folder.
  kvxtools::AppDefinitionFile definition;
  definition.width = 800;
  definition.height = 600;
  definition.save_folder_mode = 3;
  kvxtools::AppInformationFile information;
  information.name = "Title of the run";
  test_support::WriteGameSettingsFiles(game_, definition, information);
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME='" + game_.HostPath() + "data' '" +
                              std::string(tools) + "/kestrune' '/L" + game_.HostPath() + "' 2> '" + log + "'";
  const int status = std::system(command.c_str());
  std::ifstream stream(log);
  std::stringstream printed;
  printed << stream.rdbuf();
  ASSERT_TRUE(WIFEXITED(status)) << printed.str();
  EXPECT_EQ(WEXITSTATUS(status), 0) << printed.str();
  // A failure would have shown a message box; the log names each one.
  EXPECT_EQ(printed.str().find("message box"), std::string::npos) << printed.str();
  EXPECT_EQ(printed.str().find("not built yet: the built-in transition objects and draw objects"), std::string::npos) << printed.str();
  EXPECT_TRUE(game_.Exists("data/kestrune/Title of the run SaveData/USER.CFG"));
  EXPECT_TRUE(game_.Exists("data/kestrune/Title of the run SaveData/APP_CFG.DAT"));
}

using test_support::GameInMode;

// Runs `test` with a game of kind `Game` in the mode (with the words `options` after the mode), the
// log caught and every question answered yes.
template <typename Game, typename Test, typename... Options>
void InMode(bool threaded, Test test, Options... options) {
  SCOPED_TRACE(threaded ? "threaded" : "single-thread");
  LogCapture log;
  plat::ScopedMessageBoxAnswers answers{&test_support::AgreeingAnswer};
  Game game(threaded, options...);
  test(game, threaded);
}

// The same, single-threaded, then threaded.
template <typename Game, typename Test, typename... Options>
void InEachMode(Test test, Options... options) {
  for (const bool threaded : {false, true}) InMode<Game>(threaded, test, options...);
}

TEST_F(GameRunGuiTest, OnTheGameThreadTheFramesArePresentedByTheMainThread) {
  LogCapture log;
  std::string shown;
  plat::ScopedMessageBoxAnswers answers{[&shown](const plat::MessageBoxRequest& request) {
    if (!test_support::IsQuestion(request)) shown += request.text;
    return test_support::AgreeingAnswer(request);
  }};
  GameInMode game(true);
  EXPECT_EQ(game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1), 0);
  EXPECT_TRUE(game.IsThreaded());
  EXPECT_TRUE(shown.empty()) << shown;
  EXPECT_FALSE(game.GetMainWindow().IsWindow());
  EXPECT_EQ(game.GetFatalError(), 0);
  // Frames were drawn for at least one whole second before the script ended.
  EXPECT_GT(game.GetFramePacer().GetMeasuredFramesPerSecond(), 0u);
  EXPECT_EQ(game.GetWorkerThread().Stop(), 0u);
}

// A script that never ends: the user closes the window, as with the window's close button.
TEST_F(GameRunGuiTest, ClosingTheWindowEndsAGameThatWouldRunForEver) {
  WriteMain(".kind script\nloop:\n  Yield\n  Jump loop\n");
  InEachMode<GameInMode>([this](GameInMode& game, bool) {
    // Once the game has drawn a few frames, close its window.
    EXPECT_EQ(RunAndCloseWhen(game, [&] { return game.GetFramePacer().GetMeasuredFramesPerSecond() != 0; }), 0);
    EXPECT_FALSE(game.GetMainWindow().IsWindow());
    EXPECT_GT(game.GetFramePacer().GetMeasuredFramesPerSecond(), 0u);
    EXPECT_EQ(game.GetWorkerThread().Stop(), 0u);
  });
}

// The desktop sizes that display changes told the game of, as their lParam carries them.
class DisplayWatchingGame : public GameInMode {
 public:
  using GameInMode::GameInMode;
  int OnDisplayChange(MessageBlock& block) override {
    told_desktop = block.lparam;
    return GameInMode::OnDisplayChange(block);
  }
  std::atomic<int32_t> told_desktop{0};
};

// Another program changes the desktop's mode while the game runs (the root window takes another
// size, as a mode switch gives it): the game hears of it as a display change with the new size.
TEST_F(GameRunGuiTest, ADesktopModeChangeWhileTheGameRunsIsADisplayChange) {
  WriteMain(".kind script\nloop:\n  Yield\n  Jump loop\n");
  InEachMode<DisplayWatchingGame>([this](DisplayWatchingGame& game, bool threaded) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes desktop;
    ASSERT_NE(XGetWindowAttributes(display, root, &desktop), 0);
    const int changed_width = desktop.width + (threaded ? 64 : 32);
    const int32_t changed = plat::MakeLParam(changed_width, desktop.height);
    // The change is told again until the game has heard it; a game that never hears it is
    // closed after some thousands of tellings, and fails below.
    int tellings = 0;
    EXPECT_EQ(RunAndCloseWhen(game,
                              [&] {
                                if (game.GetFramePacer().GetMeasuredFramesPerSecond() == 0) return false;
                                if (game.told_desktop == changed || ++tellings > 5000) return true;
                                XEvent event{};
                                event.xconfigure.type = ConfigureNotify;
                                event.xconfigure.event = root;
                                event.xconfigure.window = root;
                                event.xconfigure.width = changed_width;
                                event.xconfigure.height = desktop.height;
                                XSendEvent(display, root, False, StructureNotifyMask, &event);
                                XFlush(display);
                                return false;
                              }),
              0);
    XCloseDisplay(display);
    EXPECT_EQ(game.told_desktop, changed);
  });
}

class FullScreenGame : public GameInMode {
 public:
  explicit FullScreenGame(bool threaded) : GameInMode(threaded) {}
  int SetUp() override {
    const int result = GameInMode::SetUp();
    GetWindowSettings()[kWinScreenMode] = kScreenModeFullScreen;
    return result;
  }
};

// A player ends a game in full screen as in a window: the close button (or Alt+F4) and the menu's
// end command ask, end the program with 0 and write the settings.
TEST_F(GameRunGuiTest, AGameInFullScreenEndsWhenItsWindowIsClosed) {
  WriteMain(".kind script\nloop:\n  Yield\n  Jump loop\n");
  kvxtools::AppDefinitionFile definition;
  definition.save_folder_mode = 1;
  test_support::WriteGameSettingsFiles(game_, definition);
  for (const bool by_menu : {false, true}) {
    SCOPED_TRACE(by_menu ? "menu command" : "window closed");
    const std::size_t template_size = game_.ReadFile("USER.CFG").size();
    LogCapture log;
    int questions = 0;
    plat::ScopedMessageBoxAnswers answers{[&questions](const plat::MessageBoxRequest& request) {
      if (test_support::IsQuestion(request)) ++questions;
      return test_support::AgreeingAnswer(request);
    }};
    FullScreenGame game(false);
    std::atomic<bool> returned{false};
    bool forced = false;
    std::thread player([&] {
      while (game.GetFramePacer().GetMeasuredFramesPerSecond() == 0 && !returned) std::this_thread::yield();
      ASSERT_TRUE(game.IsFullScreen());
      if (by_menu) {
        game.GetMainWindow().PostMessage(plat::WM_COMMAND, 40003, 0);
      } else {
        PushWindowClose(game);
      }
      // A close that is held never ends the game: end it another way after ten seconds.
      for (int i = 0; i < 1000 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!returned) {
        forced = true;
        game.GetMainWindow().PostMessage(plat::WM_DESTROY, 0, 0);
      }
    });
    EXPECT_EQ(game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1), 0);
    returned = true;
    player.join();
    EXPECT_FALSE(forced);
    EXPECT_EQ(questions, 1);
    // The template holds four empty parts; the written file holds the blocks.
    EXPECT_GT(game_.ReadFile("USER.CFG").size(), template_size);
    test_support::WriteGameSettingsFiles(game_, definition);
  }
}

// A script that never yields holds the thread it runs on; closing the window still ends it,
// through the stop check that its jumps pass.

TEST_F(GameRunGuiTest, ClosingTheWindowEndsAScriptThatNeverYields) {
  WriteMain(".kind script\nloop:\n  IncMem count\n  Jump loop\ncount: .word 0\n");
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "single-thread");
    LogCapture log;
    std::string shown;
    // The close question is answered yes; any other box is a failure's message.
    plat::ScopedMessageBoxAnswers answers{[&shown](const plat::MessageBoxRequest& request) {
      if (!test_support::IsQuestion(request)) shown += request.text;
      return test_support::AgreeingAnswer(request);
    }};
    GameInMode game(threaded);
    ASSERT_NE(g_ScriptStopCheckHook, nullptr);
    const test_support::StopCheckWatch stop_check;
    // Once the script is looping, close the window.
    EXPECT_EQ(RunAndCloseWhen(game, &test_support::StopCheckWatch::Asked), 0);
    EXPECT_TRUE(shown.empty()) << shown;
    EXPECT_FALSE(game.GetMainWindow().IsWindow());
    EXPECT_EQ(game.GetWorkerThread().Stop(), 0u);
  }
}

// A script's box waits for the player, in either mode, without waking the program: the script's
// run holds still meanwhile (the ticking word stands).
TEST_F(GameRunGuiTest, AScriptsBoxWaitsWithoutTheTickingWordMoving) {
  WriteMain(".kind script\n  CallNative native(797), box, result\n  Return\nresult: .word 0\n"
            "box: .word name, name, 0\nname: .string \"BOX\"\n");
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "single-thread");
    std::optional<uint32_t> moved;
    const plat::ScopedMessageBoxAnswers answers{[&moved](const plat::MessageBoxRequest& request) {
      if (test_support::IsQuestion(request)) {
        const uint32_t before = plat::g_ClockTick.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        moved = plat::g_ClockTick.load() - before;
      }
      return test_support::AgreeingAnswer(request);
    }};
    GameInMode game(threaded);
    EXPECT_EQ(game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1), 0);
    ASSERT_TRUE(moved.has_value()) << "the box was asked";
    // A tick already under way as the wait began may still come.
    EXPECT_LE(*moved, 1u);
  }
}

// The game whose display the first stop check of its script loses (its connection shut down),
// and its settings file, removed then, which the game read at its start.
CGameApp* g_LosingGame = nullptr;
std::string g_LosingSettings;

bool LoseTheDisplayAtTheFirstStopCheck() {
  static bool lost = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!std::exchange(lost, true) &&
      SDL_GetWindowWMInfo(SDL_GetWindowFromID(g_LosingGame->GetMainWindow().GetHandle()), &info) == SDL_TRUE) {
    std::filesystem::remove(g_LosingSettings);
    shutdown(ConnectionNumber(info.info.x11.display), SHUT_RDWR);
    std::thread([] {
      while (!std::filesystem::exists(g_LosingSettings)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::fprintf(stderr, "the settings are written\n");
    }).detach();
  }
  return test_support::StopCheckWatch::Note();
}

// Runs the game in the folder, single-threaded, on a clock that moves only while the game sleeps,
// so that its script's run after the end holds for ever; says so once USER.CFG is written again.
void LoseTheDisplayWhileTheScriptRunsOn(const std::string& folder) {
  const ScopedFakeClock frozen_while_the_script_runs;
  const plat::ScopedMessageBoxAnswers answers{&test_support::AgreeingAnswer};
  GameInMode game(false);
  g_LosingGame = &game;
  g_LosingSettings = folder + "USER.CFG";
  const test_support::StopCheckWatch watch(&LoseTheDisplayAtTheFirstStopCheck);
  game.Run("/L" + plat::ToEnginePath(folder), 1);
  std::_Exit(3);
}

// The display lost while a script that never yields runs writes the settings at once, before the
// script's run after the end: however long that holds, the bound the loss gives the program ends
// it with its settings written.
TEST_F(GameRunGuiTest, TheDisplayLostWritesTheSettingsBeforeTheScriptRunsOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  kvxtools::AppDefinitionFile written_settings;
  written_settings.single_instance = 0;
  test_support::WriteGameSettingsFiles(game_, written_settings);
  WriteMain(".kind script\nloop:\n  IncMem count\n  Jump loop\ncount: .word 0\n");
  EXPECT_EXIT(LoseTheDisplayWhileTheScriptRunsOn(game_.HostPath()), testing::ExitedWithCode(1),
              "the settings are written.*did not end after the display was lost");
}

// The player switches between the window and full screen again and again while a script that
// never yields reads what the switch makes anew: the switch parks the game thread, which lets it
// in at its script's stop check, so that no built-in sees the screen half made (the thread
// sanitizer watches this run).
TEST_F(GameRunGuiTest, SwitchesOfTheScreenModeWhileAScriptReadsTheScreenEndInOrder) {
  WriteMain(".kind script\nloop:\n  CallNative native(6), state, result\n  Jump loop\n"
            "state: .word 1\nresult: .word 0\n");
  InEachMode<GameInMode>([this](GameInMode& game, bool) {
    const test_support::StopCheckWatch stop_check;
    SwitchThenClose(game, &test_support::StopCheckWatch::Asked);
  });
}

// Shows and hides the pointer and switches the text input on and off whenever it is drawn, as a
// widget may: on the game thread, under the display lock that a switch of the screen mode takes.
class PointerTogglingObject final : public CRenderObject {
 public:
  ERenderObjectKind GetKind() const override { return ERenderObjectKind::kRectPrim; }
  uint32_t Render(plat::Surface* /*target*/, const plat::Rect* /*clip*/, CScreenManager* /*screen*/) override {
    shown_ = !shown_;
    g_GuiApplication->ShowCursor(shown_);
    g_GuiApplication->SendImeMessage(shown_ ? 1 : 0);
    ++renders;
    return 0;
  }
  uint32_t Restore() override { return 0; }

  std::atomic<int> renders{0};

 private:
  bool shown_ = false;
};

// A game drawn through its render list.
class RenderListGame : public GameInMode {
 public:
  using GameInMode::GameInMode;
  int SetUp() override {
    const int result = GameInMode::SetUp();
    environment_[kEnvDisplayCanvas] = 0;
    return result;
  }
};

// The toggling object in the render list and the text input bound.
class PointerTogglingGame : public RenderListGame {
 public:
  using RenderListGame::RenderListGame;
  int InitDevices() override {
    const int result = RenderListGame::InitDevices();
    g_ImeContext->SetImeWindow(true);
    GetScreenManager().AddAfterEqual(&toggling, 0, 0);
    return result;
  }

  PointerTogglingObject toggling;
};

// The same switches while what the game draws shows the pointer and switches the text input:
// the window thread hears of those by posted messages, as a message sent under the display lock
// would wait for a window thread that waits for the lock.
TEST_F(GameRunGuiTest, SwitchesOfTheScreenModeWhileWhatIsDrawnShowsThePointerEndInOrder) {
  WriteMain(".kind script\nloop:\n  Yield\n  Jump loop\n");
  InEachMode<PointerTogglingGame>([this](PointerTogglingGame& game, bool) {
    const test_support::EndsWithin bound(test_support::kHangSeconds, "switches while the pointer is toggled");
    SwitchThenClose(game, [&] { return game.toggling.renders.load() > 0; });
  });
}

// Two text fields, as a game asks a family name and a given name: drawn with each frame, which
// moves the focus in one step to the field the player asks for and gives the focused field what
// was typed, as the frame's input pass does.
class TwoTextFieldsObject final : public CRenderObject {
 public:
  TwoTextFieldsObject() {
    font_.SetFont(20, 0, 0, "face");
    for (int i = 0; i < 2; ++i) {
      fields_[i].CreateSingleLine(&list_, 1, nullptr, g_ImeContext, &font_, 120, "", 10, 10 + 40 * i, 2, false, 1);
      owner_.AddChild(&fields_[i], -1);
    }
  }
  ERenderObjectKind GetKind() const override { return ERenderObjectKind::kRectPrim; }
  uint32_t Render(plat::Surface* /*target*/, const plat::Rect* /*clip*/, CScreenManager* /*screen*/) override {
    const int asked = asked_.load();
    if (asked < 0) return 0;
    if (!owner_.IsFocused(&fields_[asked])) owner_.SetFocusTo(&fields_[asked]);
    g_GuiApplication->DeliverTextInput(&fields_[asked]);
    const std::scoped_lock lock(typed_lock_);
    typed_[asked] = fields_[asked].GetEditText();
    focused_.store(asked);
    return 0;
  }
  uint32_t Restore() override { return 0; }

  // Asks for the focus on the field and waits until a frame has moved it there.
  bool FocusOn(int field) {
    asked_.store(field);
    return test_support::HoldsWithin(10, [&] { return focused_.load() == field; });
  }
  std::string Typed(int field) {
    const std::scoped_lock lock(typed_lock_);
    return typed_[field];
  }

 private:
  CDrawList list_;
  CFont font_{FakeFontFace::Factory(std::make_shared<FakeFontFaceLog>())};
  std::array<CTextEdit, 2> fields_;
  gui_test::TestWindow owner_;
  std::atomic<int> asked_{-1};
  std::atomic<int> focused_{-1};
  std::mutex typed_lock_;
  std::array<std::string, 2> typed_;
};

// The fields in the game's render list; a probe that the window thread counts once it has read
// every message posted before it.
class TwoTextFieldsGame : public RenderListGame {
 public:
  static constexpr uint32_t kProbe = 0x0400;
  using RenderListGame::RenderListGame;
  int PrepareWindow() override {
    GetMainWindow().AddHandler(kProbe, std::make_unique<CMessageHandler>(this, &TwoTextFieldsGame::OnProbe));
    return RenderListGame::PrepareWindow();
  }
  int InitDevices() override {
    const int result = RenderListGame::InitDevices();
    fields.emplace();
    GetScreenManager().AddAfterEqual(&*fields, 0, 0);
    return result;
  }
  int OnProbe(MessageBlock& /*block*/) {
    ++probes;
    return 0;
  }
  // Once the window thread has read what the game thread posted so far.
  bool Probed() {
    const int before = probes.load();
    GetMainWindow().PostMessage(kProbe, 0, 0);
    return test_support::HoldsWithin(10, [&] { return probes.load() > before; });
  }

  std::optional<TwoTextFieldsObject> fields;
  std::atomic<int> probes{0};
};

// The focus moved from the first field to the second in one step, and back: the letter the player
// types on the display each time reaches the focused field.
TEST_F(GameRunGuiTest, TypingFollowsTheFocusFromOneTextFieldToTheNext) {
  WriteMain(".kind script\nloop:\n  Yield\n  Jump loop\n");
  InEachMode<TwoTextFieldsGame>([this](TwoTextFieldsGame& game, bool) {
    const test_support::DisplayHand hand;
    ASSERT_TRUE(hand.Connected());
    EXPECT_EQ(RunAndCloseWhen(game,
                              [&] {
                                if (game.GetFramePacer().GetMeasuredFramesPerSecond() == 0) return false;
                                EXPECT_TRUE(test_support::ActFromOutside(kGameTitle, test_support::ClientAct::kFocus));
                                for (const auto& [field, letter] : {std::pair{0, 'a'}, {1, 'b'}, {0, 'c'}}) {
                                  EXPECT_TRUE(game.fields->FocusOn(field) && game.Probed());
                                  EXPECT_TRUE(hand.Tap(static_cast<xcb_keysym_t>(letter)));
                                  test_support::HoldsWithin(10, [&] { return game.fields->Typed(field).ends_with(letter); });
                                }
                                return true;
                              }),
              0);
    EXPECT_EQ(game.fields->Typed(0), "ac");
    EXPECT_EQ(game.fields->Typed(1), "b");
  });
}

// What each stop check of a run found: the loop's passes so far when it began, whether it ended
// the run, and whether the close request had been sent by its end.
struct StopCheckSeen {
  std::uint32_t passes = 0;
  bool stopped = false;
  bool request_sent = false;
};
std::vector<StopCheckSeen> g_stop_checks_seen;
std::uint32_t g_passes_offset = 0;  // from the main module's code base
// Set by the closing thread just before it sends the close request.
std::atomic<bool> g_close_sent{false};

bool NoteStopCheckOfRewritingLoop() {
  StopCheckSeen seen;
  CGameScriptHost& host = *g_App->GetScriptHost();
  seen.passes = host.Memory().Word(host.GetCodeBase() + g_passes_offset);
  seen.stopped = test_support::StopCheckWatch::Note();
  // Looked at after the check, which may itself take the request in.
  seen.request_sent = g_close_sent.load();
  g_stop_checks_seen.push_back(seen);
  return seen.stopped;
}

// With the scripts translated, a loop that rewrites one of its own instructions on every pass, at
// the start of a module of 1 MB of code, ends on a close request (a question is answered yes).
// What is bounded is the work the program counts, never a time: making its code again counts
// towards the stop check, which the loop asks within its first few passes where a loop that only
// jumps asks it after kTransfersPerStopCheck passes; no two stop checks lie more passes apart
// than that; every stop check before the request was sent let the run go on, and the run ended
// at a stop check after it (once the end's time had passed). (How fast the rewriting loop ends
// is measured by the benchmarks.) One test for each mode, as each builds and translates the
// whole module.
class RewritingLoopGuiTest : public GameRunGuiTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(EachMode, RewritingLoopGuiTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                           return mode.param ? "Threaded" : "SingleThread";
                         });

TEST_P(RewritingLoopGuiTest, ClosingTheWindowEndsATranslatedScriptThatRewritesItsCodeInALoop) {
  // The instruction at `step` is made a DecMem, then an IncMem again, on every pass.
  std::string source = ".kind script\nloop:\n  IncMem passes\n  Copy dec, step\nstep:\n  IncMem count\n"
                       "  Copy inc, step\n  Jump loop\n";
  constexpr int kFillerInstructions = (1 << 20) / 8;
  source.reserve(source.size() + 16 * kFillerInstructions);
  for (int i = 0; i < kFillerInstructions; ++i) source += "  IncMem count\n";
  g_passes_offset = WriteMain(source + "inc: .word 26\ndec: .word 27\ncount: .word 0\npasses: .word 0\n").labels.at("passes");
  InMode<GameInMode>(
      GetParam(),
      [this](GameInMode& game, bool) {
        g_stop_checks_seen.clear();
        g_close_sent = false;
        ASSERT_NE(g_ScriptStopCheckHook, nullptr);
        const test_support::StopCheckWatch stop_check(&NoteStopCheckOfRewritingLoop);
        // Once the script is looping, close the window.
        EXPECT_EQ(RunAndCloseWhen(game, &test_support::StopCheckWatch::Asked, [] { g_close_sent = true; }), 0);
        EXPECT_FALSE(game.GetMainWindow().IsWindow());
        EXPECT_EQ(game.GetWorkerThread().Stop(), 0u);
        ASSERT_FALSE(g_stop_checks_seen.empty());
        EXPECT_LE(g_stop_checks_seen.front().passes, static_cast<std::uint32_t>(ScriptTranslations::kMostRemakes))
            << "the first stop check, asked for by making the code again";
        for (std::size_t i = 1; i < g_stop_checks_seen.size(); ++i) {
          EXPECT_LE(g_stop_checks_seen[i].passes - g_stop_checks_seen[i - 1].passes, kTransfersPerStopCheck) << i;
        }
        EXPECT_TRUE(g_stop_checks_seen.back().stopped && g_stop_checks_seen.back().request_sent)
            << "the run ended at a stop check after the request";
        for (const StopCheckSeen& seen : g_stop_checks_seen) EXPECT_TRUE(seen.request_sent || !seen.stopped);
      },
      true);
}

using test_support::HoldsWithin;

// The built program on the folder, in a process of its own, its output in `log`; `variables`
// ("NAME=value") beside the test's environment.
test_support::SpawnedProcess StartProgram(const std::string& folder, const std::string& log,
                                          std::vector<std::string> variables = {}) {
  variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  return test_support::SpawnedProcess({test_support::BuiltProgram(), "/L" + folder}, log, variables);
}

// Whether the game's window shows on the display within ten seconds (or, with `shows` false, has
// gone: the last program's goes with it).
bool GameWindowShows(bool shows = true) {
  return HoldsWithin(10, [shows] { return test_support::WindowTitledShows(kGameTitle) == shows; });
}

enum class OutsideEnd { kTerminate, kInterrupt, kHangUp, kLogOff, kWindowDestroyed, kClientKilled, kDisplayLost };

// The maximize box pressed and released before the end: not at all, every 150 ms for a second, or
// once 0.3 s before.
enum class Switches { kNone, kAllAlong, kOnceBefore };

// How the running program is ended from outside, over what its script opened (a built-in call
// that shows a dialog), once the window's close has asked whether to end or not, in either mode.
struct OutsideEndRow {
  std::string name;
  OutsideEnd end;
  const char* opens = "";
  bool asked_to_close = false;
  bool threaded = false;
  Switches switches = Switches::kNone;
};

// Whether the game's window shows more than the one colour of the script's empty screen: a dialog
// drawn over it.
bool DialogShows() {
  const std::string pixels = test_support::WindowPixels(kGameTitle);
  for (std::size_t at = 4; at + 4 <= pixels.size(); at += 4) {
    if (pixels.compare(at, 4, pixels, 0, 4) != 0) return true;
  }
  return false;
}

// The maximize box pressed and released by another client: each press switches the screen mode.
void PressMaximizeBox() {
  for (const auto act : {test_support::ClientAct::kMaximize, test_support::ClientAct::kUnmaximize}) {
    EXPECT_TRUE(test_support::ActFromOutside(kGameTitle, act));
    std::this_thread::sleep_for(std::chrono::milliseconds(75));
  }
}

constexpr const char* kOpensSheet = "  CallNative native(24), sheet, result\n";
// A question asked until it is answered, and a name until one is typed.
constexpr const char* kAsks797Again = "ask:\n  CallNative native(797), box, result\n  Jump ask\n";
constexpr const char* kAsksTextAgain = "ask:\n  CallNative native(73), input, result\n  Jump ask\n";
// The program SLEEP of the game's folder started, and waited for.
constexpr const char* kWaitsForProgram = "  CallNative native(161), program, result\n";

// The script makes RUNNING.TXT at its start, makes the call that opens a dialog (or waits for a
// program), and then runs frames until it is ended.
std::string EndlessMain(const char* opens) {
  return std::string(".kind script\n"
                     "  CallNative native(124), none, file\n"
                     "  Copy file, create\n"
                     "  Copy file, close\n"
                     "  CallNative native(130), create, result\n"
                     "  CallNative native(132), close, result\n") +
         opens +
         "loop:\n"
         "  Yield\n"
         "  Jump loop\n"
         "none: .word 0\n"
         "result: .word 0\n"
         "file: .word 0\n"
         "create: .word 0, name, 1\n"
         "close: .word 0\n"
         "name: .string \"RUNNING.TXT\"\n"
         "sheet: .word 0, 0\n"
         "version: .word 5, 1\n"
         "box: .word name, name, 0\n"
         "dialog: .word 1, name, name\n"
         "input: .word entry\n"
         "entry: .word 0, 0, 0, 0, 0, 0, 0, 0\n"
         "program: .word command, 1\n"
         "command: .string \"SLEEP 60\"\n";
}

// However the running program is ended from outside, also while a dialog waits over its window,
// it ends in order with status 0 and writes its settings (USER.CFG, removed before the end). A
// display lost is that of an X server of the row's own, killed. Each row is a test of its own,
// which bounds its own time.
std::vector<OutsideEndRow> OutsideEndRows() {
  std::vector<OutsideEndRow> rows = {
      {"SIGTERM", OutsideEnd::kTerminate},
      {"SIGINT", OutsideEnd::kInterrupt},
      {"SIGHUP", OutsideEnd::kHangUp},
      {"SIGTERM and SIGHUP", OutsideEnd::kLogOff},
      {"window destroyed", OutsideEnd::kWindowDestroyed},
      {"connection killed", OutsideEnd::kClientKilled}};
  const std::pair<const char*, const char*> dialogs[] = {
      {"the settings sheet", kOpensSheet},
      {"796", "  CallNative native(796), box, result\n"},
      {"797", "  CallNative native(797), box, result\n"},
      {"798", "  CallNative native(798), box, result\n"},
      {"799", "  CallNative native(799), dialog, result\n"},
      {"the version dialog", "  CallNative native(24), version, result\n"},
      {"the text input", "  CallNative native(73), input, result\n"}};
  // Over each dialog in either mode, the quit question is asked and the display lost.
  for (const bool threaded : {false, true}) {
    rows.push_back({"window destroyed under the settings sheet", OutsideEnd::kWindowDestroyed, kOpensSheet, false,
                    threaded});
    rows.push_back({"window destroyed while the screen mode switches every 150 ms", OutsideEnd::kWindowDestroyed, "",
                    false, threaded, Switches::kAllAlong});
    rows.push_back({"window destroyed 0.3 s after the screen mode switched", OutsideEnd::kWindowDestroyed, "", false,
                    threaded, Switches::kOnceBefore});
    rows.push_back({"display lost under the settings sheet", OutsideEnd::kDisplayLost, kOpensSheet, false, threaded});
    rows.push_back({"SIGTERM over 797 asked again", OutsideEnd::kTerminate, kAsks797Again, false, threaded});
    rows.push_back({"SIGTERM over the text input asked again", OutsideEnd::kTerminate, kAsksTextAgain, false, threaded});
    rows.push_back({"log-off over the quit question while the script waits for its program", OutsideEnd::kLogOff,
                    kWaitsForProgram, true, threaded});
    rows.push_back({"log-off after a switch of the screen mode while the script waits for its program",
                    OutsideEnd::kLogOff, kWaitsForProgram, false, threaded, Switches::kOnceBefore});
    for (const auto& [name, opens] : dialogs) {
      rows.push_back({std::string("display lost under the quit question over ") + name, OutsideEnd::kDisplayLost,
                      opens, true, threaded});
    }
  }
  return rows;
}

void PrintTo(const OutsideEndRow& row, std::ostream* out) { *out << row.name << (row.threaded ? " threaded" : ""); }

std::string OutsideEndRowName(const ::testing::TestParamInfo<OutsideEndRow>& info) {
  return test_support::TestRowName(::testing::PrintToString(info.param));
}

class GameEndsFromOutsideGuiTest : public GameRunGuiTest, public ::testing::WithParamInterface<OutsideEndRow> {};

INSTANTIATE_TEST_SUITE_P(EachEnd, GameEndsFromOutsideGuiTest, ::testing::ValuesIn(OutsideEndRows()),
                         OutsideEndRowName);

TEST_P(GameEndsFromOutsideGuiTest, EndsTheProgramInOrder) {
  const OutsideEndRow& row = GetParam();
  kvxtools::AppDefinitionFile written_settings;
  written_settings.single_instance = 0;
  test_support::WriteGameSettingsFiles(game_, written_settings);
  std::filesystem::copy_file("/bin/sleep", game_.HostPath() + "SLEEP");
  WriteMain(EndlessMain(row.opens));
  test_support::WriteUserSettings(game_, row.threaded);
  std::optional<test_support::SpawnedProcess> server;
  std::optional<ScopedEnvironment> own_display;
  std::optional<ScopedEnvironment> lost_display;
  if (row.end == OutsideEnd::kDisplayLost) {
    const std::string display = test_support::StartXvfb(server, "800x600x24", "outside_xvfb.log");
    ASSERT_FALSE(display.empty());
    own_display.emplace("DISPLAY", display.c_str());
    lost_display.emplace("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  }
  ASSERT_TRUE(GameWindowShows(false));
  std::filesystem::remove(game_.HostPath() + "RUNNING.TXT");
  const std::string log = game_.HostPath() + "outside.log";
  test_support::SpawnedProcess run = StartProgram(game_.HostPath(), log);
  ASSERT_TRUE(run.Started());
  // The end comes while frames run, however long a loaded machine takes to start: once the
  // script has run, after the renderer was made (a display that goes while it is being made
  // is not waited for), which may have given the window a new X window. A dialog is drawn over
  // the script's empty screen, and the question over the dialog changes what it shows.
  ASSERT_TRUE(HoldsWithin(120, [&] { return game_.Exists("RUNNING.TXT"); })) << game_.ReadFile("outside.log");
  ASSERT_TRUE(GameWindowShows());
  const std::string program = game_.HostPath() + "SLEEP";
  if (row.opens == kWaitsForProgram) {
    EXPECT_TRUE(HoldsWithin(10, [&] { return test_support::ProcessRunningFile(program).has_value(); }));
  } else if (*row.opens != '\0') {
    EXPECT_TRUE(HoldsWithin(10, DialogShows)) << "the dialog shows";
  }
  if (row.asked_to_close) {
    const std::string dialog = test_support::WindowPixels(kGameTitle);
    EXPECT_TRUE(test_support::ActFromOutside(kGameTitle, test_support::ClientAct::kAskToClose));
    EXPECT_TRUE(HoldsWithin(10, [&] { return test_support::WindowPixels(kGameTitle) != dialog; }))
      << "the question shows";
  }
  std::filesystem::remove(game_.HostPath() + "USER.CFG");
  const int presses = row.switches == Switches::kAllAlong ? 7 : row.switches == Switches::kOnceBefore ? 1 : 0;
  for (int press = 0; press < presses; ++press) PressMaximizeBox();
  if (row.switches == Switches::kOnceBefore) std::this_thread::sleep_for(std::chrono::milliseconds(150));
  switch (row.end) {
    case OutsideEnd::kTerminate:
      kill(run.Pid(), SIGTERM);
      break;
    case OutsideEnd::kInterrupt:
      kill(run.Pid(), SIGINT);
      break;
    case OutsideEnd::kHangUp:
      kill(run.Pid(), SIGHUP);
      break;
    case OutsideEnd::kLogOff:
      kill(run.Pid(), SIGTERM);
      kill(run.Pid(), SIGHUP);
      break;
    case OutsideEnd::kWindowDestroyed:
      EXPECT_TRUE(test_support::ActFromOutside(kGameTitle, test_support::ClientAct::kDestroyWindow));
      break;
    case OutsideEnd::kClientKilled:
      EXPECT_TRUE(test_support::ActFromOutside(kGameTitle, test_support::ClientAct::kKillClient));
      break;
    case OutsideEnd::kDisplayLost:
      server->Kill();
      break;
  }
  EXPECT_EQ(run.EndedWithin(test_support::kEndSeconds).value_or(-1), 0) << game_.ReadFile("outside.log");
  EXPECT_TRUE(game_.Exists("USER.CFG")) << "the exit writes the settings";
  const std::string said = game_.ReadFile("outside.log");
  EXPECT_EQ(said.find(plat::kNotShownWhileEnding), said.rfind(plat::kNotShownWhileEnding)) << "told once";
  if (row.opens == kWaitsForProgram) {
    const std::optional<pid_t> running = test_support::ProcessRunningFile(program);
    EXPECT_TRUE(running) << "the program is the player's: it runs on";
    if (running) kill(*running, SIGKILL);
  }
}

// How the chooser of a game whose player picks the save folder fails to map at once, under a
// window manager that maps nothing (as one that is still starting passes over a window).
enum class UnmappedChooser { kDestroyed, kNeverMapped, kMappedOnceTheWindowManagerGoes };

// A chooser destroyed by another client before it maps ends as its close, and the box that the
// start has no save folder follows it; one never mapped ends so once its map is given up, and so
// does the box, ending the start; one passed over shows once the window manager is gone, as it
// asks again. SIGTERM, whatever the windows do, ends the start in order.
TEST_F(GameRunGuiTest, AChooserWhoseWindowDoesNotMapAtOnceLeavesTheStartToItsEnd) {
  kvxtools::AppDefinitionFile definition;
  definition.single_instance = 0;
  definition.save_folder_mode = 2;
  test_support::WriteGameSettingsFiles(game_, definition);
  const std::string chooser = std::string("「") + kGameTitle + "」 セーブデータ作成フォルダの選択";
  const std::string home = game_.HostPath();
  const std::vector<std::string> homes{"HOME=" + home, "XDG_DATA_HOME=" + home + "data", "XDG_CONFIG_HOME=" + home};
  for (const UnmappedChooser row : {UnmappedChooser::kDestroyed, UnmappedChooser::kNeverMapped,
                                    UnmappedChooser::kMappedOnceTheWindowManagerGoes}) {
    SCOPED_TRACE(static_cast<int>(row));
    std::optional<test_support::WindowManagerThatMapsNothing> maps_nothing(std::in_place);
    test_support::SpawnedProcess run = StartProgram(home, home + "chooser.log", homes);
    if (row != UnmappedChooser::kNeverMapped) {
      EXPECT_TRUE(maps_nothing->TakeNextAskedToShow(row == UnmappedChooser::kDestroyed));
    }
    if (row == UnmappedChooser::kMappedOnceTheWindowManagerGoes) {
      maps_nothing.reset();
      EXPECT_TRUE(HoldsWithin(60, [&] { return test_support::WindowTitledShows(chooser, true); }));
    } else {
      EXPECT_TRUE(HoldsWithin(120, [&] { return game_.ReadFile("chooser.log").find("フォルダがない") != std::string::npos; }));
    }
    // A start whose windows never map ends by itself.
    if (row != UnmappedChooser::kNeverMapped) kill(run.Pid(), SIGTERM);
    EXPECT_EQ(run.EndedWithin(60).value_or(-1), kExitSetUpFailed) << game_.ReadFile("chooser.log");
  }
}

// A game whose window a window manager does not map (one still starting, or hung) runs unseen,
// and SIGTERM ends it in order; once the window manager is gone, the window, asked again, shows.
TEST_F(GameRunGuiTest, AGameWhoseWindowDoesNotMapAtOnceRunsAndEndsInOrder) {
  kvxtools::AppDefinitionFile definition;
  definition.single_instance = 0;
  test_support::WriteGameSettingsFiles(game_, definition);
  WriteMain(EndlessMain(""));
  for (const bool threaded : {false, true}) {
    for (const bool window_manager_goes : {false, true}) {
      SCOPED_TRACE(std::string(threaded ? "threaded" : "single-thread") + (window_manager_goes ? ", mapped" : ""));
      test_support::WriteUserSettings(game_, threaded);
      std::filesystem::remove(game_.HostPath() + "RUNNING.TXT");
      std::optional<test_support::WindowManagerThatMapsNothing> maps_nothing(std::in_place);
      test_support::SpawnedProcess run = StartProgram(game_.HostPath(), game_.HostPath() + "unmapped.log");
      ASSERT_TRUE(HoldsWithin(120, [&] { return game_.Exists("RUNNING.TXT"); })) << game_.ReadFile("unmapped.log");
      if (window_manager_goes) {
        maps_nothing.reset();
        EXPECT_TRUE(HoldsWithin(60, [] { return test_support::WindowTitledShows(kGameTitle, true); }));
      }
      std::filesystem::remove(game_.HostPath() + "USER.CFG");
      kill(run.Pid(), SIGTERM);
      EXPECT_EQ(run.EndedWithin(test_support::kEndSeconds).value_or(-1), 0) << game_.ReadFile("unmapped.log");
      EXPECT_TRUE(game_.Exists("USER.CFG")) << "the exit writes the settings";
    }
  }
}

// A second start of the game while the first runs ends before it opens a window, saying so in
// its log and with a status that is not success, and the first one goes on.
TEST_F(GameRunGuiTest, ASecondInstanceOpensNoWindowAndTheFirstKeepsRunning) {
  WriteMain(".kind script\nloop:\n  Yield\n  Jump loop\n");
  ASSERT_TRUE(GameWindowShows(false));
  // Both starts keep their lock in the test's folder.
  const std::vector<std::string> runtime{"XDG_RUNTIME_DIR=" + game_.HostPath()};
  test_support::SpawnedProcess first = StartProgram(game_.HostPath(), game_.HostPath() + "first.log", runtime);
  ASSERT_TRUE(GameWindowShows()) << game_.ReadFile("first.log");
  test_support::SpawnedProcess second = StartProgram(game_.HostPath(), game_.HostPath() + "second.log", runtime);
  // A second start that ran the endless game would not end by itself.
  const int second_status = second.EndedWithin(60).value_or(-1);
  const std::string second_log = game_.ReadFile("second.log");
  EXPECT_EQ(second_status, kExitAnotherInstance) << second_log;
  EXPECT_NE(second_log.find("the game is running already"), std::string::npos) << second_log;
  int status = 0;
  EXPECT_EQ(waitpid(first.Pid(), &status, WNOHANG), 0);
  EXPECT_TRUE(GameWindowShows());
  kill(first.Pid(), SIGTERM);
  EXPECT_EQ(first.EndedWithin(60).value_or(-1), 0) << game_.ReadFile("first.log");
}

}  // namespace
