/*
 * Runs the open, save and folder choosers as modal dialogs. A CFileChooserModel holds the folder,
 * its entries, the filters and the typed name. CFileChooserView draws that model in Build and
 * turns clicks, arrow keys and typing into calls on the model. RunChooser lists every text the
 * dialog may draw in the frame, runs the view and returns Chosen, which is empty when nothing was
 * chosen. The entry points build the model with an absolute initial folder and copy the answer
 * into the caller's strings. Engine strings are Shift-JIS: they are converted to UTF-8 for drawing
 * and back when the name is edited.
 */
#include "base/files/file_dialog.h"

#include <algorithm>

#include "base/files/path.h"
#include "platform/encoding/text_encoding.h"
#include "platform/files/file_system_ops.h"
#include "platform/files/host_path.h"
#include "platform/system/diagnostic_log.h"
#include "platform/window/native_window.h"

namespace {

constexpr float kListHeight = 250.0F;
constexpr float kLabelWidth = 124.0F;

std::string Utf8(const std::string& sjis) { return plat::SjisToUtf8(sjis); }

// A folder as the player knows it: its path on this machine, as the message boxes name folders.
std::string ShownFolder(const std::string& folder) { return plat::ToHostPath(folder).value_or(Utf8(folder)); }

// The chooser's window title: one line of the title.
plat::DialogFrame FrameFor(const std::string& title) {
  std::string line = Utf8(title);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // A window title is one line, so a title such as "Save\ngame" shows as "Save game". The
  // unflattened title still starts the text list.
  return plat::DialogFrame{line, CFileChooserView::kWidth, CFileChooserView::kHeight, -1, -1, {Utf8(title)}};
}

std::string RunChooser(plat::WindowId owner, const std::string& title, CFileChooserModel& model) {
  CFileChooserView view(model, Utf8(title));
  plat::DialogFrame frame = FrameFor(title);
  const std::vector<std::string> texts = CFileChooserView::Texts();
  frame.texts.insert(frame.texts.end(), texts.begin(), texts.end());
  // Names and filter descriptions are converted here, before the dialog runs, so that their
  // characters are among the listed texts.
  for (const CFileChooserModel::Entry& entry : model.Entries()) frame.texts.push_back(Utf8(entry.name));
  for (const FileFilter& filter : model.Filters()) frame.texts.push_back(Utf8(filter.description));
  frame.texts.push_back(ShownFolder(model.Folder()));
  // Like a message box, the chooser brings the display up itself: the set-up asks for a folder
  // before the game's window exists. Nobody would answer it on a display nobody sees.
  if (!plat::IsDisplaySeen() || !plat::RunModalDialog(owner, frame, view)) {
    plat::LogDiagnostic("the chooser \"" + frame.title + "\" cannot be shown: nothing was chosen");
    // An empty string is the same answer as a cancel, so callers cannot tell the two apart.
    return {};
  }
  return view.Chosen();
}

// The initial folder made absolute; empty when it cannot be.
std::string AbsoluteFolder(const std::string& folder) {
  if (folder.empty()) return {};
  char full[kMaxPath] = {};
  // MakeFullPath answers 0 on failure. The model then gets the same empty folder as for an empty
  // argument.
  return MakeFullPath(full, folder.c_str()) != 0 ? std::string(full) : std::string();
}

}  // namespace

CFileChooserView::CFileChooserView(CFileChooserModel& model, std::string title)
    : model_(model), title_(std::move(title)), name_(Utf8(model.Name())) {}

std::vector<std::string> CFileChooserView::Texts() {
  return {"上へ", "ファイル名", "ファイルの種類", "キャンセル", "このファイルは既に存在します。上書きしますか？", "はい",
          "いいえ"};
}

