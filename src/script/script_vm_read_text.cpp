// The read-text records of CScriptVm and their text-log file.
#include <cstring>

#include "base/files/file_services.h"
#include "base/files/path.h"
#include "script/script_vm.h"
#include "script/sob_object.h"

namespace {

// The same tag goes to BuildTextLogFile when saving and to ReadTextLogFile when loading, so both
// sides of the text-log file agree on it.
constexpr std::string_view kTextLogMagic = "TLOG";

}  // namespace

ReadTextRecord* CScriptVm::CurrentReadTextRecord() {
  // The sign is checked before the cast, so a negative record index cannot wrap to a huge size_t
  // that passes the bounds test.
  if (!has_read_text_table_ || current_record_ < 0) return nullptr;
  const auto index = static_cast<std::size_t>(current_record_);
  return index < read_text_.size() ? &read_text_[index] : nullptr;
}

// A common record is the table's last entry; anything else is the current record, and both give
// null when there is no table.
ReadTextRecord* CScriptVm::RecordFor(bool common) {
  if (!common) return CurrentReadTextRecord();
  return has_read_text_table_ && !read_text_.empty() ? &read_text_.back() : nullptr;
}

// With no record to look in, every line reads as unread and every set below does nothing.
bool CScriptVm::IsLineRead(std::uint32_t line, bool common) {
  const ReadTextRecord* record = RecordFor(common);
  return record != nullptr && record->read_lines.TestBit(line);
}

void CScriptVm::SetLineRead(std::uint32_t line, bool common) {
  if (ReadTextRecord* record = RecordFor(common)) record->read_lines.SetBit(line, true);
}

bool CScriptVm::IsChoiceMade(std::uint32_t choice, bool common) {
  const ReadTextRecord* record = RecordFor(common);
  return record != nullptr && record->choices.TestBit(choice);
}

void CScriptVm::SetChoiceMade(std::uint32_t choice, bool common) {
  if (ReadTextRecord* record = RecordFor(common)) record->choices.SetBit(choice, true);
}

// A null name, or one that leaves the save folder, gives no path, as does a joined path of
// kMaxPath bytes or more.
std::optional<std::string> CScriptVm::SaveFilePath(const char* name) const {
  if (name == nullptr || !StaysInsideFolder(name)) return std::nullopt;
  std::string path = save_folder_ + name;
  if (path.size() >= kMaxPath) return std::nullopt;
  return path;
}

std::optional<std::string> CScriptVm::ScriptFilePath(const char* name, ScriptFileUse use) const {
  std::optional<std::string> path = SaveFilePath(name);
  if (!path || !MayScriptUseFileAt(path->c_str(), use)) return std::nullopt;
  return path;
}

bool CScriptVm::SetTextLogName(const char* name) {
  // A null name is refused and the stored name stays as it was.
  if (name == nullptr) return false;
  text_log_name_ = name;
  return true;
}

std::optional<std::string> CScriptVm::ChooseTextLogPath(const char* name, ScriptFileUse use) const {
  // An explicit name wins over the stored one; with neither there is no path.
  if (name == nullptr && !text_log_name_) return std::nullopt;
  return ScriptFilePath(name != nullptr ? name : text_log_name_->c_str(), use);
}

std::uint32_t CScriptVm::SaveTextLog(const char* name) {
  const std::optional<std::string> path = ChooseTextLogPath(name, ScriptFileUse::kWrite);
  if (!path) return 1;
  // 0 means saved, 1 means no usable path or a failed write, and 2 means no table; the path is
  // checked before the table.
  if (!has_read_text_table_) return 2;
  return SaveChangedFileReplacing(path->c_str(), BuildTextLogFile(kTextLogMagic, read_text_)) == 0 ? 0 : 1;
}

std::uint32_t CScriptVm::LoadTextLog(const char* name) {
  constexpr std::uint32_t kDamaged = 2;
  // Without a table, loading counts as done; 1 means no path or no readable file, and 2 means the
  // file was read but rejected.
  if (!has_read_text_table_) return 0;
  const std::optional<std::string> path = ChooseTextLogPath(name, ScriptFileUse::kRead);
  if (!path) return 1;
  const std::optional<std::vector<std::uint8_t>> file = LoadDataFile(path->c_str());
  if (!file) return 1;
  return ReadTextLogFile(*file, kTextLogMagic, read_text_) ? 0 : kDamaged;
}
