#include "platform/files/disk_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>

#include "platform/files/unique_fd.h"
#include "platform/files/write_roots.h"

namespace plat {
namespace {

// The file at an engine path, reached as a write reaches it, opened so that it can be synced.
UniqueFd OpenForSync(std::string_view engine_path) {
  const std::optional<WriteFolder> folder = OpenWriteFolder(engine_path);
  if (!folder) return UniqueFd();
  int fd;
  do {
    fd = ::openat(folder->folder.get(), folder->leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

}  // namespace

bool SyncFileSystemsOf(const std::vector<std::string>& engine_paths) {
  std::set<dev_t> synced;
  for (const std::string& path : engine_paths) {
    const UniqueFd file = OpenForSync(path);
    struct stat status {};
    if (!file.IsOpen() || fstat(file.get(), &status) != 0) return false;
    if (synced.contains(status.st_dev)) continue;
    if (::syncfs(file.get()) != 0) return false;
    synced.insert(status.st_dev);
  }
  return true;
}

bool SyncFolderOf(std::string_view engine_path) {
  const std::optional<WriteFolder> folder = OpenWriteFolder(engine_path);
  if (!folder) return false;
  // The folder was opened only as a place; its entries are synced through a descriptor of its own.
  const UniqueFd entries(::openat(folder->folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return entries.IsOpen() && ::fsync(entries.get()) == 0;
}

}  // namespace plat