void CFileChooserView::Build(plat::DialogUi& ui) {
  // A title with a line break does not fit the title bar, so the whole title is repeated in the
  // body.
  if (title_.find('\n') != std::string::npos) ui.Text(title_);
  ui.Text(ShownFolder(model_.Folder()));
  ui.SameLine(ui.ContentWidth() - 48.0F);
  if (ui.Button("上へ", 56.0F)) {
    model_.Up();
    // The old index would point into the entries of the new folder, so the selection is dropped.
    selected_ = -1;
  }
  std::vector<std::string> lines;
  for (const CFileChooserModel::Entry& entry : model_.Entries()) {
    // Folders are bracketed so that they stand apart from files: a folder "save" is listed as
    // "[save]".
    lines.push_back(entry.folder ? "[" + Utf8(entry.name) + "]" : Utf8(entry.name));
  }
  const bool moved = MoveSelection(ui.ArrowSteps(), static_cast<int>(lines.size()));
  bool activated = false;
  // A click or an arrow move picks the entry. name_ is reloaded because Pick may change the
  // model's name.
  if (ui.ListBox("##entries", selected_, lines, ui.ContentWidth(), kListHeight, activated, moved) || moved) {
    model_.Pick(selected_);
    name_ = Utf8(model_.Name());
  }
  if (activated) {
    // Open gets the selected index. The selection is reset because the list may now hold another
    // folder's entries.
    model_.Open(selected_);
    selected_ = -1;
    name_ = Utf8(model_.Name());
  }
  if (model_.Kind() != FileChooserKind::kFolder) {
    ui.Text("ファイル名");
    ui.SameLine(kLabelWidth);
    // The edit goes back to the model at once, so a later Choose sees what was typed.
    if (ui.InputText("##name", name_, ui.ContentWidth())) model_.Name() = plat::Utf8ToSjis(name_);
    if (!model_.Filters().empty()) {
      std::vector<std::string> descriptions;
      for (const FileFilter& filter : model_.Filters()) descriptions.push_back(Utf8(filter.description));
      int index = model_.FilterIndex();
      ui.Text("ファイルの種類");
      ui.SameLine(kLabelWidth);
      // index starts at the model's filter, and SetFilter is called only when the combo reports a
      // change.
      if (ui.Combo("##filter", index, descriptions, ui.ContentWidth())) model_.SetFilter(index);
    }
  }
  // While the question is open, only its two buttons are drawn, and the early return skips the OK
  // row. Confirming takes the model's choice again and ends the dialog. Declining returns to the
  // OK row.
  if (asking_overwrite_) {
    ui.Text("このファイルは既に存在します。上書きしますか？");
    if (ui.Button("はい", 80.0F)) {
      chosen_ = model_.Choice().value_or(std::string());
      ended_ = true;
    }
    ui.SameLine();
    if (ui.Button("いいえ", 80.0F)) asking_overwrite_ = false;
    return;
  }
  // Right-aligns two buttons 96 wide with a gap of 8. With a content width of 540, OK starts at
  // 540 - 192 - 8 = 340.
  ui.SetCursorX(ui.ContentWidth() - 2.0F * 96.0F - 8.0F);
  if (ui.Button("OK", 96.0F) || ui.ReturnPressed()) Choose();
  ui.SameLine();
  // Closing the window counts as a cancel, so chosen_ stays empty.
  if (ui.Button("キャンセル", 96.0F) || ui.CloseRequested()) ended_ = true;
}

bool CFileChooserView::MoveSelection(const std::vector<int>& steps, int count) {
  if (count == 0) return false;
  const int before = selected_;
  // Each press moves from where the one before left the selection, stopping at either end.
  // Without a selection, Down starts at the first line and Up at the last.
  for (const int step : steps) {
    const int from = selected_ >= 0 ? selected_ : (step > 0 ? -1 : count);
    selected_ = std::clamp(from + step, 0, count - 1);
  }
  return selected_ != before;
}

void CFileChooserView::Choose() {
  const std::optional<std::string> choice = model_.Choice();
  // Without a choice the dialog stays open.
  if (!choice) return;
  // Only a save checks the path. When the path exists, the question is raised instead of ending
  // the dialog.
  if (model_.Kind() == FileChooserKind::kSave && plat::GetFileAttributes(*choice)) {
    asking_overwrite_ = true;
    return;
  }
  chosen_ = *choice;
  ended_ = true;
}

int CFileDialog::ShowOpen(plat::WindowId owner, const std::string& title, std::string& file, std::string& file_title,
                          const std::string& initial_folder, const std::string& filter, bool clear) {
  // When clear is false, the name in file seeds the name box through NameOfPath.
  if (clear) file.clear();
  file_title.clear();
  CFileChooserModel model(FileChooserKind::kOpen, AbsoluteFolder(initial_folder), ParseFileFilter(filter),
                          std::string(NameOfPath(file)), {});
  const std::string chosen = RunChooser(owner, title, model);
  // On a cancel, file keeps its value and file_title stays empty.
  if (chosen.empty()) return 0;
  file = chosen;
  file_title = NameOfPath(chosen);
  return 1;
}

int CFileDialog::ShowSave(plat::WindowId owner, const std::string& title, std::string& file, std::string& file_title,
                          const std::string& initial_folder, const std::string& filter,
                          const std::string& default_extension) {
  file_title.clear();
  CFileChooserModel model(FileChooserKind::kSave, AbsoluteFolder(initial_folder), ParseFileFilter(filter),
                          std::string(NameOfPath(file)), default_extension);
  const std::string chosen = RunChooser(owner, title, model);
  if (chosen.empty()) return 0;
  file = chosen;
  file_title = NameOfPath(chosen);
  return 1;
}

std::string BrowseForFolder(plat::WindowId owner, const std::string& title, const std::string& initial_folder) {
  // A folder chooser gets no filters, no name and no extension.
  CFileChooserModel model(FileChooserKind::kFolder, AbsoluteFolder(initial_folder), {}, {}, {});
  return RunChooser(owner, title, model);
}
