/*
 * Tests CFrameworkApp through TestApp, a subclass whose SetUp writes the test's chosen threaded
 * mode, screen size, allowed modes, display canvas and screen-saver setting into the environment
 * and app info, after the base set-up and before the framework builds its window. A test either
 * calls Initialize and Exit itself or calls Run, then drives the main window with SendMessage and
 * PostMessage and pumps the queue where a posted request must be read. Boxes never reach the
 * screen: the fixture's ScopedMessageBoxAnswers routes every request to Answer, which records the
 * request and the asking thread and returns answer_. In threaded mode the game thread acknowledges
 * blocking waits on each step and at its end parks on release_end, so a test that lets the thread
 * end sets that event before or during Exit. TearDown drains the queue so that a quit left by one
 * test is not read by the next.
 */
#include "app/framework/framework_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/private_messages.h"
#include "base/threads/event.h"
#include "base/threads/lock_guard.h"
#include "base/system/application_end.h"
#include "fake_clock.h"
#include "gfx/display/image_canvas.h"
#include "gfx/display/monitor_list.h"
#include "gfx/display/surface_canvas.h"
#include "pixel/kernels/pixel_tables.h"
#include "platform/dialogs/system_message_box.h"
#include "platform/encoding/text_encoding.h"
#include "platform/system/clock.h"
#include "platform/system/thread_id.h"
#include "platform/window/display_backend.h"
#include "platform/window/display_settings.h"
#include "platform/window/message_queue.h"
#include "platform/window/native_window.h"
#include "platform/window/screen_presenter.h"
#include "platform/window/screen_saver.h"
#include "platform/window/text_out.h"
#include "scene/drawables/draw_layer.h"
#include "scene/drawables/draw_list.h"
#include "support/fake_display_backend.h"
#include "support/fake_font_face.h"
#include "support/log_capture.h"
#include "support/scoped_pixel_library.h"
#include "ui/fonts/font.h"
#include "ui/gui/gui_root_window.h"
#include "ui/gui/gui_test_support.h"
#include "ui/widgets/ime_context.h"
#include "ui/widgets/text_edit.h"

namespace {

// One request as the answer hook received it, with the id of the thread that asked, so a test can
// check on which thread a box was raised.
struct ShownBox {
  plat::MessageBoxRequest request;
  uint32_t thread = 0;
};

// A framework application whose set-up a test shapes, with a game thread that acknowledges
// blocking waits.
class TestApp : public CFrameworkApp {
 public:
  ~TestApp() override {
    // The game thread calls into this object: end it (and what it might wait for) first.
    GetMainWindow().Destroy();
    // OnThreadEnd waits on this event with no time limit, so it is set before the worker is
    // stopped; otherwise a thread parked in its end would hold the destructor.
    release_end.Set();
    GetWorkerThread().Stop();
  }
  int SetUp() override {
    // The base set-up runs first, so the fields below override whatever it wrote for the same
    // environment slots and app-info values.
    CFrameworkApp::SetUp();
    environment_[kEnvThreadedMode] = threaded ? 1 : 0;
    info_.screen_width = screen_width;
    info_.screen_height = screen_height;
    info_.allowed_screen_modes = allowed_modes;
    environment_[kEnvDisplayCanvas] = display_canvas;
    // Zero, the default, names no slot, so no screen-saver setting is switched on; a non-zero
    // value is an environment index set to 1.
    if (screen_saver_setting != 0) environment_[screen_saver_setting] = 1;
    return 0;
  }
  int OnThreadStart() override {
    // Posted rather than sent from the game thread, so the window thread handles the close when it
    // next reads its queue.
    if (close_on_start) GetMainWindow().PostMessage(plat::WM_CLOSE, 0, 0);
    return start_result;
  }
  int OnThreadStep() override {
    // Only the first step begins a wait, with no window; what it returns is stored for the test,
    // which reads -5 until then.
    if (steps++ == 0) wait_on_worker = BeginBlockingWait(nullptr);
    if (poll_wheel) {
      // As the game's frame updates the devices and its scripts poll them afterwards.
      {
        // The devices update under the display lock as a game frame would; the wheel is read after
        // the lock is released, which is the read the deactivation test races against.
        CLockGuard display(GetDisplayLock());
        GetInputManager().Update();
      }
      if (GetInputManager().GetMouse()->GetWheel() != 0) ++wheels_seen;
    }
    uint8_t requested = kBlockingWaitRequested;
    // Only a flag that reads requested becomes acknowledged; any other value is left unchanged by
    // the compare-exchange, so a step never sets the flag on its own.
    GetBlockingWaitFlag().compare_exchange_strong(requested, kBlockingWaitAcknowledged);
    plat::SleepMilliseconds(1);
    return 0;
  }
  void OnThreadEnd() override {
    // Set before the wait so a test can tell that the thread has reached its end while it is still
    // parked on release_end.
    ended = true;
    release_end.Wait(CEvent::kInfinite);
  }
  void OnExitBegin(int code) override { exit_codes.push_back(code); }
  // Records whether the thread that starts a screen-mode switch already holds the display lock;
  // the start-up test checks it.
  void OnScreenModeChanging() override { display_locked_while_switching = GetDisplayLock().IsOwnedByCurrentThread(); }
  void SetMovieCover(uint8_t movie_playing, bool full_screen) {
    movie_playing_ = movie_playing;
    full_screen_ = full_screen;
  }
  CImageCanvasEx* DisplayCanvas() { return display_canvas_.get(); }
  // The program ends from here on, as the window's destruction or the end of the session ends it.
  void Quit(bool session_ends) {
    // The quit flag is set first and then the session flag, which decides in the fatal-error test
    // whether the box is shown or only logged.
    SetQuit();
    ending_session_ = session_ends;
  }

  bool threaded = false;
  uint16_t screen_width = 640;
  uint16_t screen_height = 480;
  uint8_t allowed_modes = 2;
  uint8_t display_canvas = 0;
  std::size_t screen_saver_setting = 0;
  int start_result = 0;
  bool close_on_start = false;
  bool poll_wheel = false;
  std::atomic<int> wheels_seen{0};
  std::atomic<int> steps{0};
  // -5 is the value no wait returns in these tests, marking that the first step has not yet stored
  // its result.
  std::atomic<int> wait_on_worker{-5};
  std::atomic<bool> ended{false};
  CEvent release_end;
  std::vector<int> exit_codes;
  bool display_locked_while_switching = false;
};

class FrameworkAppTest : public ::testing::Test {
 protected:
  // A test whose window closed leaves its WM_QUIT queued: the next test in the process would
  // read it as its own.
  void TearDown() override {
    plat::Message left;
    while (plat::PeekMessage(left, true)) {
    }
  }
  // Every request is recorded with the asking thread, and answer_ is returned; a test changes
  // answer_ before the box it means to answer, IDYES otherwise.
  int Answer(const plat::MessageBoxRequest& request) {
    shown_.push_back({request, plat::CurrentThreadId()});
    return answer_;
  }

  LogCapture log_;
  std::vector<ShownBox> shown_;
  int answer_ = plat::IDYES;
  // The hook lives as long as the fixture, so every box any app in the test raises comes here
  // instead of to the screen.
  plat::ScopedMessageBoxAnswers answers_{[this](const plat::MessageBoxRequest& request) { return Answer(request); }};
};

TEST_F(FrameworkAppTest, EachOfTheThreeSettingsHoldsTheScreenSaverOffUntilTheExit) {
  // Each of the three settings in turn, with a fresh app: the saver is held off from Initialize
  // until Exit; an app with none leaves it allowed.
  for (const std::size_t setting : {kEnvNoScreenSaver, kEnvNoPowerSaving, kEnvKeepAwake}) {
    TestApp app;
    app.screen_saver_setting = setting;
    ASSERT_EQ(app.Initialize(), 0);
    EXPECT_FALSE(plat::IsScreenSaverAllowed()) << setting;
    app.Exit(0);
    EXPECT_TRUE(plat::IsScreenSaverAllowed()) << setting;
  }
  TestApp plain;
  ASSERT_EQ(plain.Initialize(), 0);
  EXPECT_TRUE(plat::IsScreenSaverAllowed());
  plain.Exit(0);
}

TEST_F(FrameworkAppTest, AScreenSaverHeldOffBeforeTheStartStaysHeldOffAfterTheExit) {
  // The saver is already held off before the start; the exit must leave it as it found it, and the
  // last line allows it again for the tests that follow.
  ASSERT_TRUE(plat::AllowScreenSaver(false));
  TestApp app;
  app.screen_saver_setting = kEnvNoScreenSaver;
  ASSERT_EQ(app.Initialize(), 0);
  app.Exit(0);
  EXPECT_FALSE(plat::IsScreenSaverAllowed());
  plat::AllowScreenSaver(true);
}

TEST_F(FrameworkAppTest, InitializeOpensTheWindowInWindowMode) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  EXPECT_FALSE(app.IsThreaded());
  EXPECT_TRUE(app.GetMainWindow().IsWindow());
  EXPECT_EQ(app.GetWindowSettings()[kWinScreenMode], kScreenModeWindow);
  EXPECT_FALSE(app.IsImeOn());
  // The single-thread window handles moving and sizing and takes mouse input by messages, but has
  // no handler for kMsgThreadEnded.
  EXPECT_TRUE(app.GetMainWindow().HasHandler(plat::WM_ENTERSIZEMOVE));
  EXPECT_FALSE(app.GetMainWindow().HasHandler(kMsgThreadEnded));
  EXPECT_TRUE(app.GetMainWindow().HasHandler(plat::WM_LBUTTONDOWN));  // input by window messages
  app.Exit(0);
  EXPECT_FALSE(app.GetMainWindow().IsWindow());
  // Exit drains the queue up to and including the quit posted by the window's WM_DESTROY, so
  // nothing is left to peek.
  plat::Message left;  // drained up to the quit that the window's WM_DESTROY posted
  EXPECT_FALSE(plat::PeekMessage(left, false));
  EXPECT_TRUE(shown_.empty());
}

