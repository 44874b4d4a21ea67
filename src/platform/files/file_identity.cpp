/*
 * Tells a file by device and inode, through fstat on an open descriptor or fstatat on an entry
 * without following a link, and tells which mount an open descriptor lies on. MountOf tries three
 * sources in turn and takes the first that answers: statx, then name_to_handle_at, then the
 * descriptor's fdinfo.
 */
#include "platform/files/file_identity.h"

#include <fcntl.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/descriptor_copy.h"
#include "platform/files/unique_fd.h"

namespace plat {
namespace {

std::optional<std::uint64_t> MountFromHandle(int fd) {
  // Room for the largest handle, so that the call answers whatever the file system's handles.
  std::array<std::uint64_t, (sizeof(file_handle) + MAX_HANDLE_SZ) / sizeof(std::uint64_t) + 1> room{};
  file_handle* const handle = reinterpret_cast<file_handle*>(room.data());
  handle->handle_bytes = MAX_HANDLE_SZ;
  int mount = 0;
  // Only the mount number is kept; the handle itself goes unused.
  if (::name_to_handle_at(fd, "", handle, &mount, AT_EMPTY_PATH) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(mount);
}

std::optional<std::uint64_t> MountFromFdInfo(int fd) {
  const UniqueFd info(::open(("/proc/self/fdinfo/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
  const std::optional<std::vector<std::uint8_t>> bytes = info.IsOpen() ? ReadContents(info.get(), 4096) : std::nullopt;
  // The leading newline lets a search for "\nmnt_id:" match on the first line too. For
  // "pos:\t0\nmnt_id:\t27", the field parses as 27.
  const std::string text = bytes ? '\n' + std::string(bytes->begin(), bytes->end()) : std::string();
  const std::size_t line = text.find("\nmnt_id:");
  unsigned long long mount = 0;
  if (line == std::string::npos || std::sscanf(text.c_str() + line, "\nmnt_id: %llu", &mount) != 1) return std::nullopt;
  return mount;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return std::nullopt;
  return IdentityIn(status);
}

std::optional<FileIdentity> IdentityOfEntry(int folder, const char* name) {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return IdentityIn(status);
}

std::optional<std::uint64_t> MountOf(int fd) {
  struct statx status {};
  // statx can succeed without filling the mount number, so the mask must show it.
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) == 0 &&
      (status.stx_mask & STATX_MNT_ID) != 0) {
    return status.stx_mnt_id;
  }
  if (const std::optional<std::uint64_t> mount = MountFromHandle(fd)) return mount;
  return MountFromFdInfo(fd);
}

}  // namespace plat
