// The window services of the framework application: message boxes, the modal state and
// centring.
#include "app/framework/framework_app.h"
#include "app/framework/app_dialog_scope.h"
#include "app/framework/private_messages.h"
#include "base/files/replacing_together.h"
#include "base/system/application_end.h"
#include "platform/dialogs/system_message_box.h"
#include "platform/system/clock.h"
#include "platform/system/clock_tick.h"
#include "platform/system/diagnostic_log.h"
#include "platform/window/message_queue.h"
#include "platform/window/native_window.h"
#include "platform/window/x11_display.h"

namespace {

// Any kind other than the four listed gives no icon flag (0), so the box shows without an icon.
uint32_t IconStyleOf(int kind) {
  switch (kind) {
    case kBoxExclamation:
      return plat::MB_ICONEXCLAMATION;
    case kBoxInformation:
      return plat::MB_ICONINFORMATION;
    case kBoxQuestion:
      return plat::MB_ICONQUESTION;
    case kBoxStop:
      return plat::MB_ICONSTOP;
    default:
      return 0;
  }
}

}  // namespace

// An owner of 0 means the main window. A box owned by the desktop is also made system modal and
// brought to the foreground. When the dialog scope refuses to open it, kMessageBoxNotShown is
// returned, and the Ask callers test only for IDYES or IDOK.
int CFrameworkApp::ShowBox(const std::string& text, int kind, plat::WindowId owner, const char* title,
                           uint32_t buttons, bool text_is_utf8, bool ends_own_box) {
  plat::MessageBoxRequest request;
  request.owner = owner != 0 ? owner : main_window_.GetHandle();
  request.text = text;
  request.text_is_utf8 = text_is_utf8;
  request.caption = title != nullptr ? title : info_.application_name;
  request.style = buttons | IconStyleOf(kind);
  if (owner == plat::kDesktopWindow) request.style |= plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND;
  const AppDialogScope scope(*this, plat::MessageBoxLine(request, plat::kNotShownWhileEnding), ends_own_box);
  if (!scope.Opens()) return plat::kMessageBoxNotShown;
  return plat::ShowMessageBox(request);
}

// Returns false when the application is not ending. It also returns false for a box of the end
// itself while neither the session is ending nor the display connection is lost. Otherwise the box
// is refused and its text is logged.
bool CFrameworkApp::RefusesDialog(const std::string& refusal, bool ends_own_box) {
  if (!IsEnding() || (ends_own_box && !ending_session_ && !plat::DisplayConnectionLost())) return false;
  // What the end itself had to say is always kept; a script's box asked again is told once.
  if (ends_own_box) {
    plat::LogDiagnostic(refusal);
  } else {
    ApplicationEnd::LogRefusal(refusal);
  }
  return true;
}

void CFrameworkApp::ShowEndingBox(const std::string& text) {
  // While a ReplacingTogether runs on this thread, the text is queued in ending_boxes_held_
  // instead of being shown.
  if (ReplacingTogether::OnThisThread() != nullptr) {
    ending_boxes_held_.push_back(text);
    return;
  }
  ShowBox(text, kBoxStop, plat::kDesktopWindow, nullptr, plat::MB_OK, false, true);
}

// Setting ending_session_ makes RefusesDialog refuse even the end's own boxes.
void CFrameworkApp::NoteSessionEnd() {
  SetQuit();
  ending_session_ = true;
}

void CFrameworkApp::ShowMessageBox(const std::string& text, int kind, plat::WindowId owner, const char* title) {
  ShowBox(text, kind, owner, title, plat::MB_OK);
}

bool CFrameworkApp::AskYesNo(const std::string& text, int kind, plat::WindowId owner, const char* title) {
  return ShowBox(text, kind, owner, title, plat::MB_YESNO) == plat::IDYES;
}

void CFrameworkApp::ShowUtf8MessageBox(const std::string& utf8_text, int kind, plat::WindowId owner) {
  ShowBox(utf8_text, kind, owner, nullptr, plat::MB_OK, true);
}

bool CFrameworkApp::AskUtf8YesNo(const std::string& utf8_text, int kind, plat::WindowId owner) {
  return ShowBox(utf8_text, kind, owner, nullptr, plat::MB_YESNO, true) == plat::IDYES;
}

bool CFrameworkApp::AskOkCancel(const std::string& text, int kind, plat::WindowId owner, const char* title) {
  return ShowBox(text, kind, owner, title, plat::MB_OKCANCEL) == plat::IDOK;
}