TEST_F(FrameworkAppTest, TheStartBuildsThePixelTablesAndSwitchesUnderTheDisplayLock) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // Both orders give 128, so the product table was built at start with 255 acting as one.
  EXPECT_EQ(g_PixelTables.product[255][128], 128);
  EXPECT_EQ(g_PixelTables.product[128][255], 128);
  EXPECT_TRUE(app.display_locked_while_switching);
  app.Exit(0);
}

TEST_F(FrameworkAppTest, TheWindowsInputMessagesReachTheDevicesWhileTheAppIsActive) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  CInputManager& input = app.GetInputManager();
  ASSERT_NE(input.GetKeyboard(), nullptr);
  ASSERT_NE(input.GetMouse(), nullptr);
  EXPECT_EQ(input.GetKeyboard()->GetType(), kInputMessages);
  CWindow& window = app.GetMainWindow();
  // Input reaches the devices only while the app is active, so activation comes first; the key and
  // button messages become readable only after Update.
  window.SendMessage(plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
  EXPECT_TRUE(input.IsActive());
  // The mouse reads nothing while the cursor is not over the screen.
  app.SetCursorPosClient(10, 10);
  EXPECT_EQ(app.GetTrackedCursor().x.load(), 10);
  // A y of 10000 lies far below the 480-high screen, so the tracked cursor reads outside; it is
  // moved back in before the clicks.
  app.SetCursorPosClient(10, 10000);
  EXPECT_TRUE(app.GetTrackedCursor().IsOutside());
  app.SetCursorPosClient(10, 10);
  window.SendMessage(plat::WM_KEYDOWN, plat::VK_RETURN, 1);
  window.SendMessage(plat::WM_RBUTTONDOWN, 0, 0);
  window.SendMessage(plat::WM_RBUTTONUP, 0, 0);
  // The wheel's delta travels in the high word of wparam; a negative WHEEL_DELTA reads as one turn
  // towards the player.
  window.SendMessage(plat::WM_MOUSEWHEEL, plat::MakeLong(0, static_cast<uint32_t>(-plat::WHEEL_DELTA)), 0);
  input.Update();
  // The keyboard device reports the Return key sent as VK_RETURN under the code 0x1C.
  EXPECT_TRUE(input.GetKeyboard()->IsPressed(0x1C));
  EXPECT_TRUE(input.GetMouse()->IsPressed(kMouseRight));
  EXPECT_TRUE(input.GetMouse()->IsDown(kMouseWheelTowards));
  // A system key-up also releases the key, so after the next Update Return no longer reads down.
  window.SendMessage(plat::WM_SYSKEYUP, plat::VK_RETURN, 0);
  input.Update();
  EXPECT_FALSE(input.GetKeyboard()->IsDown(0x1C));
  window.SendMessage(plat::WM_KEYDOWN, plat::VK_RETURN, 1);
  // Deactivation clears the devices at once: Return, pressed just before it, no longer reads down,
  // with no Update in between.
  window.SendMessage(plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
  EXPECT_FALSE(input.IsActive());
  EXPECT_FALSE(input.GetKeyboard()->IsDown(0x1C));
  app.Exit(0);
}

// The thread sanitizer watches the game thread's polls against the deactivation's clearing.
TEST_F(FrameworkAppTest, ADeactivationClearsTheDevicesWhileTheGameThreadPollsThem) {
  TestApp app;
  app.threaded = true;
  app.poll_wheel = true;
  ASSERT_EQ(app.Initialize(), 0);
  CWindow& window = app.GetMainWindow();
  // Each of twenty turns activates, turns the wheel once, waits until the game thread has seen
  // that turn's wheel, then deactivates while the thread may be polling again.
  for (int turn = 1; turn <= 20; ++turn) {
    window.SendMessage(plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
    window.SendMessage(plat::WM_MOUSEWHEEL, plat::MakeLong(0, plat::WHEEL_DELTA), 0);
    // Relaxed: the window thread learns nothing of the game's polls from this wait.
    while (app.wheels_seen.load(std::memory_order_relaxed) < turn) std::this_thread::yield();
    window.SendMessage(plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
  }
  // After the last deactivation the wheel reads zero: the clearing was not undone by a poll in
  // flight.
  EXPECT_EQ(app.GetInputManager().GetMouse()->GetWheel(), 0);
  // Lets the game thread leave OnThreadEnd so that Exit can end it.
  app.release_end.Set();
  app.Exit(0);
}

TEST_F(FrameworkAppTest, TheRootGuiWindowReadsAndMovesTheTrackedPointerOnTheGameScreen) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  CGuiRootWindow& root = GuiRootWindow();
  const int32_t width = app.GetAppInfo().screen_width;
  const int32_t height = app.GetAppInfo().screen_height;
  EXPECT_EQ(root.GetScreenWidth(), width);
  EXPECT_EQ(root.GetScreenHeight(), height);
  app.SetCursorPosClient(12, 34);
  int32_t x = 0;
  int32_t y = 0;
  root.GetMousePos(x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  // Parking puts the pointer on the last pixel of the game screen, (639, 479) for the 640 x 480
  // screen.
  root.ParkPointer();
  EXPECT_EQ(app.GetTrackedCursor().x.load(), width - 1);
  EXPECT_EQ(app.GetTrackedCursor().y.load(), height - 1);
  app.Exit(0);
}

// The point a game asks the pointer to (built-in 583) can lie at either end of the range: it
// stays there, on a window or a display wherever it stands on the desktop, and reads outside.
TEST_F(FrameworkAppTest, APointerPutAtTheEndsOfTheRangeStaysThereOnTheDesktop) {
  constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
  constexpr int32_t kGreatest = std::numeric_limits<int32_t>::max();
  // Each case asks for an int32 extreme, where adding the window's or display's offset on the
  // desktop would go past the range; the expected desktop point is the asked point itself.
  const struct {
    const char* name;
    plat::Point window;  // where the window or the display stands on the desktop
    bool full_screen;
    plat::Point asked;
  } cases[] = {
      {"window left and above the desktop's origin", {-100, -100}, false, {kLeast, kLeast}},
      {"window right and below it", {100, 100}, false, {kGreatest, kGreatest}},
      {"window moved to the end of the range", {kGreatest, kGreatest}, false, {kGreatest, kGreatest}},
      {"full screen on a display left and above it", {-1920, -1080}, true, {kLeast, kLeast}},
      {"full screen on a display right and below it", {1920, 1080}, true, {kGreatest, kGreatest}},
  };
  for (const auto& put : cases) {
    SCOPED_TRACE(put.name);
    TestApp app;
    ASSERT_EQ(app.Initialize(), 0);
    // Outside full screen the fake display sits at the origin and only the window moves; in full
    // screen the display itself takes the case's position.
    const plat::Point display = put.full_screen ? put.window : plat::Point{0, 0};
    FakeDisplayBackend backend({FakeDisplayBackend::Display("Display", display.x, display.y, 1920, 1080)});
    plat::ScopedDisplayBackend scoped(backend);
    if (put.full_screen) {
      CMonitorList monitors;
      // The mode list for 640 x 480 is built and display 0 selected before the switch, so full
      // screen covers the fake display.
      ASSERT_EQ(app.GetScreenManager().BuildDisplayModeList(&monitors, 640, 480, false), 0);
      ASSERT_EQ(app.GetScreenManager().SelectDisplay(false, 0, 0, 0, &monitors), 0u);
      ASSERT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
      // The fake display neither moves nor sizes the window: it is put where covering it puts it.
      app.GetMainWindow().GetPlatformWindow()->Move(put.window.x, put.window.y);
      app.GetMainWindow().GetPlatformWindow()->SetClientSize(1920, 1080);
    } else {
      app.GetMainWindow().GetPlatformWindow()->Move(put.window.x, put.window.y);
    }
    const plat::Point on_desktop = app.GameToScreen(put.asked);
    EXPECT_EQ(on_desktop.x, put.asked.x);
    EXPECT_EQ(on_desktop.y, put.asked.y);
    app.SetCursorPosClient(put.asked.x, put.asked.y);
    // Every asked point lies far outside the game screen, so the tracked cursor reads outside in
    // each case.
    EXPECT_TRUE(app.GetTrackedCursor().IsOutside());
    app.Exit(0);
  }
}

TEST_F(FrameworkAppTest, AFullScreenOnlyGameForgetsAStoredWindowMode) {
  TestApp app;
  app.allowed_modes = kFullScreenOnly;
  // A stored window mode is planted before Initialize; a full-screen-only game replaces it with
  // full screen, and without a box.
  app.GetWindowSettings()[kWinScreenMode] = kScreenModeWindow;
  EXPECT_EQ(app.Initialize(), 0);
  EXPECT_EQ(app.GetWindowSettings()[kWinScreenMode], kScreenModeFullScreen);
  EXPECT_TRUE(app.IsFullScreen());
  EXPECT_TRUE(shown_.empty());
  app.Exit(0);
}

TEST_F(FrameworkAppTest, PublishesItsDataFileLayerAndImageLoaderHostWhileItLives) {
  {
    TestApp app;
    // The globals are published when the app is built, before Initialize, and cleared again when
    // it is destroyed at the end of the block.
    EXPECT_NE(g_DataFiles, nullptr);
    ASSERT_NE(g_GllHost, nullptr);
    EXPECT_FALSE(g_GllHost->IsCacheOn()) << "the cache starts off";
  }
  EXPECT_EQ(g_GllHost, nullptr);
  EXPECT_EQ(g_DataFiles, nullptr);
}

TEST_F(FrameworkAppTest, DrawLayersAreMadeWhileTheAppLivesSoADisplayCanvasGetsItsLayer) {
  {
    TestApp app;
    EXPECT_NE(g_DrawLayerFactory, nullptr);
    // The canvas choice must be set before Initialize; the frame image then gets a draw layer that
    // draws its list onto its image, with tracking suspended.
    app.display_canvas = 2;
    ASSERT_EQ(app.Initialize(), 0);
    CImageCanvasBase* frame = app.GetScreenManager().GetFrameImage();
    ASSERT_NE(frame, nullptr);
    auto* layer = dynamic_cast<CDrawLayer*>(frame->GetLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetTarget(), frame->GetImage());
    EXPECT_EQ(layer->GetAttachedList(), frame->GetList());
    EXPECT_TRUE(frame->IsTrackingSuspended());
    app.Exit(0);
  }
  EXPECT_EQ(g_DrawLayerFactory, nullptr);
}

TEST_F(FrameworkAppTest, TheStartUpPublishesTheTextureObjectsDeviceAndTheCanvasesDibSwitch) {
  // The global is preset to the opposite of what each value should give, so the start-up must
  // write it: 0 gives 0, while 1 and 7 both give 1.
  for (const uint8_t byte : {uint8_t{0}, uint8_t{1}, uint8_t{7}}) {
    SCOPED_TRACE(static_cast<int>(byte));
    g_CanvasUseDibSection = byte == 0 ? 1 : 0;
    {
      TestApp app;
      app.GetEnvironment()[kEnvCanvasDibSection] = byte;
      ASSERT_EQ(app.Initialize(), 0);
      EXPECT_EQ(g_CanvasUseDibSection, byte != 0 ? 1 : 0);
      EXPECT_EQ(g_DrawObjectDevice, &app.GetScreenManager());
      app.Exit(0);
    }
    EXPECT_EQ(g_DrawObjectDevice, nullptr);
  }
  // Leaves the global at 1 for the tests that follow.
  g_CanvasUseDibSection = 1;
}

// Once the application is ending (WM_QUIT taken, or the window closed while the game thread
// ends), a box would hold the closing program open until someone clicks it: the log keeps each
// distinct one instead, once, in UTF-8, and a question answers no, as a script that asks again is told.
TEST_F(FrameworkAppTest, AnEndingApplicationLogsItsBoxesInsteadOfShowingThem) {
  // Two ways of ending: a quit taken by PumpMessages, which then returns 1, or a WM_CLOSE in
  // threaded mode while the game thread is ending.
  for (const bool closed_while_the_thread_ends : {false, true}) {
    SCOPED_TRACE(closed_while_the_thread_ends ? "closed while the game thread ends" : "quit");
    log_.Clear();
    TestApp app;
    app.threaded = closed_while_the_thread_ends;
    ASSERT_EQ(app.Initialize(), 0);
    if (closed_while_the_thread_ends) {
      app.GetMainWindow().SendMessage(plat::WM_CLOSE, 0, 0);
    } else {
      plat::MessageQueue::Instance().PostQuit(0);
      ASSERT_EQ(app.PumpMessages(true), 1);
    }
    app.ShowMessageBox(plat::Utf8ToSjis("VOVスクリプト「TITLE」のロードに失敗。"), kBoxStop);
    // The same question twice: with the stop box, the count of two not-shown lines shows that the
    // repeated question is logged only once, and each question still answers no.
    EXPECT_FALSE(app.AskYesNo(plat::Utf8ToSjis("終了しますか？"), kBoxQuestion));
    EXPECT_FALSE(app.AskYesNo(plat::Utf8ToSjis("終了しますか？"), kBoxQuestion));
    EXPECT_TRUE(shown_.empty());
    const std::vector<std::string>& lines = log_.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find(plat::kNotShownWhileEnding) != std::string::npos; }),
              2);
    // The logged text is UTF-8 though the box was given Shift-JIS by Utf8ToSjis, with the app's
    // caption in brackets and the not-shown note at the end.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "message box (KVX DX Application): VOVスクリプト「TITLE」のロードに失敗。 "
                        "[not shown: the application is ending]"),
              lines.end());
    app.release_end.Set();
    app.Exit(0);
  }
}

