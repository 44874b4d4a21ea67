// The game's own entries in the main window's message map.
#include <memory>

#include "app/framework/modal_state_scope.h"
#include "app/game/game_app.h"
#include "base/threads/lock_guard.h"
#include "builtins/variable_builtins.h"
#include "platform/encoding/text_encoding.h"
#include "platform/events/control_key.h"
#include "platform/window/message_queue.h"
#include "platform/window/native_window.h"
#include "scene/movies/movie_display.h"
#include "scene/movies/movie_players.h"

int CGameApp::PrepareWindow() {
  // The icon stays the desktop's: this build carries no icon resources.
  if (plat::IsControlKeyHeld()) GetWindowSettings()[kWinScreenMode] = kScreenModeWindow;
  const auto add = [this](uint32_t message, int (CGameApp::*handler)(MessageBlock&)) {
    GetMainWindow().AddHandler(message, std::make_unique<CMessageHandler>(this, handler));
  };
  // No menu bar exists, so the creation has no menu to keep or gray.
  add(plat::WM_CLOSE, &CGameApp::OnClose);
  add(plat::WM_SYSCOMMAND, &CGameApp::OnSysCommand);
  add(plat::kMsgFullScreenLetGo, &CGameApp::OnFullScreenLetGo);
  add(plat::WM_COMMAND, &CGameApp::OnMenuCommand);
  add(plat::WM_DESTROY, &CGameApp::OnDestroy);
  add(plat::WM_QUERYENDSESSION, &CGameApp::OnQueryEndSession);
  add(plat::WM_DROPFILES, &CGameApp::OnDropFiles);
  add(kMsgDialogRequest, &CGameApp::OnDialogRequest);
  add(kMsgMovieNotify, &CGameApp::OnMovieNotify);
  if ((window_behaviour_ & kBehaviourMaximizeBox) != 0) CheckDisplayForWindow();
  return 0;
}

int CGameApp::OnClose(MessageBlock& block) {
  if (block.wparam == kCloseConfirmed) return CFrameworkApp::OnClose(block);
  // The close box pressed again while the question is open asks nothing more.
  if (modal_state_ == kAskingToClose) return 0;
  if (plat::Window* window = GetMainWindow().GetPlatformWindow(); window != nullptr && window->IsMinimized()) {
    GetMainWindow().SendMessage(plat::WM_SYSCOMMAND, plat::SC_RESTORE, 0);
  }
  int answer = 0;
  {
    // A box the game thread asks for meanwhile waits for the answer: after yes it is refused as
    // the game ends, after no it opens. Shown at once, it would take the answer meant for this one.
    const plat::RequestsHeld held;
    ModalStateScope asking(modal_state_, kAskingToClose);
    EnterModal();
    const std::string text = plat::Utf8ToSjis("『") + GetAppInfo().application_name +
                             plat::Utf8ToSjis("』\nを終了しますか？");
    answer = ShowMessageDialog(text, kDialogYesNo, nullptr, nullptr, false);
    LeaveModal();
  }
  if (answer == 0) return 0;
  return CFrameworkApp::OnClose(block);
}

// The window movie paints into the window from its own thread; the other players' threads fill
// surfaces that the game thread draws, which the window's end takes away in single-thread mode,
// and which a game thread still running goes on using until it ends.
void CGameApp::EndMoviesOfWindow() {
  CLockGuard guard(app_lock_);
  if (IsThreaded() && GetWorkerThread().IsRunning()) {
    g_Movie.reset();
    return;
  }
  DeleteMoviePlayers();
}

void CGameApp::OnDeactivateFullScreen() {
  CLockGuard guard(app_lock_);
  g_Movie.reset();
  // No movie paints the window any more: the repaint from the screen and the game's own frames
  // take over, whether or not the script looks at its movie again.
  SetMoviePlaying(0);
}

// The switch made the screen anew, black until the game's next frame draws it, while the window
// manager shows the window at its new size meanwhile: the picture is drawn into it at once, the
// game thread parked by the switch.
void CGameApp::DrawSwitchedScreen() {
  if (!IsMoviePlaying()) DrawWhileLowered(GetScreenManager().GetFrameImage() != nullptr);
}

void CGameApp::OnFullScreenEntered() { DrawSwitchedScreen(); }

void CGameApp::OnWindowModeEntered() { DrawSwitchedScreen(); }

