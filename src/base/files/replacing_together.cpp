/*
 * Collects the temporary files written on one thread and puts them on the disk when the outermost
 * scope ends. A thread-local pointer marks the scope that takes the writes. Add keeps one entry
 * per file. PutOnDisk syncs every temporary file, renames each one, and then syncs each folder
 * once.
 */
#include "base/files/replacing_together.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <string_view>
#include <utility>

#include "base/files/file_services.h"
#include "base/files/path.h"
#include "platform/files/disk_sync.h"
#include "platform/files/file_system_ops.h"

namespace {

// Holds the outermost live scope on this thread. Inner scopes leave it as it is, so OnThisThread
// hands their writes to the outer one.
thread_local ReplacingTogether* t_scope = nullptr;

}  // namespace

ReplacingTogether::ReplacingTogether() : outermost_(t_scope == nullptr) {
  if (outermost_) t_scope = this;
}

ReplacingTogether::~ReplacingTogether() {
  if (!outermost_) return;
  // The pointer is cleared before the files are put on the disk, so OnThisThread answers null
  // while PutOnDisk runs.
  t_scope = nullptr;
  PutOnDisk();
}

ReplacingTogether* ReplacingTogether::OnThisThread() { return t_scope; }

void ReplacingTogether::Add(std::string temp_path, std::string path) {
  const auto earlier = std::find_if(replacements_.begin(), replacements_.end(),
                                    [&](const Replacement& replacement) { return replacement.path == path; });
  if (earlier == replacements_.end()) {
    replacements_.push_back({std::move(temp_path), std::move(path)});
    return;
  }
  // A second write of the same file drops the earlier temporary file but keeps the entry's place,
  // so the rename order follows the file's first write.
  plat::DeleteFile(earlier->temp_path);
  earlier->temp_path = std::move(temp_path);
}

void ReplacingTogether::PutOnDisk() {
  std::vector<std::string> temp_paths;
  for (const Replacement& replacement : replacements_) temp_paths.push_back(replacement.temp_path);
  const bool synced = plat::SyncFileSystemsOf(temp_paths);
  // The renames and deletions below may change errno, so the sync's failure is saved here and
  // restored for LogUnwrittenFile.
  const int sync_failure = errno;
  // A file of each folder a file was renamed into.
  std::map<std::string_view, std::string_view> folders;
  for (const Replacement& replacement : replacements_) {
    // Contents not known to be on the disk, renamed over a whole file, could leave neither after
    // a crash.
    if (!synced || !plat::ReplaceFile(replacement.temp_path, replacement.path)) {
      if (!synced) errno = sync_failure;
      LogUnwrittenFile("the file", replacement.path);
      plat::DeleteFile(replacement.temp_path);
      continue;
    }
    // emplace keeps only the first file seen in each folder, so each folder is synced once. The
    // views point into replacements_, which does not change meanwhile.
    folders.emplace(FolderOnDisk(replacement.path), replacement.path);
  }
  for (const auto& [folder, file] : folders) plat::SyncFolderOf(file);
}