TEST_F(FrameworkAppTest, ADesktopTooSmallForAWindowOnlyGameEndsWithCodeFive) {
  TestApp app;
  // A width of 8000 does not fit the desktop; with window mode the only one allowed, Run ends with
  // 5 after a single system-modal information box, and Exit receives 5.
  app.screen_width = 8000;
  app.allowed_modes = kWindowModeOnly;
  EXPECT_EQ(app.Run("", 1), 5);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].request.text, plat::Utf8ToSjis("画面解像度を現在の設定より大きくして起動して下さい"));
  EXPECT_EQ(shown_[0].request.style,
            plat::MB_OK | plat::MB_ICONINFORMATION | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND);
  EXPECT_EQ(shown_[0].request.caption, "KVX DX Application");
  EXPECT_EQ(app.exit_codes, std::vector<int>{5});
  EXPECT_FALSE(app.GetMainWindow().IsWindow());
}

TEST_F(FrameworkAppTest, ATooLargeScreenWithBothModesOnlyUnchoosesWindowMode) {
  TestApp app;
  app.screen_width = 8000;
  // Only SetUp, no Initialize: CheckDesktop alone finds that the window does not fit, unsets the
  // stored window mode and still returns 0, since the default allowed modes leave full screen
  // open.
  app.SetUp();
  app.GetWindowSettings()[kWinScreenMode] = kScreenModeWindow;
  EXPECT_EQ(app.CheckDesktop(), 0);
  EXPECT_EQ(app.GetAppInfo().window_fits, 0);
  EXPECT_EQ(app.GetWindowSettings()[kWinScreenMode], kScreenModeNotChosen);
}

TEST_F(FrameworkAppTest, ASwitchToTheModeAlreadySetChangesNothingUnlessForced) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  ASSERT_EQ(app.GetWindowSettings()[kWinScreenMode], kScreenModeWindow);
  // A depth of 7 planted in the settings shows whether a switch ran: an unforced switch to the
  // current mode leaves it, a forced one rewrites it to 3 for the window, and full screen stores
  // 32.
  app.GetWindowSettings()[kWinColourDepth] = 7;
  EXPECT_EQ(app.ChangeScreenMode(kScreenModeWindow, 32, 0), 0);
  EXPECT_EQ(app.GetWindowSettings()[kWinColourDepth], 7);
  EXPECT_EQ(app.ChangeScreenMode(kScreenModeWindow, 32, 1), 0);
  EXPECT_EQ(app.GetWindowSettings()[kWinColourDepth], 3);  // forced: switched again
  EXPECT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
  EXPECT_EQ(app.GetWindowSettings()[kWinScreenMode], kScreenModeFullScreen);
  EXPECT_EQ(app.GetWindowSettings()[kWinColourDepth], 32);
  EXPECT_TRUE(app.IsFullScreen());
  app.Exit(0);
}

