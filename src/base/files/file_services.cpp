/*
 * Gathers small file services. Some look up loose data files through g_DataFiles: their size, time
 * and existence, or their whole contents. Others compare file times, copy conditionally, start a
 * script's program with an optional wait, open the desktop's file manager and fill special
 * folders. WriteFileReplacing is the core of saving: it writes a temporary file and renames it
 * over the target. SaveFileReplacing and SaveChangedFileReplacing feed it bytes. A
 * ReplacingTogether on the current thread defers its renames. RemoveStaleReplacingFiles deletes
 * the temporary files of its prefix. The logging helpers name files by their host path.
 */
#include "base/files/file_services.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/data_file_layer.h"
#include "base/files/file.h"
#include "base/files/path.h"
#include "base/files/replacing_together.h"
#include "base/files/script_code_rule.h"
#include "base/files/script_write_rule.h"
#include "platform/encoding/text_encoding.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_system_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/process.h"
#include "platform/files/special_folders.h"
#include "platform/system/diagnostic_log.h"

namespace {

// strnlen stops here, so a 300-character line is cut to its characters 0 to 254 before it is
// split.
constexpr std::size_t kCommandLineLimit = 255;
// How long a wait for a started program lasts between two looks, without the caller's wait.
constexpr std::uint32_t kProgramWaitWithoutCallersMs = 1000;

// The layer's find status is handed back, so callers can return it as their own error. The record
// is kept only when the status is 0.
std::optional<plat::FindData> FindLooseFile(const char* name, unsigned& status) {
  plat::FindData data;
  status = g_DataFiles->FindFile(nullptr, name, &data);
  if (status != 0) return std::nullopt;
  return data;
}

std::optional<plat::FindData> Describe(const char* path, const plat::FindData* data) {
  // A record the caller already holds wins over the path. With neither, there is nothing to
  // compare.
  if (data != nullptr) return *data;
  if (path == nullptr) return std::nullopt;
  return plat::FindFirstFile(path);
}

void Put(std::uint32_t* field, int value) {
  // A null pointer means the caller does not want that field.
  if (field != nullptr) *field = static_cast<std::uint16_t>(value);
}

// Without a wait of the caller's, the wait lasts until the program ends.
bool WaitForProgramEnd(plat::StartedProgram& program, const ProgramWait& wait) {
  const auto ended_within = [&program](std::uint32_t milliseconds) { return program.EndsWithin(milliseconds); };
  // The caller's wait decides how long to wait. Its false answer means that it gave up.
  if (wait) return wait(ended_within);
  // Without a caller's wait, this polls in waits of 1000 ms for as long as the program runs.
  while (!ended_within(kProgramWaitWithoutCallersMs)) {
  }
  return true;
}

}  // namespace

std::int64_t GetDataFileSize(const char* name) {
  if (g_DataFiles == nullptr) return -1;
  unsigned status;
  const std::optional<plat::FindData> data = FindLooseFile(name, status);
  // A missing layer and a missing file both give -1, so -1 is never a size.
  return data ? static_cast<std::int64_t>(data->Size()) : -1;
}

unsigned GetFileLocalTime(const char* name, const LocalFileTime& out) {
  if (g_DataFiles == nullptr) return 3;
  unsigned status;
  const std::optional<plat::FindData> data = FindLooseFile(name, status);
  // The layer's non-zero status is returned as it stands. 3 is also used when the time cannot be
  // converted.
  if (!data) return status;
  const std::optional<std::tm> time = ToLocalTime(data->last_write_time);
  if (!time) return 3;
  const std::tm& local = *time;
  // tm_year counts from 1900 and tm_mon from 0, so 1900 and 1 are added to give the calendar year
  // and a month from 1 to 12.
  Put(out.year, local.tm_year + 1900);
  Put(out.month, local.tm_mon + 1);
  Put(out.day, local.tm_mday);
  Put(out.hour, local.tm_hour);
  Put(out.minute, local.tm_min);
  Put(out.second, local.tm_sec);
  Put(out.day_of_week, local.tm_wday);
  return 0;
}

std::optional<std::tm> ToLocalTime(const plat::FileTime& time) {
  const std::time_t seconds = static_cast<std::time_t>(time.ToUnixSeconds());
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return local;
}

bool DataFileExists(const char* name) {
  // Null find data is passed because only the status is wanted.
  return g_DataFiles != nullptr && g_DataFiles->FindFile(nullptr, name, nullptr) == 0;
}

int IsFileNewer(const char* path_a, const plat::FindData* data_a, const char* path_b, const plat::FindData* data_b) {
  const std::optional<plat::FindData> a = Describe(path_a, data_a);
  // A is checked first, so when both are missing the answer is -1. Equal times answer 0.
  if (!a) return -1;
  const std::optional<plat::FindData> b = Describe(path_b, data_b);
  if (!b) return 1;
  return a->last_write_time.Ticks() > b->last_write_time.Ticks() ? 1 : 0;
}

