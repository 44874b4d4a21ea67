#include "platform/files/plain_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

#include "platform/encoding/text_encoding.h"
#include "platform/files/descriptor_copy.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_system_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/process_record.h"
#include "platform/files/unique_fd.h"
#include "platform/system/diagnostic_log.h"

namespace plat {
namespace {

std::function<int(std::size_t)>& CarryFault() {
  static std::function<int(std::size_t)> fault;
  return fault;
}

std::function<void()>& ClaimPause() {
  static std::function<void()> pause;
  return pause;
}

std::function<bool(std::size_t)>& SweepBound() {
  static std::function<bool(std::size_t)> bound;
  return bound;
}

using Clock = std::chrono::steady_clock;

// How long removing what ended starts left may hold a start up before its window: what is left
// then, a later start removes.
constexpr Clock::duration kSweepTime = std::chrono::seconds(1);

// How far a removal goes: all the way (a start's own folder of copies, which has to go), or as
// far as a sweep's time lets it, counting the entries it removes. A sweep removes one at least,
// so that a tree whose way down alone outlasts the time still goes, a little at each start.
class Bound {
 public:
  static Bound None() { return Bound(std::nullopt); }
  static Bound OfASweep() { return Bound(Clock::now() + kSweepTime); }
  void Count() { ++removed_; }
  bool Spent() const {
    if (!until_) return false;
    return SweepBound() ? SweepBound()(removed_) : removed_ > 0 && Clock::now() >= *until_;
  }