TEST_F(FrameworkAppTest, AFailedSwitchGivesItsCodePlusOneAndKeepsTheWindowMode) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  FakeDisplayBackend backend({FakeDisplayBackend::Display("Panel", 0, 0, 1920, 1080)});
  // The fake backend refuses full screen; the switch returns the failure's code plus one, 2 here,
  // after a single attempt, and the window keeps its framed style without WS_POPUP.
  backend.refuse_full_screen = true;
  {
    plat::ScopedDisplayBackend scoped(backend);
    EXPECT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 2);
  }
  EXPECT_EQ(backend.entered.size(), 1u);
  EXPECT_EQ(app.GetWindowSettings()[kWinScreenMode], kScreenModeWindow);
  EXPECT_FALSE(app.IsFullScreen());
  EXPECT_EQ(app.GetMainWindow().GetPlatformWindow()->Style() & plat::WS_POPUP, 0u);
  app.Exit(0);
}

TEST(FrameworkAppSystemKeys, TheFilterDropsTheKeysThatMustNotReachTheWindow) {
  using plat::WM_SYSKEYDOWN;
  using plat::WM_SYSKEYUP;
  // F10's key-up is dropped whatever the behaviour; Alt+Space and Alt's key-up are dropped only
  // when kBehaviourSystemKeys is not set, Escape's key-up only in full screen, and the plain
  // WM_KEYUP case passes.
  constexpr uint8_t kKeysOn = kBehaviourSystemKeys;
  constexpr uint8_t kKeysOff = kBehaviourMaximizeBox;
  struct Case {
    uint32_t message;
    uint32_t key;
    uint8_t behaviour;
    bool full_screen;
    bool dropped;
  };
  const Case cases[] = {
      {WM_SYSKEYUP, plat::VK_F10, kKeysOn, false, true},     // F10's key-up, always
      {WM_SYSKEYDOWN, plat::VK_F10, kKeysOn, false, false},
      {WM_SYSKEYDOWN, plat::VK_F4, kKeysOff, false, false},  // Alt+F4 still closes
      {WM_SYSKEYDOWN, plat::VK_MENU, kKeysOff, false, false},
      {WM_SYSKEYDOWN, plat::VK_F10, kKeysOff, true, false},
      {WM_SYSKEYDOWN, plat::VK_SPACE, kKeysOff, false, true},  // Alt+Space: no window menu
      {WM_SYSKEYDOWN, plat::VK_SPACE, kKeysOn, false, false},
      {WM_SYSKEYUP, plat::VK_MENU, kKeysOff, false, true},
      {WM_SYSKEYUP, plat::VK_MENU, 0x01, false, false},  // one bit of the two is enough
      {WM_SYSKEYUP, plat::VK_ESCAPE, kKeysOn, true, true},
      {WM_SYSKEYUP, plat::VK_ESCAPE, kKeysOn, false, false},
      {plat::WM_KEYUP, plat::VK_F10, kKeysOff, true, false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(CFrameworkApp::IsDroppedSystemKey(each.message, each.key, each.behaviour, each.full_screen), each.dropped)
        << std::hex << each.message << " key " << each.key << " behaviour " << int{each.behaviour}
        << (each.full_screen ? " full screen" : " window");
  }
}

TEST(FrameworkAppSystemKeys, TheKeyboardHookSwallowsTheKeysThatWouldLeaveTheGame) {
  // The context bit in lparam marks Alt held, while Ctrl is a separate argument; keys that switch
  // away from the game are swallowed, Alt+F4, plain Escape, Ctrl+Tab and a character message are
  // not.
  constexpr int32_t kAlt = static_cast<int32_t>(plat::kKeyContextBit);
  struct Case {
    uint32_t message;
    uint32_t key;
    int32_t lparam;
    bool control;
    bool swallowed;
  };
  const Case cases[] = {
      {plat::WM_KEYDOWN, plat::VK_ESCAPE, 0, true, true},  // Ctrl+Esc
      {plat::WM_KEYUP, plat::VK_ESCAPE, 0, true, true},
      {plat::WM_KEYDOWN, plat::VK_ESCAPE, 0, false, false},
      {plat::WM_SYSKEYDOWN, plat::VK_ESCAPE, kAlt, false, true},  // Alt+Esc
      {plat::WM_SYSKEYDOWN, plat::VK_TAB, kAlt, false, true},     // Alt+Tab
      {plat::WM_KEYDOWN, plat::VK_TAB, 0, true, false},
      {plat::WM_KEYDOWN, plat::VK_LWIN, 0, false, true},
      {plat::WM_KEYUP, plat::VK_RWIN, 0, false, true},
      {plat::WM_SYSKEYDOWN, plat::VK_F4, kAlt, false, false},  // Alt+F4 still closes
      {plat::WM_CHAR, plat::VK_ESCAPE, 0, true, false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(CFrameworkApp::IsSwallowedByKeyboardHook(each.message, each.key, each.lparam, each.control),
              each.swallowed)
        << std::hex << each.message << " key " << each.key << (each.control ? " with Ctrl" : "");
  }
}

TEST_F(FrameworkAppTest, TheKeyboardHookLivesFromFullScreenToTheSwitchBackAndFiltersKeys) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // Behaviour 0 first: in a window the Windows key is left to the desktop, full screen installs
  // the hook that swallows it, and the switch back removes the hook.
  app.SetWindowBehaviour(0);
  plat::Message windows_key;
  windows_key.window = app.GetMainWindow().GetHandle();
  windows_key.message = plat::WM_KEYDOWN;
  windows_key.wparam = plat::VK_LWIN;
  EXPECT_FALSE(app.PreTranslateMessage(windows_key));  // a window leaves it to the desktop
  ASSERT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
  EXPECT_TRUE(app.HasKeyboardHook());
  EXPECT_TRUE(app.PreTranslateMessage(windows_key));
  ASSERT_EQ(app.ChangeScreenMode(kScreenModeWindow, 32, 0), 0);
  EXPECT_FALSE(app.HasKeyboardHook());
  // The system keys left to the desktop with a framed menu window: no hook.
  app.SetWindowBehaviour(kBehaviourSystemKeys);
  // With system keys allowed and a menu in full screen, the switch to full screen installs no
  // hook.
  app.GetAppInfo().menu_in_fullscreen = 1;
  ASSERT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
  EXPECT_FALSE(app.HasKeyboardHook());
  app.Exit(0);
}

TEST_F(FrameworkAppTest, DeactivatingAFullScreenGameMinimizesItOnlyWithTheSettingAndActivatingRestores) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  ASSERT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
  CMainWindow& window = app.GetMainWindow();
  // With the setting off, deactivation only marks the app inactive; with it on, a restore is left
  // pending, 2 for a scaled full screen and 1 otherwise, and the next activation takes it up
  // without a fatal error.
  app.GetEnvironment()[kEnvMinimizeOnDeactivation] = 0;
  window.SendMessage(plat::WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(app.IsActive());
  EXPECT_EQ(app.GetPendingModeRestore(), 0);
  app.GetEnvironment()[kEnvMinimizeOnDeactivation] = 1;
  window.SendMessage(plat::WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(app.GetPendingModeRestore(), app.GetScreenManager().IsFullScreenScaling() ? 2 : 1);
  // The next activation takes the pending restore up.
  window.SendMessage(plat::WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(app.IsActive());
  EXPECT_EQ(app.GetPendingModeRestore(), 0);
  EXPECT_EQ(app.GetFatalError(), 0);
  app.Exit(0);
}

TEST_F(FrameworkAppTest, AnOpeningCandidateListIsPlacedOverTheTextInputArea) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // The area the app sets is where the window places the candidate list once the input method
  // opens it, passed through unchanged: 10, 20, 110, 40.
  app.SetTextInputArea(plat::Rect{10, 20, 110, 40});
  app.GetMainWindow().SendMessage(plat::WM_IME_NOTIFY, plat::IMN_OPENCANDIDATE, 0);
  const plat::Rect placed = app.GetMainWindow().GetPlatformWindow()->TextInputArea();
  EXPECT_EQ(placed.left, 10);
  EXPECT_EQ(placed.top, 20);
  EXPECT_EQ(placed.right, 110);
  EXPECT_EQ(placed.bottom, 40);
  app.Exit(0);
}

TEST_F(FrameworkAppTest, AltPlusF4ClosesTheWindowWithTheSystemKeysBlocked) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // The maximize-box behaviour alone blocks the system keys, yet Alt+F4 is not filtered and, sent
  // to the window, destroys it; Exit still runs after that.
  app.SetWindowBehaviour(kBehaviourMaximizeBox);
  plat::Message key{};
  key.window = app.GetMainWindow().GetHandle();
  key.message = plat::WM_SYSKEYDOWN;
  key.wparam = plat::VK_F4;
  key.lparam = static_cast<int32_t>(plat::kKeyContextBit);
  EXPECT_FALSE(app.PreTranslateMessage(key));
  app.GetMainWindow().SendMessage(key.message, key.wparam, key.lparam);
  EXPECT_FALSE(app.GetMainWindow().IsWindow());
  app.Exit(0);
}

class MenuKeyApp : public TestApp {
 public:
  // Counts openings instead of showing a menu window, so the test sees how often the menu would
  // have opened.
  int ShowMenuWindow() override {
    ++shown;
    return 0;
  }
  int shown = 0;
};

TEST_F(FrameworkAppTest, AnAltReleasedWithin250MsOfTheMenuClosingDoesNotOpenItAgain) {
  ScopedFakeClock clock;
  MenuKeyApp app;
  app.allowed_modes = kFullScreenOnly;
  ASSERT_EQ(app.Initialize(), 0);
  ASSERT_TRUE(app.IsFullScreen());
  // A menu id gives the full-screen, active app a menu for Alt to open.
  app.GetAppInfo().menu_id = 101;
  CWindow& window = app.GetMainWindow();
  window.SendMessage(plat::WM_ACTIVATEAPP, 1, 0);
  // The clock is set so the 250 ms bound is measured from a known time: the menu closes at 10000,
  // Alt's key-up at 10250 is ignored, F10's at 10251 opens it again.
  clock.SetMilliseconds(10'000);
  window.SendMessage(plat::WM_SYSKEYUP, plat::VK_MENU, 0);
  EXPECT_EQ(app.shown, 1);
  EXPECT_TRUE(app.IsMenuWindowOpen());
  EXPECT_TRUE(app.IsMenuOpen());
  window.SendMessage(plat::WM_SYSKEYUP, plat::VK_MENU, 0);  // the menu is open: nothing more
  EXPECT_EQ(app.shown, 1);
  // The Alt that closed the menu comes up 250 ms later: the menu stays closed.
  window.SendMessage(plat::WM_EXITMENULOOP, 0, 0);
  EXPECT_FALSE(app.IsMenuWindowOpen());
  EXPECT_FALSE(app.IsMenuOpen());
  clock.Advance(250);
  window.SendMessage(plat::WM_SYSKEYUP, plat::VK_MENU, 0);
  EXPECT_EQ(app.shown, 1);
  clock.Advance(1);
  window.SendMessage(plat::WM_SYSKEYUP, plat::VK_F10, 0);
  EXPECT_EQ(app.shown, 2);
  app.Exit(0);
}

class TextField : public gui_test::LoggingElement {
 public:
  TextField() : LoggingElement("text field", log_) {}
  // Appends exactly length bytes, so text without a terminator and multibyte characters arrive
  // whole; returning true takes the input.
  bool OnChar(const char* text, int32_t length) override {
    typed.append(text, static_cast<std::size_t>(length));
    return true;
  }
  std::string typed;

 private:
  std::vector<std::string> log_;
};

TEST_F(FrameworkAppTest, ABoundWindowSwitchesTheImeOnAndCollectsWhatIsTyped) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  TextField field;
  CWindow& window = app.GetMainWindow();
  // With no window bound, WM_CHAR is not collected and SendImeMessage fails.
  window.SendMessage(plat::WM_CHAR, 'z', 0);  // nothing is bound: not collected
  EXPECT_FALSE(app.SendImeMessage(1));
  ASSERT_EQ(app.SetImeWindow(true), 0);
  // Posted: the window's thread switches the input method once it reads its messages.
  app.PumpMessages(true);
  EXPECT_TRUE(app.IsImeOn());
  // The input-method character arrives as its two bytes, 0x82 first, then the plain 'a'; delivery
  // hands the field all three bytes in order.
  window.SendMessage(plat::WM_IME_CHAR, 0x82A0, 0);
  window.SendMessage(plat::WM_CHAR, 'a', 0);
  EXPECT_TRUE(app.DeliverTextInput(field));
  EXPECT_EQ(field.typed, "\x82\xA0" "a");
  EXPECT_TRUE(app.SendImeMessage(0));
  ASSERT_EQ(app.SetImeWindow(false), 0);
  app.PumpMessages(true);
  EXPECT_FALSE(app.IsImeOn());
  app.Exit(0);
}

// The application's input-method context as a text field uses it: the focus binds the main
// window, whose typing reaches the field, and the candidate list opens over the field.
TEST_F(FrameworkAppTest, AFocusedTextFieldTakesTheMainWindowsTypingAndTheCandidateList) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // The context exists once the app is initialized; a field created with it binds the main window
  // when it takes the focus.
  ASSERT_NE(g_ImeContext, nullptr);
  ScopedPixelLibrary pixels;
  CDrawList list;
  CFont font{FakeFontFace::Factory(std::make_shared<FakeFontFaceLog>())};
  ASSERT_EQ(font.SetFont(20, 0, 0, "face"), 0U);
  CTextEdit field;
  ASSERT_EQ(field.CreateSingleLine(&list, 1, nullptr, g_ImeContext, &font, 120, "", 50, 60, 2, false, 1), 0U);
  gui_test::TestWindow owner;
  ASSERT_EQ(owner.AddChild(&field, -1), 0U);
  ASSERT_EQ(owner.SetFocusTo(&field), 0);
  // The binding is posted, so the input method reads on only after a pump.
  app.PumpMessages(true);
  EXPECT_TRUE(app.IsImeOn());
  CWindow& window = app.GetMainWindow();
  window.SendMessage(plat::WM_IME_CHAR, 0x82A0, 0);
  window.SendMessage(plat::WM_CHAR, 'a', 0);
  EXPECT_TRUE(app.DeliverTextInput(field));
  EXPECT_EQ(field.GetEditText(), "\x82\xA0" "a");
  window.SendMessage(plat::WM_IME_NOTIFY, plat::IMN_OPENCANDIDATE, 0);
  const plat::Rect placed = window.GetPlatformWindow()->TextInputArea();
  // The candidate area is the field's rectangle: x from 50 to 170, that is 50 plus the width of
  // 120, and y from 60 to 60 plus the field's height.
  EXPECT_EQ(placed.left, 50);
  EXPECT_EQ(placed.top, 60);
  EXPECT_EQ(placed.right, 170);
  EXPECT_EQ(placed.bottom, 60 + field.GetHeight());
  // Each move straight to the other field unbinds and binds again before the window reads either.
  CTextEdit second;
  ASSERT_EQ(second.CreateSingleLine(&list, 1, nullptr, g_ImeContext, &font, 120, "", 50, 100, 2, false, 1), 0U);
  ASSERT_EQ(owner.AddChild(&second, -1), 0U);
  // Focus goes to the second field and back; after each move one 'b' typed reaches the field
  // focused then, so the second holds "b" and the first gains one.
  for (CTextEdit* focused : {&second, &field}) {
    ASSERT_EQ(owner.SetFocusTo(focused), 0);
    app.PumpMessages(true);
    EXPECT_TRUE(app.IsImeOn());
    window.SendMessage(plat::WM_CHAR, 'b', 0);
    EXPECT_TRUE(app.DeliverTextInput(*focused));
  }
  EXPECT_EQ(second.GetEditText(), "b");
  EXPECT_EQ(field.GetEditText(), "\x82\xA0" "ab");
  // Taking the focus away unbinds after a pump: the input method is off and a character is no
  // longer collected for delivery.
  owner.SetFocusTo(nullptr);
  app.PumpMessages(true);
  EXPECT_FALSE(app.IsImeOn());
  window.SendMessage(plat::WM_CHAR, 'b', 0);  // unbound: no longer collected
  EXPECT_FALSE(app.DeliverTextInput(field));
  app.Exit(0);
}