int CopyFileIfNewer(const char* destination, const char* source, int mode) {
  char full_destination[kMaxPath];
  char full_source[kMaxPath];
  // When either path cannot be made absolute, the call counts as refused (2).
  if (MakeFullPath(full_destination, destination) == 0 || MakeFullPath(full_source, source) == 0) return 2;
  if (mode != 1 && plat::GetFileAttributes(full_destination)) {
    if (mode == 2) return 2;
    // IsFileNewer gives 0 for a source that is not newer and -1 for a missing source. Both skip
    // the copy, and both return 1.
    if (IsFileNewer(full_source, nullptr, full_destination, nullptr) != 1) return 1;
  }
  // MakeWritable is called on the destination before every copy, whether or not the destination
  // exists.
  plat::MakeWritable(full_destination);
  return plat::CopyFile(full_source, full_destination, true) ? 0 : -1;
}

unsigned RunProcess(const char* command_line, int wait_mode, const ProgramWait& wait) {
  if (command_line == nullptr) return 1;
  const std::string line(command_line, strnlen(command_line, kCommandLineLimit));
  std::vector<std::string> words = plat::SplitCommandLine(line);
  char program[kMaxPath];
  // The program path is made absolute and must pass MayScriptRunAt before anything is opened. The
  // remaining words become the arguments.
  if (words.empty() || MakeFullPath(program, words.front().c_str()) == 0 || !MayScriptRunAt(program)) return 1;
  words.erase(words.begin());
  // What is checked is the file held open, which is the one that starts.
  const std::optional<plat::ProgramFile> file = plat::ProgramFile::Open(program);
  // MayStartProgram gets the resolved path, the real path of the opened file and whether that file
  // is a native program.
  if (!file || !MayStartProgram(program, file->RealPath(), file->IsNativeProgram())) return 1;
  std::optional<plat::StartedProgram> started = file->Start(words);
  if (!started) return 1;
  if (wait_mode != 1) return 0;
  // The program is the player's: a wait given up leaves it running.
  return WaitForProgramEnd(*started, wait) ? 0 : kProgramLeftRunning;
}

unsigned OpenInExplorer(const char* path) {
  char full_path[kMaxPath];
  if (MakeFullPath(full_path, path) == 0) return 1;
  // 2 covers only a failed hand-off to the desktop, after the path was made absolute.
  return plat::OpenWithDesktop(full_path) ? 0 : 2;
}

bool GetSpecialFolderPath(char* buffer, int folder_id) {
  if (buffer == nullptr) return false;
  std::optional<std::string> folder;
  // Only these two ids map to a folder. Any other id leaves folder empty and returns false.
  if (folder_id == kFolderDocuments) folder = plat::GetSpecialFolder(plat::SpecialFolder::kDocuments);
  if (folder_id == kFolderApplicationData) folder = plat::GetSpecialFolder(plat::SpecialFolder::kApplicationData);
  if (!folder) return false;
  // The engine appends its own backslash to these, as to the Windows folders, which have none.
  if (folder->size() > 3 && folder->back() == '\\') folder->pop_back();
  // A root such as "C:\\" keeps its backslash because its size is 3, while "C:\\Data\\" becomes
  // "C:\\Data". This check leaves room for the terminator that memcpy copies with size() + 1.
  if (folder->size() >= kMaxPath) return false;
  std::memcpy(buffer, folder->c_str(), folder->size() + 1);
  return true;
}

std::optional<std::vector<std::uint8_t>> LoadDataFile(const char* name) {
  CFile file;
  if (file.Load(name) != 0) return std::nullopt;
  const unsigned char* data = file.GetData();
  // A load that succeeded without data gives an empty vector, while a failed load gives nothing.
  if (data == nullptr) return std::vector<std::uint8_t>{};
  return std::vector<std::uint8_t>(data, data + file.GetSize());
}