int CGameApp::OnSysCommand(MessageBlock& block) {
  const uint32_t command = block.wparam & 0xFFF0;
  plat::Window* window = GetMainWindow().GetPlatformWindow();
  const bool minimized = window != nullptr && window->IsMinimized();
  // The maximize asks for full screen and the restore for window mode, each from the other: the
  // window manager tells of its maximized state again after each minimize, and a command read
  // after the mode changed meanwhile (a let go of full screen crossing a maximize) would switch
  // it back.
  if (command == plat::SC_MAXIMIZE) {
    if (IsFullScreen()) return 0;
    if (minimized) window->Restore();
    GetMainWindow().SendMessage(plat::WM_COMMAND, kCmdScreenModeToggle, 0);
    return 0;
  }
  if (command == plat::SC_RESTORE && !minimized && IsActive() && IsFullScreen()) {
    GetMainWindow().SendMessage(plat::WM_COMMAND, kCmdScreenModeToggle, 0);
    return 0;
  }
  return 1;
}

int CGameApp::OnFullScreenLetGo(MessageBlock& /*block*/) {
  const plat::Window* window = GetMainWindow().GetPlatformWindow();
  const bool minimized = window != nullptr && window->IsMinimized();
  if (!minimized && IsFullScreen()) GetMainWindow().SendMessage(plat::WM_COMMAND, kCmdScreenModeToggle, 0);
  return 0;
}

void CGameApp::KeepWindowPlace() {
  plat::Window* window = GetMainWindow().GetPlatformWindow();
  if (window == nullptr || IsFullScreen()) return;
  const plat::Point origin = window->PlacedOrigin();
  WriteBlockInt32(GetWindowSettings(), kWinLeft, origin.x);
  WriteBlockInt32(GetWindowSettings(), kWinTop, origin.y);
}

int CGameApp::OnDestroy(MessageBlock& /*block*/) {
  // The program ends from here on, whichever way the window went: a box asked for meanwhile is
  // told by the log, not opened for the quit to close, and the park below waits for the game
  // thread only as long as the end's parks do. The exit's own boxes (a fatal error, settings that
  // cannot be written) come after the quit is taken, and wait for the player.
  SetQuit();
  EndMoviesOfWindow();
  {
    // The settings the place goes into are the game thread's too.
    const CGameThreadGate::Park park(GetGameGate());
    KeepWindowPlace();
  }
  if (plat::Window* window = GetMainWindow().GetPlatformWindow()) window->Hide();
  plat::PostQuitMessage(0);
  return 0;
}

int CGameApp::OnQueryEndSession(MessageBlock& /*block*/) {
  // The program is ending from here on: a file that cannot be written is told by the log, not
  // by a box that would hold the end until someone clicks it.
  NoteSessionEnd();
  // What is written belongs to the game thread, which is parked meanwhile (or the end's park gave
  // up waiting for it).
  const CGameThreadGate::Park park(GetGameGate());
  KeepWindowPlace();
  SaveEndFiles(0);
  return 1;
}

void CGameApp::SaveApplicationFiles() { SaveReadLogs(); }

int CGameApp::OnDropFiles(MessageBlock& block) {
  if (plat::Window* window = block.window != nullptr ? block.window->GetPlatformWindow() : nullptr) window->Raise();
  drop_files_.OnDropFiles(block.wparam);
  return 0;
}

int CGameApp::OnDialogRequest(MessageBlock& block) {
  ShowRequestedDialog(dynamic_cast<MessageDialogRequestBlock*>(block.payload));
  return 0;
}

int CGameApp::OnPaint(MessageBlock& /*block*/) {
  const plat::WindowId window = GetMainWindow().GetHandle();
  plat::PaintStruct paint;
  if (plat::DeviceContext* dc = plat::BeginPaint(window, paint); dc != nullptr) {
    PaintFromScreen(*dc, paint.paint);
    if (movie_playing_ == 2) {
      CLockGuard guard(app_lock_);
      if (g_Movie != nullptr) g_Movie->Repaint(dc);
    }
  }
  plat::EndPaint(window, paint);
  return 0;
}

int CGameApp::OnDisplayChange(MessageBlock& block) {
  {
    CLockGuard guard(app_lock_);
    if (g_Movie != nullptr) g_Movie->NotifyDisplayChange();
  }
  return CFrameworkApp::OnDisplayChange(block);
}

static_assert(kMsgMovieNotify == kMovieNotifyMessage, "the movie library wakes the window by this message");

int CGameApp::OnMovieNotify(MessageBlock& /*block*/) {
  CLockGuard guard(app_lock_);
  if (g_Movie != nullptr) g_Movie->DrainEvents();
  return 0;
}