// A script may put a text field at the end of the range: its area, and the candidate list's over
// it, reach to that end.
TEST_F(FrameworkAppTest, ATextFieldAtTheEndOfTheRangeReachesTheCandidateListToIt) {
  constexpr int32_t kGreatest = std::numeric_limits<int32_t>::max();
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  app.GetMainWindow().GetPlatformWindow()->Move(0, 0);
  ScopedPixelLibrary pixels;
  CDrawList list;
  CFont font{FakeFontFace::Factory(std::make_shared<FakeFontFaceLog>())};
  ASSERT_EQ(font.SetFont(20, 0, 0, "face"), 0U);
  CTextEdit field;
  // The field sits 10 and 20 short of the int32 maximum, so its 120 width reaches past the range;
  // the expected area stops at the maximum on the right and at the bottom, and the second pass
  // moves it to 5 short.
  ASSERT_EQ(field.CreateSingleLine(&list, 1, nullptr, g_ImeContext, &font, 120, "", kGreatest - 10, kGreatest - 20, 2,
                                   false, 1),
            0U);
  gui_test::TestWindow owner;
  ASSERT_EQ(owner.AddChild(&field, -1), 0U);
  ASSERT_EQ(owner.SetFocusTo(&field), 0);
  CWindow& window = app.GetMainWindow();
  for (const int32_t left : {kGreatest - 10, kGreatest - 5}) {
    SCOPED_TRACE(left);
    if (left != kGreatest - 10) field.SetPosition(left, kGreatest - 20);
    window.SendMessage(plat::WM_IME_NOTIFY, plat::IMN_OPENCANDIDATE, 0);
    const plat::Rect placed = window.GetPlatformWindow()->TextInputArea();
    EXPECT_EQ(placed.left, left);
    EXPECT_EQ(placed.top, kGreatest - 20);
    EXPECT_EQ(placed.right, kGreatest);
    EXPECT_EQ(placed.bottom, kGreatest);
  }
  owner.SetFocusTo(nullptr);
  app.Exit(0);
}