namespace {

// The temporary files of WriteFileReplacing: the prefix, four hex digits and ".TMP".
constexpr std::string_view kReplacingPrefix = "KVX";

// Checks the exact shape of the prefix, four hex digits and ".TMP". "KVX1A2F.TMP" passes, while
// "KVX1a2f.TMP" and "KVX12.TMP" fail.
bool IsReplacingFileName(std::string_view name) {
  constexpr std::string_view kSuffix = ".TMP";
  if (name.size() != kReplacingPrefix.size() + 4 + kSuffix.size() || !name.starts_with(kReplacingPrefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kReplacingPrefix.size(), 4);
  return std::all_of(digits.begin(), digits.end(),
                     [](char digit) { return (digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'); });
}

// Deletes a temporary file that failed, keeping the reason of the failure in errno for the
// caller's message.
void DeleteKeepingReason(const std::string& temp_path) {
  // errno is saved around DeleteFile so that the delete cannot replace the write's reason.
  const int reason = errno;
  plat::DeleteFile(temp_path);
  errno = reason;
}

bool WriteWhole(CFile& file, std::span<const std::uint8_t> data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  // A short write counts as a failure.
  return file.Write(data.data(), size) == size;
}

}  // namespace

unsigned WriteFileReplacing(const char* path, const FileContentWriter& content) {
  char full_path[kMaxPath];
  if (MakeFullPath(full_path, path) == 0) return 1;
  // The temporary file is created in the target's own folder, which FolderOnDisk cuts from the
  // absolute path.
  const std::optional<std::string> temp_path = plat::CreateTempFile(FolderOnDisk(full_path), kReplacingPrefix);
  if (!temp_path) return 2;
  ReplacingTogether* together = ReplacingTogether::OnThisThread();
  bool written = false;
  try {
    CFile temp;
    // The chain stops at the first failure. Inside a ReplacingTogether scope Flush is skipped.
    // Outside one, the write counts only once Flush succeeds.
    written = temp.Create(temp_path->c_str(), true) == 0 && content(temp) && (together != nullptr || temp.Flush());
  } catch (...) {
    // The temporary file is deleted before the exception goes on, so no temporary file is left
    // behind.
    plat::DeleteFile(*temp_path);
    throw;
  }
  if (!written) {
    DeleteKeepingReason(*temp_path);
    return 2;
  }
  if (together != nullptr) {
    // The rename comes only at the scope's end; what is known to refuse it is told now, so that
    // the caller's answer holds.
    if (const auto attributes = plat::GetFileAttributes(full_path);
        attributes && (*attributes & plat::kFileAttributeDirectory) != 0) {
      // The temporary file is deleted, and errno is set to EISDIR so that LogUnwrittenFile has a
      // reason. This matches the 3 of the path outside a scope.
      plat::DeleteFile(*temp_path);
      errno = EISDIR;
      return 3;
    }
    // The scope now holds the temporary file and its target. 0 here means written, not yet
    // replaced.
    together->Add(*temp_path, full_path);
    return 0;
  }
  // Outside a scope the replacement happens now. On failure the temporary file is removed and
  // errno keeps the system's reason.
  if (!plat::ReplaceFile(*temp_path, full_path)) {
    DeleteKeepingReason(*temp_path);
    return 3;
  }
  return 0;
}

int RemoveStaleReplacingFiles(const std::string& folder) {
  int removed = 0;
  for (const plat::FindData& found : plat::FindFiles(folder + std::string(kReplacingPrefix) + "????.TMP")) {
    if ((found.attributes & plat::kFileAttributeDirectory) != 0 || !IsReplacingFileName(found.file_name)) continue;
    // Only deletions that succeed are counted.
    if (plat::DeleteFile(folder + found.file_name)) ++removed;
  }
  return removed;
}

std::string LoggedPath(const std::string& engine_path) {
  char located[kMaxPath];
  std::optional<std::string> host = plat::ToHostPath(engine_path);
  // A name the data files find as a loose file is named by where they found it.
  if (!host && g_DataFiles != nullptr && g_DataFiles->LocateFile(located, engine_path.c_str(), nullptr) == 0) {
    // located holds the path where the layer found the file, and that path is converted in its
    // turn.
    host = plat::ToHostPath(located);
  }
  return host ? *host : plat::SjisToUtf8(engine_path);
}

void LogCutShort(const char* what, const std::string& engine_path) {
  plat::LogDiagnostic(std::string(what) + " " + LoggedPath(engine_path) +
                      " is damaged (cut short): the settings it lacks keep their defaults");
}

void LogUnwrittenFile(const char* what, const std::string& engine_path) {
  // errno is read first, before building strings or calling LoggedPath can change it.
  const std::string reason = std::strerror(errno);
  plat::LogDiagnostic(std::string(what) + " cannot be written (" + reason + "): " + LoggedPath(engine_path));
}

unsigned SaveFileReplacing(const char* path, std::span<const std::uint8_t> data, const FileBytesWriter& writer) {
  // Without a writer, WriteWhole writes every byte. data is captured by reference, which works
  // because the lambda runs within this call.
  return WriteFileReplacing(path, [&](CFile& file) { return (writer ? writer : WriteWhole)(file, data); });
}

unsigned SaveChangedFileReplacing(const char* path, std::span<const std::uint8_t> data) {
  char full_path[kMaxPath];
  if (MakeFullPath(full_path, path) == 0) return 1;
  plat::FileHandle file = plat::FileHandle::Open(full_path, plat::FileOpenMode::kRead);
  // The file is compared byte by byte only when its size matches. A size mismatch, a short read or
  // any differing byte leads to a full replacing write.
  if (file.Size() == data.size()) {
    std::vector<std::uint8_t> held(data.size());
    if (file.Read(held.data(), held.size()) == held.size() && std::equal(held.begin(), held.end(), data.begin())) {
      return 0;
    }
  }
  return SaveFileReplacing(full_path, data);
}
