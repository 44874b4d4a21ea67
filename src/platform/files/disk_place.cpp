#include "platform/files/disk_place.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sstream>

#include "platform/files/descriptor_copy.h"
#include "platform/files/host_path.h"
#include "platform/files/resolved_path.h"
#include "platform/files/unique_fd.h"

namespace plat {
namespace {

// A bound on the folders above a place, against a file system whose ".." never reaches the root.
constexpr std::size_t kMaxDepth = 4096;

// A folder as its file system holds it: the file system's device and the path from its root.
struct InFileSystem {
  std::string device;
  std::string path;
};

// A path of the mount table, whose spaces, tabs, line ends and backslashes are octal escapes.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                       std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   field.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                                   [](char c) { return c >= '0' && c <= '7'; });
    if (octal) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

bool IsOrBelow(const std::string& path, const std::string& folder) {
  return path == folder || folder == "/" || (path.starts_with(folder) && path[folder.size()] == '/');
}

std::optional<InFileSystem> InFileSystemOf(std::string_view host_path) {
  const UniqueFd folder(::open(std::string(host_path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const std::optional<std::uint64_t> mount = folder.IsOpen() ? MountOf(folder.get()) : std::nullopt;
  if (!mount) return std::nullopt;
  const std::optional<std::string> real = RealPathOfOpenFile(folder.get());
  const UniqueFd table(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
  const std::optional<std::vector<std::uint8_t>> bytes =
      table.IsOpen() ? ReadContents(table.get(), std::size_t{16} << 20) : std::nullopt;
  if (!real || !bytes) return std::nullopt;
  const std::string mount_id = std::to_string(*mount) + ' ';
  std::istringstream lines(std::string(bytes->begin(), bytes->end()));
  // A line: the mount's number, its parent's, the device, the root of the mount in its file
  // system, where it is mounted, and more.
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(mount_id)) continue;
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (!(fields >> id >> parent >> device >> root >> point)) return std::nullopt;
    root = Unescaped(root);
    point = Unescaped(point);
    if (!IsOrBelow(*real, point)) return std::nullopt;
    const std::string below = point == "/" ? *real : real->substr(point.size());
    std::string path = (root == "/" ? "" : root) + below;
    return InFileSystem{device, path.empty() ? "/" : path};
  }
  return std::nullopt;
}

}  // namespace

bool MeetInFileSystem(std::string_view a, std::string_view b) {
  const std::optional<InFileSystem> first = InFileSystemOf(a);
  const std::optional<InFileSystem> second = InFileSystemOf(b);
  return first && second && first->device == second->device &&
         (IsOrBelow(first->path, second->path) || IsOrBelow(second->path, first->path));
}

std::optional<DiskPlace> DiskPlace::Of(std::string_view host_path) { return Open(host_path, true); }

std::optional<DiskPlace> DiskPlace::Open(std::string_view host_path, bool walk_up) {
  if (host_path.empty() || host_path.front() != '/') return std::nullopt;
  DiskPlace place;
  std::string existing(host_path);
  while (existing.size() > 1 && existing.back() == '/') existing.pop_back();
  UniqueFd opened(::open(existing.c_str(), O_PATH | O_CLOEXEC));
  while (!opened.IsOpen()) {
    if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
    const std::size_t slash = existing.rfind('/');
    if (slash + 1 < existing.size()) place.missing_.insert(place.missing_.begin(), existing.substr(slash + 1));
    existing.resize(slash == 0 ? 1 : slash);
    opened = UniqueFd(::open(existing.c_str(), O_PATH | O_CLOEXEC));
  }
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0) return std::nullopt;
  place.way_up_.push_back(IdentityIn(status));
  if (!walk_up) return place;
  if (!S_ISDIR(status.st_mode)) {
    const std::size_t slash = existing.rfind('/');
    opened = UniqueFd(::open(existing.substr(0, slash == 0 ? 1 : slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::optional<FileIdentity> folder = IdentityOf(opened.get());
    if (!folder) return place;
    place.way_up_.push_back(*folder);
  }
  const std::optional<FileIdentity> root = IdentityOf(UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)).get());
  while (root && place.way_up_.size() < kMaxDepth) {
    UniqueFd up(::openat(opened.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::optional<FileIdentity> above = IdentityOf(up.get());
    if (!above) break;
    // The root is its own "..". A folder bind-mounted inside itself meets itself one step up
    // too, so only the root's own identity ends the walk.
    if (*above == place.way_up_.back() && *above == *root) {
      place.reached_root_ = true;
      break;
    }
    place.way_up_.push_back(*above);
    opened = std::move(up);
  }
  return place;
}

std::optional<Placement> DiskPlace::In(const DiskPlace& folder) const {
  if (!folder.missing_.empty()) {
    // Nothing lies in a folder that does not exist yet but what is named below it from the same
    // folder that does; names are matched as the file layer matches them.
    if (way_up_.front() != folder.way_up_.front() || missing_.size() < folder.missing_.size()) return Placement::kApart;
    if (!std::equal(folder.missing_.begin(), folder.missing_.end(), missing_.begin(), NamesMatchIgnoringCase)) {
      return Placement::kApart;
    }
    return missing_.size() == folder.missing_.size() ? Placement::kSame : Placement::kBelow;
  }
  const auto at = std::find(way_up_.begin(), way_up_.end(), folder.way_up_.front());
  if (at == way_up_.end()) return reached_root_ ? std::optional(Placement::kApart) : std::nullopt;
  return at == way_up_.begin() && missing_.empty() ? Placement::kSame : Placement::kBelow;
}

std::optional<Placement> DiskPlace::In(std::string_view folder) const {
  // Only the folder itself is compared: the folders above it are never looked at.
  const std::optional<DiskPlace> folder_place = Open(folder, false);
  if (!folder_place) return std::nullopt;
  return In(*folder_place);
}

std::optional<Placement> PlacementOnDisk(std::string_view path, std::string_view folder) {
  const std::optional<DiskPlace> place = DiskPlace::Of(path);
  if (!place) return std::nullopt;
  return place->In(folder);
}

}  // namespace plat