TEST_F(FrameworkAppTest, MessageBoxesTakeTheKindsButtonsOwnersAndCaptions) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // Three boxes: an exclamation box owned by the main window with its own caption; a question with
  // the app's caption, answered no; an OK/Cancel stop box owned by the desktop, which becomes
  // system-modal and comes to the foreground, answered OK.
  app.ShowMessageBox("text", kBoxExclamation, 0, "title");
  answer_ = plat::IDNO;
  EXPECT_FALSE(app.AskYesNo("q", kBoxQuestion));
  answer_ = plat::IDOK;
  EXPECT_TRUE(app.AskOkCancel("q", kBoxStop, plat::kDesktopWindow));
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0].request.style, plat::MB_OK | plat::MB_ICONEXCLAMATION);
  EXPECT_EQ(shown_[0].request.owner, app.GetMainWindow().GetHandle());
  EXPECT_EQ(shown_[0].request.caption, "title");
  EXPECT_EQ(shown_[1].request.style, plat::MB_YESNO | plat::MB_ICONQUESTION);
  EXPECT_EQ(shown_[1].request.caption, "KVX DX Application");
  EXPECT_EQ(shown_[2].request.style,
            plat::MB_OKCANCEL | plat::MB_ICONSTOP | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND);
  // No box leaves the app modal once it is answered.
  EXPECT_FALSE(app.IsModal());
  app.Exit(0);
}

TEST_F(FrameworkAppTest, AMessageBoxRequestFromAnotherThreadIsShownOnTheMainThread) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  std::atomic<int> result{-1};
  // From another thread the request waits for the main thread, which pumps until the result leaves
  // -1; a yes answer gives 1, and the box is raised on the main thread.
  std::thread game([&] { result = app.RequestMessageBox(kBoxYesNo, "really?", kBoxQuestion); });
  while (result.load() == -1) app.PumpMessages(true);
  game.join();
  EXPECT_EQ(result.load(), 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].thread, plat::CurrentThreadId());
  EXPECT_EQ(shown_[0].request.style, plat::MB_YESNO | plat::MB_ICONQUESTION);

  // From the main thread the request is served at once.
  answer_ = plat::IDCANCEL;
  // On the main thread the answer comes at once: cancel gives 0 for OK/Cancel, a plain box gives
  // 1, and after Exit, with no main window, a request gives 0.
  EXPECT_EQ(app.RequestMessageBox(kBoxOkCancel, "ok?", kBoxQuestion, "t"), 0);
  EXPECT_EQ(app.RequestMessageBox(kBoxPlain, "note", kBoxInformation), 1);
  EXPECT_EQ(shown_.size(), 3u);
  app.Exit(0);
  EXPECT_EQ(app.RequestMessageBox(kBoxPlain, "late", kBoxInformation), 0);  // no main window
}

// The window thread answering a request late, as a player answers a box: it holds the clock.
struct LateAnswer {
  // The handler holds the fake clock for 400 ms, as a player slow to answer a box would.
  static constexpr uint32_t kMessage = 0x9F00;
  static constexpr uint32_t kMilliseconds = 400;
  FakeClock& clock;
  int Answer(MessageBlock& /*block*/) {
    clock.Hold(kMilliseconds);
    return 0;
  }
};

// After the end, a script's wait for the window thread to answer it is its own run, however long
// the window thread took: a script that asks a refused box again is stopped by its own bound.
TEST_F(FrameworkAppTest, AfterTheEndAScriptsWaitForTheWindowThreadIsItsOwnRun) {
  ScopedFakeClock clock;
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  LateAnswer late{clock};
  app.GetMainWindow().AddHandler(LateAnswer::kMessage, std::make_unique<CMessageHandler>(&late, &LateAnswer::Answer));
  // Once the end is noted, the game thread starts a run, sends the message and reads its run
  // after; the run's own time counts at least the 400 ms the window thread held.
  ApplicationEnd::Note();
  std::atomic<bool> answered{false};
  std::optional<ApplicationEnd::RunOn> run_on;
  std::thread game([&] {
    ApplicationEnd::ScriptRunOn();
    app.SendFromGameThread(LateAnswer::kMessage, 0, 0);
    run_on = ApplicationEnd::ScriptRunOn();
    answered = true;
  });
  while (!answered) app.PumpMessages(true);
  game.join();
  ApplicationEnd::Forget();
  ASSERT_TRUE(run_on.has_value());
  EXPECT_GE(run_on->own_milliseconds, LateAnswer::kMilliseconds);
  app.Exit(0);
}

TEST_F(FrameworkAppTest, BlockingWaitsParkTheGameThreadAndEveryFailureEndsTheWait) {
  TestApp app;
  app.threaded = true;
  ASSERT_EQ(app.Initialize(), 0);
  ASSERT_TRUE(app.IsThreaded());
  plat::WindowId window = app.GetMainWindow().GetHandle();
  auto& queue = plat::MessageQueue::Instance();

  // In threaded mode the wait sets the flag, which the game thread acknowledges on its next step,
  // and disables the window; ending the wait clears the flag and enables it again.
  EXPECT_EQ(app.BeginBlockingWait(&window), 0);
  EXPECT_EQ(app.GetBlockingWaitFlag().load(), kBlockingWaitAcknowledged);
  EXPECT_FALSE(queue.IsWindowEnabled(window));
  EXPECT_EQ(app.EndBlockingWait(&window), 0);
  EXPECT_EQ(app.GetBlockingWaitFlag().load(), 0);
  EXPECT_TRUE(queue.IsWindowEnabled(window));

  // A stop request: the wait gives up, and no longer leaves the flag or the disabled window behind.
  app.GetWorkerThread().RequestStop();
  // A stop request makes the wait give -2; WM_QUIT gives -1 and clears the handle; each leaves the
  // flag at 0 and the window enabled.
  EXPECT_EQ(app.BeginBlockingWait(&window), -2);
  EXPECT_EQ(app.GetBlockingWaitFlag().load(), 0);
  EXPECT_TRUE(queue.IsWindowEnabled(window));

  // WM_QUIT: likewise, and the handle is cleared.
  queue.PostQuit(0);
  EXPECT_EQ(app.BeginBlockingWait(&window), -1);
  EXPECT_EQ(window, 0u);
  EXPECT_EQ(app.GetBlockingWaitFlag().load(), 0);
  EXPECT_TRUE(queue.IsWindowEnabled(app.GetMainWindow().GetHandle()));
  // Taking the quit set the quit flag, so each later wait returns -1 at once.
  EXPECT_TRUE(app.HasQuit());
  // With the quit flag set a later wait ends at once.
  plat::WindowId again = app.GetMainWindow().GetHandle();
  EXPECT_EQ(app.BeginBlockingWait(&again), -1);

  app.release_end.Set();  // Exit ends the game thread first
  app.Exit(0);
  EXPECT_FALSE(app.GetWorkerThread().IsRunning());
}

TEST_F(FrameworkAppTest, BlockingWaitsOnTheWorkerOrWithoutTheThreadedModeReturnAtOnce) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // Without threaded mode a wait returns 0 and leaves the flag untouched; the threaded app's own
  // first step waits with no window and gets 1.
  EXPECT_EQ(app.BeginBlockingWait(nullptr), 0);
  EXPECT_EQ(app.GetBlockingWaitFlag().load(), 0);
  app.Exit(0);

  TestApp threaded;
  threaded.threaded = true;
  ASSERT_EQ(threaded.Initialize(), 0);
  // The first step stores what its wait gave; -5 until then.
  while (threaded.wait_on_worker.load() == -5) std::this_thread::yield();
  EXPECT_EQ(threaded.wait_on_worker.load(), 1);
  threaded.release_end.Set();
  threaded.Exit(0);
}

