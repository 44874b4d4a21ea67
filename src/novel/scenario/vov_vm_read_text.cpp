// The read-text table of the scenario machine (VOV_INIT.DAT) and its log (TEXT_LOG.DAT).
#include "base/files/file_services.h"
#include "base/files/path.h"
#include "novel/scenario/vov_vm.h"

namespace {

std::uint32_t LineCountOf(const ReadTextRecord& record) { return record.read_lines.BitCount(); }
std::uint32_t ReadLineCountOf(const ReadTextRecord& record) { return record.read_lines.CountBits(); }
bool AllReadOf(const ReadTextRecord& record) { return record.read_lines.AllSet(); }

}  // namespace

// A failed read or parse returns before anything is assigned, so the table loaded before, with its
// flag, stays in use. Any parse status other than kNoMemory and kDamaged counts as success. A path
// of kMaxPath bytes or more is reported as unreadable without being opened.
std::uint32_t CVovVM::LoadInitData(const char* file_name) {
  if (file_name == nullptr || !StaysInsideFolder(file_name)) return kInitUnreadable;
  const std::string path = script_folder_ + file_name;
  const std::optional<std::vector<std::uint8_t>> file =
      path.size() < kMaxPath ? LoadDataFile(path.c_str()) : std::nullopt;
  if (!file) return kInitUnreadable;
  std::vector<ReadTextRecord> table;
  const ReadTextTableStatus status = ParseReadTextTable(*file, table, kVovInitLayout);
  if (status == ReadTextTableStatus::kNoMemory) return kInitNoMemory;
  if (status == ReadTextTableStatus::kDamaged) return kInitDamaged;
  read_text_ = std::move(table);
  has_read_text_table_ = true;
  // The new table's indices replace the old ones, so the current record is looked up again from
  // the running script, or set to -1 when none is running.
  current_record_ = current_ != nullptr ? current_->ReadTextIndex() : -1;
  return 0;
}

// Gives null with no table, with a negative index, or with an index past the table's end.
// IsLineRead then reports false and MarkLineRead returns -1.
ReadTextRecord* CVovVM::CurrentReadTextRecord() {
  if (!has_read_text_table_ || current_record_ < 0) return nullptr;
  const auto index = static_cast<std::size_t>(current_record_);
  return index < read_text_.size() ? &read_text_[index] : nullptr;
}

std::uint32_t CVovVM::SetLogFileName(const char* name) {
  if (name == nullptr) return 1;
  log_file_name_ = name;
  return 0;
}

// A name passed in wins over the one stored by SetLogFileName. With neither there is no path. The
// name must stay inside the folder, and the joined path must be shorter than kMaxPath and allowed
// for the given use.
std::optional<std::string> CVovVM::LogPath(const char* name, ScriptFileUse use) const {
  const char* chosen = name != nullptr ? name : (log_file_name_ ? log_file_name_->c_str() : nullptr);
  if (chosen == nullptr || !StaysInsideFolder(chosen)) return std::nullopt;
  std::string path = save_folder_ + chosen;
  if (path.size() >= kMaxPath || !MayScriptUseFileAt(path.c_str(), use)) return std::nullopt;
  return path;
}

// The path is checked before the table, so a bad name gives 1 even with no table loaded. A failed
// write also gives 1.
std::uint32_t CVovVM::SaveTextLog(const char* name) {
  const std::optional<std::string> path = LogPath(name, ScriptFileUse::kWrite);
  if (!path) return 1;
  if (!has_read_text_table_) return 2;
  return SaveChangedFileReplacing(path->c_str(), BuildTextLogFile(kVovTextLogMagic, read_text_)) == 0 ? 0 : 1;
}

// With no table there is nothing to fill, so 0 is returned before the name is even checked. A file
// that is missing gives 1, and one that fails the log check against the magic gives 2.
std::uint32_t CVovVM::LoadTextLog(const char* name) {
  if (!has_read_text_table_) return 0;
  const std::optional<std::string> path = LogPath(name, ScriptFileUse::kRead);
  if (!path) return 1;
  const std::optional<std::vector<std::uint8_t>> file = LoadDataFile(path->c_str());
  if (!file) return 1;
  return ReadTextLogFile(*file, kVovTextLogMagic, read_text_) ? 0 : 2;
}

bool CVovVM::IsLineRead(std::uint32_t line) {
  const ReadTextRecord* record = CurrentReadTextRecord();
  return record != nullptr && record->read_lines.TestBit(line);
}

std::int32_t CVovVM::MarkLineRead(std::uint32_t line) {
  ReadTextRecord* record = CurrentReadTextRecord();
  if (record == nullptr) return -1;
  return static_cast<std::int32_t>(record->read_lines.SetBit(line, true));
}

// The first record whose name matches is used, so a later record with the same name is never
// reached.
const ReadTextRecord* CVovVM::RecordNamed(const char* name) const {
  for (const ReadTextRecord& record : read_text_) {
    if (VovNamesMatch(record.name, name)) return &record;
  }
  return nullptr;
}

// With a name, only that record is measured, and an unknown name gives 0. With a null name, every
// record is measured and the results are added.
std::uint32_t CVovVM::SumRecords(const char* name, std::uint32_t (*of)(const ReadTextRecord&)) const {
  if (name != nullptr) {
    const ReadTextRecord* record = RecordNamed(name);
    return record != nullptr ? of(*record) : 0;
  }
  std::uint32_t total = 0;
  for (const ReadTextRecord& record : read_text_) total += of(record);
  return total;
}

std::uint32_t CVovVM::GetLineCount(const char* name) const { return SumRecords(name, LineCountOf); }

std::uint32_t CVovVM::GetReadLineCount(const char* name) const { return SumRecords(name, ReadLineCountOf); }

// With no table this is false even for a null name. With a table that is loaded but empty, a null
// name gives true, since no record is left unread.
bool CVovVM::IsAllRead(const char* name) const {
  if (!has_read_text_table_) return false;
  if (name != nullptr) {
    const ReadTextRecord* record = RecordNamed(name);
    return record != nullptr && AllReadOf(*record);
  }
  for (const ReadTextRecord& record : read_text_) {
    if (!AllReadOf(record)) return false;
  }
  return true;
}