// Runs on the game thread and returns 0 when there is no window. The request lives on this stack,
// which is valid because the send blocks until OnMessageBoxRequest has written result.
uint8_t CFrameworkApp::RequestMessageBox(int box_type, const std::string& text, int kind, const char* title) {
  if (!main_window_.IsWindow()) return 0;
  MessageBoxRequestBlock request;
  request.box_type = box_type;
  request.text = text;
  if (title != nullptr) request.title = title;
  request.icon_kind = kind;
  // A question the window thread never served (its window went) answers no, never yes.
  if (box_type != kBoxPlain) request.result = 0;
  SendFromGameThread(kMsgMessageBoxRequest, 0, 0, &request);
  return request.result;
}

// Returns 1 when there is no window. OnScreenModeRequest reads the mode from bits 16 to 23 of
// wparam, the depth from bits 8 to 15 and the flag from bits 0 to 7.
int CFrameworkApp::RequestScreenModeChange(uint8_t mode, uint8_t depth, uint8_t flag) {
  if (!main_window_.IsWindow()) return 1;
  ScreenModeRequestBlock request;
  SendFromGameThread(kMsgScreenModeRequest, PackScreenModeRequest(mode, depth, flag), 0, &request);
  return request.result;
}

int32_t CFrameworkApp::SendFromGameThread(uint32_t message, uint32_t wparam, int32_t lparam,
                                          plat::RequestPayload* payload) {
  // Drawing stops and the modal hook runs for the whole send, and both are undone afterwards in
  // the same order.
  drawing_allowed_.store(0);
  OnEnterModal();
  // After the end, the wait for the window's thread is the script's own run (a wait that began
  // before the end is not: no stop check has started the count yet).
  const bool counted = ApplicationEnd::Noted() && !plat::MessageQueue::Instance().OnWindowThread();
  const uint32_t sent_at = counted ? plat::PreciseMilliseconds() : 0;
  // A wait of the script's run for the window's thread, however long the player takes to answer.
  const plat::ClockTickingPause waiting;
  const int32_t result = main_window_.SendMessage(message, wparam, lparam, payload);
  if (counted) ApplicationEnd::ScriptRequestWaited(plat::PreciseMilliseconds() - sent_at);
  drawing_allowed_.store(1);
  OnLeaveModal();
  return result;
}

// menu_open_ is set together with modal_: OnExitMenuLoop clears menu_open_ only while modal_ is 0,
// so a menu loop that ends inside a modal state leaves it set.
void CFrameworkApp::EnterModal() {
  modal_.store(1);
  menu_open_.store(1);
  if (!IsThreaded()) {
    drawing_allowed_.store(0);
    OnEnterModal();
  }
  // Shows the cursor through the window thread, where OnCursorRequest applies it.
  if (main_window_.IsWindow()) main_window_.SendMessage(kMsgCursorRequest, 1, 0);
  // With exclusive full-screen rendering the screen saver is suspended and the clipper attached
  // here; they join with the screen modes.
}

void CFrameworkApp::LeaveModal() {
  // The cursor is hidden again only when the system cursor was hidden before, and menu_open_ is
  // cleared before modal_.
  if (system_cursor_hidden_) main_window_.SendMessage(kMsgCursorRequest, 0, 0);
  input_.KeepKeysInStep();
  if (!IsThreaded()) {
    drawing_allowed_.store(1);
    OnLeaveModal();
  }
  menu_open_.store(0);
  modal_.store(0);
}

void CFrameworkApp::CentreWindow(CWindow& window) {
  plat::Window* platform_window = window.GetPlatformWindow();
  if (platform_window == nullptr) return;
  const plat::Rect rect = platform_window->ClientRectOnScreen();
  CWindow* parent = window.GetParent();
  plat::Window* parent_window = parent != nullptr ? parent->GetPlatformWindow() : nullptr;
  // For example, a parent area at left 100 and 800 wide, with a window 400 wide, gives x = 100 +
  // (800 - 400) / 2 = 300.
  if (parent_window != nullptr && parent_window->IsVisible()) {
    const plat::Rect area = parent_window->ClientRectOnScreen();
    platform_window->Move(area.left + (area.Width() - rect.Width()) / 2, area.top + (area.Height() - rect.Height()) / 2);
    return;
  }
  // Without a visible parent, the window is centred within the size of the desktop's work area and
  // made topmost; with no desktop information it is not moved.
  const auto desktop = plat::GetDesktopInfo();
  if (!desktop) return;
  platform_window->Move((desktop->work_area.Width() - rect.Width()) / 2, (desktop->work_area.Height() - rect.Height()) / 2);
  platform_window->SetTopmost(true);
}