TEST_F(FrameworkAppTest, AFailedStartHookSkipsStepsAndEndButStillClosesTheWindow) {
  TestApp app;
  app.threaded = true;
  // A start hook giving 1 runs no step and no OnThreadEnd, yet Run still returns 0, Exit gets 0
  // and the window is closed.
  app.start_result = 1;
  EXPECT_EQ(app.Run("", 1), 0);
  EXPECT_EQ(app.steps.load(), 0);
  EXPECT_FALSE(app.ended.load());
  EXPECT_FALSE(app.GetMainWindow().IsWindow());
  EXPECT_EQ(app.exit_codes, std::vector<int>{0});
}

TEST_F(FrameworkAppTest, ACloseInThreadedModeStopsTheWorkerWhichClosesTheWindow) {
  TestApp app;
  app.threaded = true;
  app.close_on_start = true;
  // Set before Run, so OnThreadEnd returns at once once the posted close ends the worker.
  app.release_end.Set();
  EXPECT_EQ(app.Run("", 1), 0);
  EXPECT_TRUE(app.ended.load());
  EXPECT_FALSE(app.GetMainWindow().IsWindow());
  EXPECT_EQ(app.exit_codes, std::vector<int>{0});
}

// The exit waits for the game thread's end in real time: the program's clock moving past the
// bound meanwhile (a test's, which the exit's own sleeps move too) leaves no thread behind.
TEST_F(FrameworkAppTest, TheExitWaitsForTheGameThreadsEndInRealTime) {
  ScopedFakeClock clock;
  TestApp app;
  app.threaded = true;
  ASSERT_EQ(app.Initialize(), 0);
  std::atomic<bool> exited{false};
  // The helper waits until the game thread has reached its end, moves the fake clock past the
  // bound, then holds the release back 100 ms of real time; Exit must still wait for the real end.
  std::thread ending([&] {
    while (!app.ended && !exited) std::this_thread::yield();
    clock.Advance(kGameThreadEndBoundMs + 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    app.release_end.Set();
  });
  app.Exit(0);
  exited = true;
  ending.join();
  EXPECT_TRUE(app.ended.load());
  EXPECT_FALSE(app.GameThreadLeftBehind());
}

// The fatal error's box waits for the player at the program's end, also once the program is
// ending (the window's destruction sets the quit flag before the exit); at the end of the
// session, which nothing may hold up, the log keeps it.
TEST_F(FrameworkAppTest, ExitReportsTheFatalErrorByte) {
  const std::string text = "予期せぬエラーが発生したため、強制終了しました。ErrorCode：2";
  struct Case {
    bool quit;
    bool session_ends;
  };
  // Three cases: a normal exit, an exit with the quit flag set, and one at the end of the session;
  // only the last logs the box instead of showing it.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.quit << c.session_ends);
    shown_.clear();
    TestApp app;
    ASSERT_EQ(app.Initialize(), 0);
    app.SetFatalError(kFatalModeSwitchFailed);
    if (c.quit) app.Quit(c.session_ends);
    app.Exit(0);
    if (c.session_ends) {
      EXPECT_TRUE(shown_.empty());
      EXPECT_EQ(log_.Last(), "message box (" + std::string(app.GetTitle()) + "): " + text + " [" +
                                 std::string(plat::kNotShownWhileEnding) + "]");
      continue;
    }
    ASSERT_EQ(shown_.size(), 1u) << log_.Last();
    EXPECT_EQ(shown_[0].request.text, plat::Utf8ToSjis(text));
    EXPECT_EQ(shown_[0].request.style & plat::kMessageBoxIconMask, plat::MB_ICONSTOP);
  }
}

TEST_F(FrameworkAppTest, PaintRepaintsFromTheScreenOnlyUnderItsConditions) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // A repaint from the screen is needed while modal in single-thread mode or while paused and
  // inactive; activation ends the second.
  EXPECT_FALSE(app.NeedsRepaintFromScreen());
  app.EnterModal();
  EXPECT_TRUE(app.NeedsRepaintFromScreen());  // drawing is not allowed in single-thread mode
  app.LeaveModal();
  EXPECT_FALSE(app.NeedsRepaintFromScreen());
  app.GetWindowSettings()[kWinPauseWhileInactive] = 1;
  EXPECT_TRUE(app.NeedsRepaintFromScreen());  // inactive and paused
  app.GetMainWindow().SendMessage(plat::WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(app.IsActive());
  EXPECT_FALSE(app.NeedsRepaintFromScreen());
  app.Exit(0);
}

TEST_F(FrameworkAppTest, APlayingMovieKeepsTheRepaintAwayOnlyWhenItCoversAFullScreen) {
  const struct {
    uint8_t display_canvas;
    bool modal;
    uint8_t movie_playing;
    bool full_screen;
    bool repaints;
  } cases[] = {
      {0, false, 0, false, false}, {0, true, 0, false, true},  {0, true, 2, false, true},
      {0, true, 2, true, false},   {0, true, 1, true, false},  {1, false, 0, false, true},
      {1, false, 2, false, true},  {1, false, 2, true, true},  // a canvas without a primary surface
  };
  // Without a display canvas a modal app repaints unless a movie, of either value, covers a full
  // screen; with a display canvas it repaints in every case, modal or not.
  for (const auto& entry : cases) {
    TestApp app;
    app.display_canvas = entry.display_canvas;
    ASSERT_EQ(app.Initialize(), 0);
    ASSERT_EQ(app.DisplayCanvas() != nullptr, entry.display_canvas != 0);
    if (entry.modal) app.EnterModal();
    app.SetMovieCover(entry.movie_playing, entry.full_screen);
    EXPECT_EQ(app.NeedsRepaintFromScreen(), entry.repaints)
        << int{entry.display_canvas} << entry.modal << int{entry.movie_playing} << entry.full_screen;
    if (entry.modal) app.LeaveModal();
    app.SetMovieCover(0, false);
    app.Exit(0);
  }
}

