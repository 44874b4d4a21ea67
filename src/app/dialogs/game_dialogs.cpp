// The game's own dialogs besides the message dialog: the version dialog and the text-input
// dialog, each over the main window inside the application's modal state.
#include "app/dialogs/text_input_dialog_view.h"
#include "app/dialogs/version_dialog_view.h"
#include "app/framework/app_dialog_scope.h"
#include "app/framework/modal_state_scope.h"
#include "app/game/game_app.h"
#include "base/files/file_chooser.h"
#include "base/files/file_dialog.h"
#include "base/files/file_services.h"
#include "base/files/path.h"
#include "platform/encoding/text_encoding.h"
#include "platform/files/process.h"
#include "platform/system/diagnostic_log.h"
#include "platform/window/clipboard.h"

namespace {

// The value the modal-state scope puts into modal_state_ while the version dialog runs.
constexpr uint8_t kShowingVersion = 6;
// Indexes into GameSettingsBlock. Byte 0 is nonzero while the player is asked before the web page
// opens, and byte 1 is the report's detailed choice.
constexpr std::size_t kSettingAskBeforeWebPage = 0;
constexpr std::size_t kSettingDetailedReport = 1;

}  // namespace

// Before the main window exists or after it has gone, dialogs are owned by the desktop, so they
// can still be shown.
plat::WindowId CGameApp::DialogOwner() {
  return GetMainWindow().IsWindow() ? GetMainWindow().GetHandle() : plat::kDesktopWindow;
}

// Every step runs inside the dialog scope: nothing opens once the application is ending. The
// version dialog edits a copy of the settings. After the dialog closes, the game thread is parked
// and the copy is written back.
void CGameApp::ShowVersionDialog() {
  const AppDialogScope scope(*this, RefusedDialogLine("the version dialog"));
  if (!scope.Opens()) return;
  ModalStateScope showing(modal_state_, kShowingVersion);
  // The settings as the dialog found them. Edits go to `edited`, and both are handed to
  // WriteBackEditedSettings at the end.
  const GameSettingsBlock opened_with = CopySettingsForDialog();
  GameSettingsBlock edited = opened_with;
  // The model gets the report writer as a callback taking the detailed flag, together with the
  // detailed-report byte of the edited copy.
  CVersionDialogModel model(
      [this](bool detailed) {
        // The report reads what the game thread uses: it is parked meanwhile.
        const CGameThreadGate::Park park(GetGameGate());
        SystemReportFacts facts = GatherSystemReportFacts(detailed);
        // The pacer's facts are added after gathering, while the game thread is still parked.
        facts.uses_counter = pacer_.UsesCounter();
        facts.skip_enabled = pacer_.IsSkipEnabled();
        return WriteSystemReport(facts, detailed);
      },
      edited[kSettingDetailedReport]);
  const AppInfo& info = GetAppInfo();
  CVersionDialogView view(model, plat::SjisToUtf8(info.product_name),
                          VersionLine(info.version_major, info.version_minor, info.revision),
                          [this, &model, &edited](CVersionDialogView::Action action) {
                            return OnVersionDialogAction(static_cast<int>(action), model, edited);
                          });
  plat::DialogFrame frame{"バージョン情報", CVersionDialogView::kWidth, CVersionDialogView::kHeight, -1, -1, {}};
  frame.texts = {plat::SjisToUtf8(info.product_name)};
  // A dialog that cannot run is only logged; the write-back below still happens, with `edited` as
  // it was copied.
  if (!plat::RunModalDialog(DialogOwner(), frame, view)) plat::LogDiagnostic("the version dialog cannot be shown");
  // The game thread reads these settings, so it is parked while they are written.
  const CGameThreadGate::Park park(GetGameGate());
  WriteBackEditedSettings(opened_with, edited);
}

// The returned value goes back to the view as the handler's answer: true keeps the version dialog
// open.
bool CGameApp::OnVersionDialogAction(int action, CVersionDialogModel& model, GameSettingsBlock& edited) {
  switch (static_cast<CVersionDialogView::Action>(action)) {
    case CVersionDialogView::Action::kCopy:
      // The report is converted from Shift-JIS to UTF-8 for the clipboard. The message reports
      // either the copy or a failed allocation.
      ShowMessageDialog(plat::Utf8ToSjis(plat::SetClipboardText(plat::SjisToUtf8(model.Report()))
                                             ? "クリップボードにシステム情報をコピーしました。"
                                             : "メモリの確保に失敗しました。"),
                        kDialogOk, nullptr, nullptr, false);
      return true;
    case CVersionDialogView::Action::kSave:
      SaveSystemReport(model.Report());
      return true;
    case CVersionDialogView::Action::kWebPage:
      return ShowWebPage(edited);
    default:
      return true;
  }
}