 private:
  explicit Bound(std::optional<Clock::time_point> until) : until_(until) {}
  std::optional<Clock::time_point> until_;
  std::size_t removed_ = 0;
};

// What a removal does with the folder it was asked to remove, once it has emptied it.
enum class TopFolder { kRemoved, kKept };

// Whether the test's fault fails the step `step`, with its reason left in errno.
bool FaultAt(std::size_t step) {
  const int fault = CarryFault() ? CarryFault()(step) : 0;
  if (fault != 0) errno = fault;
  return fault != 0;
}

// What failed, with the system's reason that errno holds.
std::string Failed(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

std::optional<std::string> HostFolder(std::string_view engine_folder) {
  std::optional<std::string> host = ToHostPath(engine_folder);
  while (host && host->size() > 1 && host->back() == '/') host->pop_back();
  return host;
}

// The folder at an engine path, its last name no link.
UniqueFd OpenFolder(std::string_view engine_folder, int flags) {
  const std::optional<std::string> host = HostFolder(engine_folder);
  if (!host) return UniqueFd();
  return UniqueFd(::open(host->c_str(), flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A folder on this machine as the folder that holds it and its name there.
struct Place {
  std::string parent;
  std::string leaf;
  std::string Path() const { return parent + '/' + leaf; }
};

std::optional<Place> PlaceOf(std::string_view engine_folder) {
  const std::optional<std::string> host = HostFolder(engine_folder);
  const std::size_t slash = host ? host->rfind('/') : std::string::npos;
  if (slash == std::string::npos || slash + 1 == host->size()) return std::nullopt;
  return Place{slash == 0 ? "/" : host->substr(0, slash), host->substr(slash + 1)};
}

// The names in the open folder, without "." and "..".
std::vector<std::string> NamesIn(int folder) {
  std::vector<std::string> names;
  UniqueFd listing(::dup(folder));
  DIR* entries = listing.IsOpen() ? ::fdopendir(listing.get()) : nullptr;
  if (entries == nullptr) return names;
  listing.Release();
  // The copy shares the folder's place in its listing, which an earlier listing left at its end.
  ::rewinddir(entries);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(entries);
  return names;
}

// Why an entry of the status `status` is not carried, if it is not.
std::optional<LeftBehind> WhyLeft(const struct stat& status, std::uint64_t largest) {
  if (!S_ISREG(status.st_mode)) return LeftBehind::kNotPlain;
  if ((status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return LeftBehind::kExecutable;
  if (static_cast<std::uint64_t>(status.st_size) > largest) return LeftBehind::kTooLarge;
  return std::nullopt;
}

// An entry of a folder: opened for reading with its status when it is a plain file of at most
// the largest size asked for, else why it is not.
struct Entry {
  UniqueFd file;
  struct stat status {};
  std::optional<LeftBehind> left;
};

Entry OpenEntry(int folder, const char* name, std::uint64_t largest) {
  Entry entry;
  if (::fstatat(folder, name, &entry.status, AT_SYMLINK_NOFOLLOW) != 0) {
    entry.left = LeftBehind::kUnreadable;
    return entry;
  }
  // A file larger than the bound is not opened, so that nothing of it is read.
  entry.left = WhyLeft(entry.status, largest);
  if (entry.left) return entry;
  // Non-blocking, so that a pipe put there since is opened, seen and passed over.
  UniqueFd file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.IsOpen() || ::fstat(file.get(), &entry.status) != 0) {
    entry.left = LeftBehind::kUnreadable;
    return entry;
  }
  entry.left = WhyLeft(entry.status, largest);
  if (!entry.left) entry.file = std::move(file);
  return entry;
}

// Calls `visit(name, entry)` for each entry of the open folder while it answers true.
template <typename Visit>
void ForEachEntry(const UniqueFd& folder, std::uint64_t largest, Visit visit) {
  for (const std::string& name : NamesIn(folder.get())) {
    if (!visit(name.c_str(), OpenEntry(folder.get(), name.c_str(), largest))) return;
  }
}

// The folder `name` of the open folder `parent`, reached by no link, when it lies on the mount
// `mount`: a folder of another mount (a bind mount, say), or of one that cannot be told, is not
// changed at all, its permission bits included. Made the owner's to empty where it is not: it
// may have taken the permission bits of a folder the owner may not write.
UniqueFd OpenToEmpty(int parent, const std::string& name, std::uint64_t mount) {
  UniqueFd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!folder.IsOpen() || ::fstat(folder.get(), &status) != 0) return UniqueFd();
  if (MountOf(folder.get()) != mount) {
    errno = EXDEV;
    return UniqueFd();
  }
  if ((status.st_mode & S_IRWXU) != S_IRWXU && ::fchmod(folder.get(), S_IRWXU) != 0) return UniqueFd();
  return folder;
}

// Removes every entry of the open folder but its folders while the bound lasts; the names of
// those.
std::vector<std::string> RemoveAllButFolders(int folder, Bound& bound) {
  std::vector<std::string> folders;
  for (std::string& name : NamesIn(folder)) {
    if (bound.Spent()) break;
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(status.st_mode)) {
      if (::unlinkat(folder, name.c_str(), 0) == 0) bound.Count();
    } else {
      folders.push_back(std::move(name));
    }
  }
  return folders;
}

// A folder met on the way down, by its name in the one above it, with the folders within it not
// yet removed.
struct FolderOnTheWay {
  std::string name;
  FileIdentity identity;
  std::vector<std::string> folders;
};

// Removes the entry `leaf` of the open folder `parent` with all it holds, following no link and
// staying on the mount `parent` lies on: true when it is gone, or was never there. It lists each
// folder once, going down to a folder that holds none, removing that one and going back up a
// level, holding one folder open at a time whatever the depth; each step up is checked against
// the way down, so that a folder moved meanwhile leads nowhere else. A folder of another mount
// within it is left as it is, with the folders that hold it; so is the folder itself when it is
// one, or when another has taken its name since it was opened; and all of it where the mounts
// cannot be told apart. Once the bound is spent it stops where it is (ETIMEDOUT), and `top` may
// keep the folder itself, emptied.
bool RemoveTree(int parent, const std::string& leaf, Bound& bound, TopFolder top) {
  struct stat status {};
  if (::fstatat(parent, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(status.st_mode)) return ::unlinkat(parent, leaf.c_str(), 0) == 0;
  const std::optional<std::uint64_t> mount = MountOf(parent);
  if (!mount) {
    // No folder mounted within could be told from its own: none is gone into.
    errno = ENOTSUP;
    return false;
  }
  UniqueFd folder = OpenToEmpty(parent, leaf, *mount);
  const std::optional<FileIdentity> removed = IdentityOf(folder.get());
  if (!removed) return false;
  if (IdentityOfEntry(parent, leaf.c_str()) != removed) {
    errno = ESTALE;
    return false;
  }
  std::vector<FolderOnTheWay> way{{leaf, *removed, RemoveAllButFolders(folder.get(), bound)}};
  bool whole = true;
  for (;;) {
    if (bound.Spent()) {
      errno = ETIMEDOUT;
      return false;
    }
    FolderOnTheWay& here = way.back();
    if (!here.folders.empty()) {
      const std::string name = std::move(here.folders.back());
      here.folders.pop_back();
      UniqueFd below = OpenToEmpty(folder.get(), name, *mount);
      const std::optional<FileIdentity> identity = IdentityOf(below.get());
      if (!identity) {
        whole = false;
        continue;
      }
      way.push_back({name, *identity, RemoveAllButFolders(below.get(), bound)});
      folder = std::move(below);
      continue;
    }
    if (way.size() == 1) break;
    UniqueFd above(::openat(folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const FolderOnTheWay& leaving = way.back();
    if (IdentityOf(above.get()) != way[way.size() - 2].identity ||
        IdentityOfEntry(above.get(), leaving.name.c_str()) != leaving.identity) {
      return false;
    }
    folder = std::move(above);
    if (::unlinkat(folder.get(), leaving.name.c_str(), AT_REMOVEDIR) == 0) {
      bound.Count();
    } else {
      whole = false;
    }
    way.pop_back();
  }
  folder.Reset();
  if (top == TopFolder::kKept) return whole;
  return ::unlinkat(parent, leaf.c_str(), AT_REMOVEDIR) == 0 && whole;
}

bool RemoveTree(int parent, const std::string& leaf) {
  Bound all = Bound::None();
  return RemoveTree(parent, leaf, all, TopFolder::kRemoved);
}

// Copies the open plain file into the folder `to` as the new file `name`, with its permission
// bits and last-write time, up to `largest` bytes: a file that comes to more is not copied.
CopyEnd CopyPlainFile(int file, const struct stat& status, int to, const char* name, std::uint64_t largest) {
  const UniqueFd copy(::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!copy.IsOpen()) return CopyEnd::kFailed;
  const CopyEnd end = CopyContentsUpTo(file, copy.get(), largest);
  if (end == CopyEnd::kPastLimit) return ::unlinkat(to, name, 0) == 0 ? end : CopyEnd::kFailed;
  const timespec times[2] = {status.st_atim, status.st_mtim};
  const bool kept = ::fchmod(copy.get(), status.st_mode & 0777) == 0 && ::futimens(copy.get(), times) == 0;
  return end == CopyEnd::kWhole && kept ? end : CopyEnd::kFailed;
}

// Copies the plain files of `from` into the folder `to`, counting them in `made` and naming the
// entries left behind in `carried`: empty, or what failed.
std::string CopyEach(const UniqueFd& from, int to, std::uint64_t largest, std::size_t& made, CarriedFiles& carried) {
  std::string failure;
  ForEachEntry(from, largest, [&](const char* name, const Entry& entry) {
    ++carried.found;
    std::optional<LeftBehind> left = entry.left;
    if (!left) {
      const CopyEnd end =
          FaultAt(made) ? CopyEnd::kFailed : CopyPlainFile(entry.file.get(), entry.status, to, name, largest);
      if (end == CopyEnd::kFailed) {
        failure = Failed(std::string(name) + " cannot be copied");
        return false;
      }
      if (end == CopyEnd::kPastLimit) left = LeftBehind::kTooLarge;
      if (end == CopyEnd::kWhole) ++made;
    }
    if (left) carried.left.emplace_back(*left, Utf8ToSjis(name));
    return true;
  });
  return failure;
}

// Renames the entry `from` of the open folder `parent` to `to`, never over a folder of that name.
bool RenameNoReplace(int parent, const std::string& from, const std::string& to) {
  if (::renameat2(parent, from.c_str(), parent, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system without the no-replace rename gets the plain one, which replaces at most an
  // empty folder: one with anything in it is never replaced.
  return errno == EINVAL && ::renameat(parent, from.c_str(), parent, to.c_str()) == 0;
}

// Whether the entry `name` of the open folder `parent` is a folder, reached by no link.
bool IsFolder(int parent, const std::string& name) {
  struct stat status {};
  return ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// Gives the open folder `staged_folder`, the entry `staged` of `parent`, the permission bits
// `mode`, puts it and all it holds on the disk and renames it to `placed`, and counts the files it
// holds as it takes its name: empty, or what failed. It renames that folder alone: another of its
// name meanwhile is not taken for it, and one that another start claimed to remove is not
// renamed; and it is given back its name when it holds fewer files than the `made` copies. No
// start but this one renames a folder to `staged` or away from the name this one gave `placed`,
// so what is given back is this start's folder alone, never one that another start put in place.
std::string PutInPlace(int parent, int staged_folder, const std::string& staged, const Place& placed, mode_t mode,
                       std::size_t made, CarriedFiles& carried) {
  // One flush of the file system, where a flush of each file as it was copied would wait for
  // the disk once a file.
  if (FaultAt(made) || ::fchmod(staged_folder, mode & 0777) != 0 || ::syncfs(staged_folder) != 0) {
    return Failed("the copies cannot be put on the disk");
  }
  const std::optional<FileIdentity> filled = IdentityOf(staged_folder);
  if (!filled || IdentityOfEntry(parent, staged.c_str()) != filled) {
    errno = ESTALE;
    return Failed("the folder of copies was moved away before it was renamed to " + placed.Path());
  }
  if (!RenameNoReplace(parent, staged, placed.leaf)) {
    const int error = errno;
    // Only while that start's folder stands: one gone since (given back its name for a copy it
    // found short) leaves nothing in place for this start to give way to.
    carried.placed_by_another = (error == EEXIST || error == ENOTEMPTY) && IsFolder(parent, placed.leaf);
    errno = error;
    return Failed("the copies cannot be renamed to " + placed.Path());
  }
  carried.copied = NamesIn(staged_folder).size();
  if (carried.copied < made) {
    if (IdentityOfEntry(parent, placed.leaf.c_str()) == filled) RenameNoReplace(parent, placed.leaf, staged);
    errno = ESTALE;
    return Failed(placed.Path() + " holds " + std::to_string(carried.copied) + " of the " + std::to_string(made) +
                  " copies made");
  }
  // The folder stands whole: a parent not yet on the disk is as any change the system holds back.
  ::fsync(parent);
  return {};
}

// The process that made a folder of copies, from what its name holds after the prefix and a dot:
// the word of its record, for a start's own folder, or that word, a dot and a number, for a folder
// that start claimed to remove.
std::optional<ProcessRecord> MakerOf(std::string_view word) {
  if (std::optional<ProcessRecord> maker = ParseRecordWord(word)) return maker;
  const std::size_t dot = word.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == word.size() ||
      word.find_first_not_of("0123456789", dot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return ParseRecordWord(word.substr(0, dot));
}

// A name for a folder of copies that this start claims to remove: the name of its own folder of
// copies, a dot and a number no other claim of this process has had. No other start names a
// folder so, whatever it believes of this one.
std::string ClaimName(const std::string& staging) {
  static std::size_t claims = 0;
  return staging + '.' + std::to_string(++claims);
}

// Whether the entry `name` beside `prefix` is a folder of copies that a start which has ended
// left: one named after a process that has ended (its own, or one it claimed), or the one an
// earlier version made under `prefix` itself (starts take turns under the lock).
bool LeftByAnEndedStart(const std::string& name, const std::string& prefix, const ProcessRecord& self) {
  if (name == prefix) return true;
  if (!name.starts_with(prefix + '.')) return false;
  const std::optional<ProcessRecord> maker = MakerOf(std::string_view(name).substr(prefix.size() + 1));
  return maker && StateOf(*maker, self) == ProcessState::kEnded;
}

// Removes the claim `claim` of this start, the folder of copies `name` once, as far as the bound
// lets it, or empties it where `top` keeps it; told in the log and left when it is not gone whole
// for another reason.
void RemoveClaim(int parent, const std::string& name, const std::string& claim, Bound& bound, TopFolder top) {
  if (!RemoveTree(parent, claim, bound, top) && !bound.Spent()) {
    LogDiagnostic("the folder of copies " + name + ", left by a start that has ended, cannot be removed whole as " +
                  claim + " (" + std::strerror(errno) + "); it is left");
  }
}

// This start's own folder of copies beside the prefix `prefix` in its folder.
std::string OwnStaging(const std::string& prefix, const ProcessRecord& self) { return prefix + '.' + RecordWord(self); }

// Removes the folders of copies that starts which have ended left beside `prefix` in the open
// folder `parent`, as far as the bound lets it: the rest is left to later starts. A start judged
// to have ended may still run, its folder about to take the game's folder's name: so each is
// first claimed, renamed to a name of this start's own (`staging`'s), and only what was claimed
// is removed. One that its maker renamed first is not claimed, and nothing of it is removed; a
// maker whose folder was claimed finds it gone when it renames it and fails its copy. One that
// cannot be claimed or removed is told in the log and left: it stands in no start's way. Where
// `top` keeps the claims, emptied, they are this start's to remove later.
void RemoveEndedStaging(int parent, const std::string& prefix, const std::string& staging, const ProcessRecord& self,
                        TopFolder top) {
  Bound bound = Bound::OfASweep();
  for (const std::string& name : NamesIn(parent)) {
    if (bound.Spent()) break;
    if (!LeftByAnEndedStart(name, prefix, self)) continue;
    const std::string claim = ClaimName(staging);
    if (!RenameNoReplace(parent, name, claim)) {
      if (errno != ENOENT) {
        LogDiagnostic("the folder of copies " + name + ", left by a start that has ended, cannot be claimed (" +
                      std::strerror(errno) + "); it is left");
      }
      continue;
    }
    if (ClaimPause()) ClaimPause()();
    RemoveClaim(parent, name, claim, bound, top);
  }
  if (bound.Spent()) {
    LogDiagnostic("the removal of what starts that have ended left beside " + prefix +
                  " has had its time; a later start removes the rest");
  }
}

// The name that the folder `folder` has beside `prefix` in the open folder `parent`, if any: a
// start's own folder of copies keeps it, or takes a claim's.
std::optional<std::string> NameBeside(int parent, const std::string& prefix, const FileIdentity& folder) {
  for (const std::string& name : NamesIn(parent)) {
    if (name.starts_with(prefix + '.') && IdentityOfEntry(parent, name.c_str()) == folder) return name;
  }
  return std::nullopt;
}

// How long a start whose folder of copies another start claimed waits at most for that start's
// folder to take the game's folder's name.
constexpr Clock::duration kClaimersCopyWait = std::chrono::seconds(10);

// Whether the start `claimer` has ended, seen from `self`, where that is certain: a clone of the
// machine (one id, another start of it) takes a start of the other for one that has ended.
bool SurelyEnded(const ProcessRecord& claimer, const ProcessRecord& self) {
  return claimer.boot == self.boot && StateOf(claimer, self) == ProcessState::kEnded;
}

// Whether a folder stands at `placed` in the open folder `parent`, or comes to while the claim
// `claim` beside `prefix` that another start made of this one's folder of copies stands and that
// start runs, for a few seconds at most. A start that carries a folder over removes its claims
// only once its own folder has taken its name or its copy failed, and one that carries nothing
// removes them at once: no other folder is waited for.
bool AwaitClaimersFolder(int parent, const std::string& prefix, const std::optional<std::string>& claim,
                         const Place& placed) {
  const std::optional<ProcessRecord> claimer =
      claim ? MakerOf(std::string_view(*claim).substr(prefix.size() + 1)) : std::nullopt;
  if (claimer && IsFolder(parent, *claim)) {
    LogDiagnostic("the folder of copies of this start was claimed as " + *claim + " by " + Described(*claimer) +
                  ", which took it for one of a start that has ended; the start waits for that start's copy");
  }
  const ProcessRecord self = ThisProcess();
  const Clock::time_point until = Clock::now() + kClaimersCopyWait;
  for (;;) {
    // Looked at before the game's folder: its claimer renames its folder there before it removes
    // the claim.
    const bool claim_stands = claimer && IsFolder(parent, *claim) && !SurelyEnded(*claimer, self);
    if (IsFolder(parent, placed.leaf)) return true;
    if (!claim_stands || Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Makes the folder of copies `staged` of this start in the open folder `parent`, in place of what
// a copy of this process cut short left there, and opens it; where that fails, nothing is open
// and `failure` says what failed.
UniqueFd MakeAnew(int parent, const Place& staged, std::string& failure) {
  if (!RemoveTree(parent, staged.leaf)) {
    failure = Failed(staged.Path() + ", left by a copy cut short, cannot be removed");
    return UniqueFd();
  }
  if (::mkdirat(parent, staged.leaf.c_str(), S_IRWXU) != 0) {
    failure = Failed(staged.Path() + " cannot be made");
    return UniqueFd();
  }
  UniqueFd made(::openat(parent, staged.leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!made.IsOpen()) failure = Failed(staged.Path() + " cannot be opened");
  return made;
}

// The folder that holds the engine path of a prefix, opened, and the prefix's name there.
struct Beside {
  UniqueFd parent;
  std::string prefix;
};

Beside OpenBeside(std::string_view staging_prefix) {
  const std::optional<Place> prefix = PlaceOf(staging_prefix);
  if (!prefix) return {};
  return {UniqueFd(::open(prefix->parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), prefix->leaf};
}

}  // namespace

std::vector<std::string> PlainFilesIn(std::string_view engine_folder) {
  std::vector<std::string> names;
  const UniqueFd folder = OpenFolder(engine_folder, O_RDONLY);
  if (!folder.IsOpen()) return names;
  ForEachEntry(folder, std::numeric_limits<std::uint64_t>::max(), [&](const char* name, const Entry& entry) {
    if (!entry.left) names.push_back(Utf8ToSjis(name));
    return true;
  });
  return names;
}

std::optional<std::vector<std::uint8_t>> ReadPlainFile(std::string_view engine_folder, std::string_view name,
                                                       std::size_t limit) {
  const UniqueFd folder = OpenFolder(engine_folder, O_RDONLY);
  if (!folder.IsOpen()) return std::nullopt;
  const Entry entry = OpenEntry(folder.get(), SjisToUtf8(name).c_str(), limit);
  if (entry.left) return std::nullopt;
  return ReadContents(entry.file.get(), limit);
}

CarriedFiles CarryPlainFiles(std::string_view engine_folder, std::string_view staging_prefix, std::string_view to,
                             std::uint64_t largest) {
  CarriedFiles carried;
  const std::optional<Place> prefix = PlaceOf(staging_prefix);
  const std::optional<Place> placed = PlaceOf(to);
  const UniqueFd from = OpenFolder(engine_folder, O_RDONLY);
  struct stat from_status {};
  if (!prefix || !placed || prefix->parent != placed->parent) {
    carried.failure = "the new folder and the one it is made in first do not lie side by side";
    return carried;
  }
  if (!from.IsOpen() || ::fstat(from.get(), &from_status) != 0) {
    carried.failure = Failed("the earlier folder cannot be opened");
    return carried;
  }
  CreateFolders(ToEnginePath(placed->parent + '/'));
  const UniqueFd parent(::open(placed->parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent.IsOpen()) {
    carried.failure = Failed(placed->parent + " cannot be opened");
    return carried;
  }
  // The name is this process's alone: what it holds is left by this process, from a copy cut short.
  const ProcessRecord self = ThisProcess();
  const Place staged{placed->parent, OwnStaging(prefix->leaf, self)};
  carried.staging = staged.Path();
  // The claims stay, emptied, until this start's folder has taken its name or its copy failed: a
  // start still copying into one finds whose claim it is, and waits for this start's folder.
  RemoveEndedStaging(parent.get(), prefix->leaf, staged.leaf, self, TopFolder::kKept);
  const UniqueFd staged_folder = MakeAnew(parent.get(), staged, carried.failure);
  std::size_t made = 0;
  if (carried.failure.empty()) carried.failure = CopyEach(from, staged_folder.get(), largest, made, carried);
  if (carried.failure.empty()) {
    carried.failure =
        PutInPlace(parent.get(), staged_folder.get(), staged.leaf, *placed, from_status.st_mode, made, carried);
  }
  const std::optional<FileIdentity> filled = IdentityOf(staged_folder.get());
  if (!carried.failure.empty() && filled) {
    // Only the folder this start filled under its name: never one that another start made. One
    // under the name of another start's claim is that start's to remove.
    const std::optional<std::string> name = NameBeside(parent.get(), prefix->leaf, *filled);
    // Taken away by another start, which may then put its own folder in place.
    carried.claimed = name != staged.leaf && IdentityOfEntry(parent.get(), placed->leaf.c_str()) != filled;
    if (!carried.claimed && name) RemoveTree(parent.get(), *name);
    if (carried.claimed && AwaitClaimersFolder(parent.get(), prefix->leaf, name, *placed)) {
      carried.placed_by_another = true;
    }
  }
  // The claims of this start, with what their makers may have gone on filling them with.
  Bound bound = Bound::OfASweep();
  for (const std::string& name : NamesIn(parent.get())) {
    if (name.starts_with(staged.leaf + '.')) RemoveClaim(parent.get(), name, name, bound, TopFolder::kRemoved);
  }
  if (carried.placed_by_another) carried.failure.clear();
  UpdateListingOf(placed->Path());
  return carried;
}

bool EndedCarriesStand(std::string_view staging_prefix) {
  const Beside beside = OpenBeside(staging_prefix);
  if (!beside.parent.IsOpen()) return false;
  const ProcessRecord self = ThisProcess();
  const std::vector<std::string> names = NamesIn(beside.parent.get());
  return std::ranges::any_of(names,
                             [&](const std::string& name) { return LeftByAnEndedStart(name, beside.prefix, self); });
}

void RemoveEndedCarries(std::string_view staging_prefix) {
  const Beside beside = OpenBeside(staging_prefix);
  const ProcessRecord self = ThisProcess();
  if (beside.parent.IsOpen()) {
    RemoveEndedStaging(beside.parent.get(), beside.prefix, OwnStaging(beside.prefix, self), self,
                       TopFolder::kRemoved);
  }
}

void SetCarryFaultForTests(std::function<int(std::size_t step)> fault) { CarryFault() = std::move(fault); }

void SetClaimPauseForTests(std::function<void()> pause) { ClaimPause() = std::move(pause); }

void SetSweepBoundForTests(std::function<bool(std::size_t removed)> bound) { SweepBound() = std::move(bound); }

}  // namespace plat
