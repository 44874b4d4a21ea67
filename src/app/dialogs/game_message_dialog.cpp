// The game's message dialog: OK or Yes/No, with or without the check box that switches the
// message off, drawn over the main window (or in a window of its own before there is one).
#include "app/dialogs/message_dialog_view.h"
#include "app/framework/app_dialog_scope.h"
#include "app/game/game_app.h"
#include "platform/dialogs/system_message_box.h"
#include "platform/encoding/text_encoding.h"
#include "platform/system/diagnostic_log.h"

// Returns the model's result, or 0 when there is none. A kind past kDialogYesNoWithSwitchOff
// returns 0 without showing anything. An owner of 0 selects the main window or the desktop, and
// `fit_to_text` is not used.
int CGameApp::ShowMessageDialog(const std::string& text, uint32_t kind, uint8_t* switch_off, const char* title,
                                bool /*fit_to_text*/, plat::WindowId owner) {
  if (kind > kDialogYesNoWithSwitchOff) return 0;
  CMessageDialogModel model(kind, switch_off);
  if (owner == 0) owner = GetMainWindow().IsWindow() ? GetMainWindow().GetHandle() : plat::kDesktopWindow;
  // Without a title the caption is the application's name.
  const std::string caption = title != nullptr ? title : GetAppInfo().application_name;
  plat::MessageBoxRequest request{owner, text, caption, model.AsksYesNo() ? plat::MB_YESNO : plat::MB_OK};
  // The scope is given the system message box's log line with the not-shown-while-ending mark,
  // used when the box is refused.
  const AppDialogScope scope(*this, plat::MessageBoxLine(request, plat::kNotShownWhileEnding));
  if (!scope.Opens()) return 0;
  // A scripted answer replaces the drawn dialog. Only the positive button (IDYES or IDOK) accepts;
  // any other value refuses, and the switch-off box is left untouched.
  if (const std::optional<int> scripted = plat::ScriptedMessageBoxAnswer(request)) {
    if (*scripted == (model.AsksYesNo() ? plat::IDYES : plat::IDOK)) {
      model.Accept();
    } else {
      model.Refuse();
    }
  } else {
    plat::DialogFrame frame{plat::SjisToUtf8(caption), CMessageDialogView::kWidth, 0, -1, -1, {}};
    frame.texts.push_back(plat::SjisToUtf8(text));
    CMessageDialogView view(model, frame.texts.back(), GetWindowSettings()[kWinCursorMoves] != 0);
    // A dialog that cannot run is logged and answered as a refusal.
    if (!plat::RunModalDialog(owner, frame, view)) {
      plat::LogDiagnostic("message dialog (" + frame.title + "): " + frame.texts.back() + " [not shown: answered no]");
      model.Refuse();
    }
  }
  return model.Result().value_or(0);
}

// A null request or empty text returns 1 without showing anything. For yes/no kinds,
// request->result becomes 1 only when the answer was 1.
int CGameApp::ShowRequestedDialog(MessageDialogRequestBlock* request) {
  if (request == nullptr || request->text.empty()) return 1;
  const int answer = ShowMessageDialog(request->text, request->kind, request->switch_off,
                                       request->title ? request->title->c_str() : nullptr, request->fit_to_text);
  if (request->kind == kDialogYesNo || request->kind == kDialogYesNoWithSwitchOff) request->result = answer == 1 ? 1 : 0;
  return answer;
}

// Returns 0 at once when there is no main window or the text is empty. Otherwise the request
// travels to the window thread as kMsgDialogRequest, and its result field is returned.
uint8_t CGameApp::RequestMessageDialog(const std::string& text, uint32_t kind, uint8_t* switch_off, const char* title,
                                       bool fit_to_text) {
  if (!GetMainWindow().IsWindow() || text.empty()) return 0;
  MessageDialogRequestBlock request;
  request.kind = kind;
  request.text = text;
  if (title != nullptr) request.title = title;
  request.switch_off = switch_off;
  request.fit_to_text = fit_to_text;
  // A question the window thread never served (its window went) answers no, never yes.
  if (kind == kDialogYesNo || kind == kDialogYesNoWithSwitchOff) request.result = 0;
  SendFromGameThread(kMsgDialogRequest, 0, 0, &request);
  return request.result;
}