// Returns whether the version dialog stays open. It closes only in full-screen mode.
bool CGameApp::ShowWebPage(GameSettingsBlock& edited) {
  // A reference into the edited copy, so the check box's answer reaches the settings written back
  // when the version dialog closes.
  uint8_t& ask = edited[kSettingAskBeforeWebPage];
  if (ask != 0) {
    // The check box switches the question off: it writes the setting, which is then inverted.
    const int yes = ShowMessageDialog(plat::Utf8ToSjis("「Zirel」のWebページを表示します。\nよろしいですか？"),
                                      kDialogYesNoWithSwitchOff, &ask, nullptr, false);
    // Whatever the message dialog left in `ask` is inverted. For example, a 1 written for the
    // ticked box becomes 0, and the question is not asked again.
    ask = ask != 0 ? 0 : 1;
    // Only answer 1 (yes) goes on to open the page. Any other answer keeps the dialog open and
    // opens nothing.
    if (yes != 1) return true;
  }
  // A failure to open is only logged; the close rule below applies either way.
  if (!plat::OpenWebAddress(GetAppInfo().web_address)) {
    plat::LogDiagnostic("the web page cannot be opened: " + GetAppInfo().web_address);
  }
  // In full screen the browser would open behind the game: the dialog closes.
  return GetWindowSettings()[kWinScreenMode] != kScreenModeFullScreen;
}

// Returns 1 only when the view ended with OK. It returns 0 when the dialog is refused while
// ending, cannot be shown, or is closed without OK.
int CGameApp::ShowTextInputDialog(TextInputDialogSettings& settings) {
  const AppDialogScope scope(*this, RefusedDialogLine("the text-input dialog"));
  if (!scope.Opens()) return 0;
  const std::string before = settings.text;
  // The view works on `settings` directly. On OK its text holds the entry.
  CTextInputDialogView view(settings);
  if (!plat::RunModalDialog(DialogOwner(), CTextInputDialogView::Frame(settings), view)) {
    plat::LogDiagnostic("the text-input dialog cannot be shown");
    return 0;
  }
  return view.Accepted() ? 1 : 0;
}

// Offers the documents folder and a file name built from the application name. `file` comes back
// holding the chosen path.
void CGameApp::SaveSystemReport(const std::string& report) {
  char documents[kMaxPath] = {};
  GetSpecialFolderPath(documents, kFolderDocuments);
  std::string file = ReportFileName(GetAppInfo().application_name);
  std::string file_title;
  CFileDialog dialog;
  // A result of 0 means the save dialog was cancelled: nothing is written and no message is shown.
  if (dialog.ShowSave(DialogOwner(), plat::Utf8ToSjis("ファイルに保存"), file, file_title, documents,
                      plat::Utf8ToSjis("システム情報ファイル(*.TXT)\t*.TXT"), "txt") == 0) {
    return;
  }
  const std::string text = ReportFileText(report);
  // The report text is written as raw bytes over any existing file; a return of 0 means success.
  const bool saved =
      SaveFileReplacing(file.c_str(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) == 0;
  ShowMessageDialog(plat::Utf8ToSjis(saved ? "システム情報をファイルに保存しました。"
                                           : "システム情報ファイルの作成に失敗しました。"),
                    kDialogOk, nullptr, nullptr, false);
}

// The result is stored in request.result. An empty initial folder falls back to the module's
// folder.
void CGameApp::ShowFileDialog(FileDialogRequestBlock& request, bool save) {
  const AppDialogScope scope(*this, RefusedDialogLine("the file chooser"));
  if (!scope.Opens()) return;
  const std::string folder = request.initial_folder.empty() ? std::string(g_ModuleFolder) : request.initial_folder;
  CFileDialog dialog;
  if (!save) {
    request.result = dialog.ShowOpen(DialogOwner(), request.title, request.file, request.file_title, folder,
                                     request.filter, request.clear);
    return;
  }
  request.result = dialog.ShowSave(DialogOwner(), request.title, request.file, request.file_title, folder,
                                   request.filter, request.default_extension);
  // A nonzero save result is raised by the chosen file's extension offset. For example, 1 plus an
  // offset of 8 gives 9.
  if (request.result != 0) request.result += static_cast<int32_t>(ExtensionOffsetOf(request.file));
}

// On success request.result is 1 and the folder ends in a backslash. On cancel request.result is 0
// and the folder stays empty.
void CGameApp::ShowFolderDialog(FolderDialogRequestBlock& request) {
  const AppDialogScope scope(*this, RefusedDialogLine("the folder chooser"));
  if (!scope.Opens()) return;
  request.folder = BrowseForFolder(DialogOwner(), request.title, request.initial_folder);
  if (request.folder.empty()) {
    request.result = 0;
    return;
  }
  request.folder = FolderWithBackslash(std::move(request.folder));
  request.result = 1;
}