TEST_F(FrameworkAppTest, PaintCopiesTheDisplayCanvasIntoTheWindow) {
  TestApp app;
  app.display_canvas = 1;
  ASSERT_EQ(app.Initialize(), 0);
  plat::DeviceContext* canvas_dc = app.DisplayCanvas()->GetImage()->GetDC();
  ASSERT_NE(canvas_dc, nullptr);
  // The canvas is filled with one colour; WM_PAINT copies it through the presenter, and the centre
  // pixel, (320, 240), read back must show it.
  ASSERT_TRUE(plat::FillRect(*canvas_dc, plat::Rect{0, 0, 640, 480}, 0x2040C0));
  plat::ScreenPresenter* presenter = plat::ScreenPresenter::ForWindow(app.GetMainWindow().GetHandle());
  ASSERT_NE(presenter, nullptr);
  app.GetMainWindow().SendMessage(plat::WM_PAINT, 0, 0);
  std::vector<uint32_t> shown;
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_TRUE(presenter->ReadBack(shown, width, height));
  ASSERT_EQ(shown.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
  ASSERT_GT(width, 320);
  ASSERT_GT(height, 240);
  EXPECT_EQ(shown[static_cast<size_t>(240 * width + 320)] & 0xFFFFFF, 0x2040C0u) << "the canvas was repainted";
  app.Exit(0);
}

TEST_F(FrameworkAppTest, PaintBlacksTheBarsOfAScaledFullScreenInsideThePaintRectangle) {
  TestApp app;
  app.display_canvas = 1;
  ASSERT_EQ(app.Initialize(), 0);
  FakeDisplayBackend backend({FakeDisplayBackend::Display("Panel", 0, 0, 1920, 1080)});
  plat::ScopedDisplayBackend scoped(backend);
  CScreenManager& screen = app.GetScreenManager();
  CMonitorList monitors;
  ASSERT_EQ(screen.BuildDisplayModeList(&monitors, 640, 480, true), 0);
  ASSERT_EQ(screen.SelectDisplay(false, 0, 1, 0, &monitors), 0u);
  // The set-up must end in a scaled full screen with two bars, each more than 2 pixels wide, or
  // the test stops.
  ASSERT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
  ASSERT_TRUE(screen.IsFullScreenScaling());
  ASSERT_TRUE(screen.HasBars());
  const plat::Rect left_bar = screen.GetBar1();
  const plat::Rect right_bar = screen.GetBar2();
  ASSERT_GT(left_bar.right, 2);
  ASSERT_GT(right_bar.right, right_bar.left + 2);

  plat::BitmapInfo info;
  // A top-down 32-bit 1920 x 1080 bitmap (negative height), filled white, receives the paint so
  // untouched pixels stay visible.
  info.header = plat::BitmapInfoHeader{1920, -1080, 32, plat::BI_RGB};
  std::unique_ptr<plat::DibSection> bitmap = plat::DibSection::Create(info);
  ASSERT_NE(bitmap, nullptr);
  std::unique_ptr<plat::DeviceContext> dc = plat::DeviceContext::CreateMemory();
  dc->SelectObject(bitmap.get());
  ASSERT_TRUE(plat::FillRect(*dc, plat::Rect{0, 0, 1920, 1080}, 0xFFFFFF));
  // The paint rectangle takes the upper half of the output.
  app.PaintFromScreen(*dc, plat::Rect{0, 0, 1920, 540});
  const plat::PixelView view = bitmap->View();
  const auto pixel = [&](int32_t x, int32_t y) { return *reinterpret_cast<const uint32_t*>(view.At(x, y)) & 0xFFFFFF; };
  // Inside the paint rectangle both bars turn black; from row 540 down, outside it, the pixels
  // stay white.
  EXPECT_EQ(pixel(left_bar.left, 10), 0u) << "the first bar inside the paint rectangle";
  EXPECT_EQ(pixel(right_bar.right - 1, 539), 0u) << "the second bar inside the paint rectangle";
  EXPECT_EQ(pixel(left_bar.left, 540), 0xFFFFFFu) << "below the paint rectangle nothing changes";
  EXPECT_EQ(pixel(right_bar.left, 1000), 0xFFFFFFu);
  app.Exit(0);
}

// The display keeps 640 x 360 as its mode of the game's width: full screen sets the display to it,
// the 640 x 480 screen is pillarboxed into it and the window shows the mode letterboxed.
TEST_F(FrameworkAppTest, AFullScreenByTheDisplaySettingsShowsTheModeOnTheCoveredDisplayUntilTheWindowReturns) {
  TestApp app;
  app.display_canvas = 1;
  ASSERT_EQ(app.Initialize(), 0);
  plat::DisplayOutput panel = FakeDisplayBackend::Display("Panel", 0, 0, 1920, 1080);
  // The panel offers 640 x 360 besides its native mode; full screen sets the display to it, and
  // returning to window mode restores it.
  panel.modes = {{1920, 1080, 32, 60}, {640, 360, 32, 60}};
  FakeDisplayBackend backend({panel});
  plat::ScopedDisplayBackend scoped(backend);
  CScreenManager& screen = app.GetScreenManager();
  CMonitorList monitors;
  ASSERT_EQ(screen.BuildDisplayModeList(&monitors, 640, 480, false), 0);
  ASSERT_EQ(screen.SelectDisplay(true, 0, 0, 0, &monitors), 0u);
  // The fake display does not move the window: it is put where covering the display puts it.
  app.GetMainWindow().GetPlatformWindow()->Move(0, 0);
  ASSERT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
  const std::optional<plat::DisplayModeDesc> changed = plat::ChangedDisplaySize(0);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(changed->width, 640);
  EXPECT_EQ(changed->height, 360);

  constexpr uint32_t kFrame = 0x2040C0;
  CImageCanvasEx& canvas = *app.DisplayCanvas();
  canvas.GetImage()->FillRectArgb(0xFF000000 | kFrame, nullptr);
  canvas.MarkDirty(nullptr);
  ASSERT_EQ(screen.UpdateScreen(), 0u);
  plat::ScreenPresenter* presenter = plat::ScreenPresenter::Existing(app.GetMainWindow().GetHandle());
  ASSERT_NE(presenter, nullptr);
  std::vector<uint32_t> shown;
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_TRUE(presenter->ReadBack(shown, width, height));
  // The 640 x 480 screen pillarboxed into 640 x 360 is 480 wide with 80-pixel bars, and the window
  // letterboxes the mode into rows 60 to 420: (40, 240) is bar, rows 30 and 450 lie outside the
  // mode.
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  const auto at = [&](int32_t x, int32_t y) { return shown[static_cast<size_t>(y * width + x)] & 0xFFFFFF; };
  EXPECT_EQ(at(320, 240), kFrame);
  EXPECT_EQ(at(320, 30), 0u) << "above the mode";
  EXPECT_EQ(at(320, 450), 0u) << "below the mode";
  EXPECT_EQ(at(40, 240), 0u) << "the mode's bar beside the screen";

  ASSERT_EQ(app.ChangeScreenMode(kScreenModeWindow, 32, 0), 0);
  EXPECT_FALSE(plat::ChangedDisplaySize(0).has_value());
  app.Exit(0);
}

// Monitors added or removed are listed again; in full screen the list is kept.
TEST_F(FrameworkAppTest, ADisplayChangeListsTheDisplaysAgainOutsideFullScreen) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  FakeDisplayBackend two({FakeDisplayBackend::Display("Left", 0, 0, 1920, 1080),
                          FakeDisplayBackend::Display("Right", 1920, 0, 1280, 1024)});
  plat::ScopedDisplayBackend scoped_two(two);
  CMainWindow& window = app.GetMainWindow();
  // Outside full screen the change lists the displays again, so the monitor list and the screen
  // manager's list both count 2; in full screen a later change with one display keeps both at 2.
  window.SendMessage(plat::WM_DISPLAYCHANGE, 32, plat::MakeLParam(3200, 1080));
  ASSERT_NE(app.GetMonitorList(), nullptr);
  EXPECT_EQ(app.GetMonitorList()->GetCount(), 2u);
  EXPECT_EQ(app.GetScreenManager().GetDisplayList().size(), 2u);

  ASSERT_EQ(app.ChangeScreenMode(kScreenModeFullScreen, 32, 0), 0);
  FakeDisplayBackend one({FakeDisplayBackend::Display("Left", 0, 0, 1920, 1080)});
  plat::ScopedDisplayBackend scoped_one(one);
  window.SendMessage(plat::WM_DISPLAYCHANGE, 32, plat::MakeLParam(1920, 1080));
  EXPECT_EQ(app.GetMonitorList()->GetCount(), 2u);
  EXPECT_EQ(app.GetScreenManager().GetDisplayList().size(), 2u);
  app.Exit(0);
}

// The game thread draws without pumping, so the window thread gives the surfaces back itself;
// a screen that has lost its back surface for good cannot show the game, and the restore's
// failure is fatal there.
TEST_F(FrameworkAppTest, ADisplayChangeRestoresLostSurfacesOnlyInThreadedMode) {
  // Four cases: a lost back surface or all surfaces released, each in single-thread and threaded
  // mode; only threaded mode restores the lost surface, and only threaded mode with no back
  // surface sets the restore failure as fatal.
  for (const bool threaded : {false, true}) {
    for (const bool back_gone : {false, true}) {
      SCOPED_TRACE(std::string(threaded ? "threaded" : "single thread") + (back_gone ? ", no back surface" : ""));
      TestApp app;
      app.threaded = threaded;
      ASSERT_EQ(app.Initialize(), 0);
      CScreenManager& screen = app.GetScreenManager();
      ASSERT_NE(screen.GetBack(), nullptr);
      if (back_gone) {
        screen.ReleaseSurfaces();
      } else {
        screen.GetBack()->SimulateLoss();
      }
      app.GetMainWindow().SendMessage(plat::WM_DISPLAYCHANGE, 32, plat::MakeLParam(1920, 1080));
      if (!back_gone) {
        EXPECT_EQ(screen.GetBack()->IsLost(), threaded ? plat::DD_OK : plat::DDERR_SURFACELOST);
      }
      EXPECT_EQ(app.GetFatalError(), threaded && back_gone ? kFatalRestoreFailed : 0);
      app.release_end.Set();
      app.Exit(0);
    }
  }
}

TEST_F(FrameworkAppTest, PrivateRequestsSwitchTheImeAndReportScreenModes) {
  TestApp app;
  ASSERT_EQ(app.Initialize(), 0);
  // kMsgImeRequest switches the input method on with 1 and off with 0; a screen-mode request packs
  // mode, depth and a third value as ChangeScreenMode takes them, and its result comes back in the
  // block passed with the message.
  app.GetMainWindow().SendMessage(kMsgImeRequest, 1, 0);
  EXPECT_TRUE(app.IsImeOn());
  app.GetMainWindow().SendMessage(kMsgImeRequest, 0, 0);
  EXPECT_FALSE(app.IsImeOn());
  ScreenModeRequestBlock window_mode;
  app.GetMainWindow().SendMessage(kMsgScreenModeRequest, PackScreenModeRequest(kScreenModeWindow, 32, 1), 0, &window_mode);
  EXPECT_EQ(window_mode.result, 0);
  ScreenModeRequestBlock full_screen;
  app.GetMainWindow().SendMessage(kMsgScreenModeRequest, PackScreenModeRequest(kScreenModeFullScreen, 32, 1), 0,
                                  &full_screen);
  EXPECT_EQ(full_screen.result, 0);
  EXPECT_TRUE(app.IsFullScreen());
  app.Exit(0);
}

}  // namespace
