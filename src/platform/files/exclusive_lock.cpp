#include "platform/files/exclusive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/descriptor_copy.h"
#include "platform/files/file_identity.h"
#include "platform/files/host_path.h"
#include "platform/files/process_record.h"
#include "platform/system/diagnostic_log.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

// A wait this long is told in the log.
constexpr auto kLongWait = std::chrono::seconds(1);
// A wait this long is told to the player.
constexpr auto kNoticedWait = std::chrono::seconds(3);
// The pauses between looks at the lock grow to this.
constexpr auto kLongestPause = std::chrono::milliseconds(50);
// How long a holder is waited for whose end cannot be seen from here (a process of another
// machine, or of another pid namespace that may still hold it): a copy takes seconds, so one
// still held after this was left by a start that stopped in the middle, and the player is told to
// remove it.
constexpr auto kUnseenHolderWait = std::chrono::minutes(1);
// A holder writes its record the moment it has made the file: one without a whole record for
// this long was left by a process that ended in between.
constexpr auto kUnwrittenHolderWait = std::chrono::seconds(2);

constexpr std::string_view kHolderSuffix = ".held";
constexpr std::string_view kEndedHolderSuffix = ".ended";

Clock::duration& UnseenHolderWait() {
  static Clock::duration wait = kUnseenHolderWait;
  return wait;
}

int& LockFailure() {
  static int failure = 0;
  return failure;
}

bool& LockShared() {
  static bool shared = false;
  return shared;
}

bool IsUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

std::optional<ProcessRecord> ReadRecord(int fd) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadContents(fd, 4096);
  if (!bytes) return std::nullopt;
  return ParseRecordText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return ::fsync(fd) == 0;
}

// Why a holder file could not be moved out of the way, and the file that stood in it.
struct Refusal {
  int error = 0;
  std::string in_the_way;
};

// Whether the holder file open as `fd` names a process that has ended, as `self` sees it. One
// without a whole record may be a start's that is writing it.
bool NamesAnEndedProcess(int fd, const ProcessRecord& self) {
  const std::optional<ProcessRecord> holder = ReadRecord(fd);
  return holder && StateOf(*holder, self) == ProcessState::kEnded;
}

std::function<void()>& TakeoverStep() {
  static std::function<void()> step;
  return step;
}

// Puts the open holder file `moved`, moved aside to `aside`, back at `path`: the very file, by its
// descriptor, whatever another start has moved to `aside` since; by name where /proc is not
// there to link it by, while `aside` is still it.
void PutBack(int moved, const std::string& aside, const std::string& path) {
  const std::string by_descriptor = "/proc/self/fd/" + std::to_string(moved);
  if (::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 || errno == EEXIST) {
    return;
  }
  if (IdentityOfEntry(AT_FDCWD, aside.c_str()) == IdentityOf(moved)) {
    ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  }
}

// Moves the holder file at `path` of a process that has ended, the file `ended`, out of the way,
// and only that one: a file that a start has made there since goes back. Another start taking
// over at the same time may move a file aside over the one moved; what goes back is only the
// file looked at, and only while it does not name a process that has ended, as `self` sees it:
// never `ended`, nor another that has ended. A file moved aside over another is gone all the
// same.
std::optional<Refusal> RemoveEndedHolder(const std::string& path, const FileIdentity& ended,
                                         const ProcessRecord& self) {
  const std::string aside = path + std::string(kEndedHolderSuffix);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    if (errno == ENOENT) return std::nullopt;
    const int error = errno;
    struct stat status {};
    const bool aside_in_the_way = ::lstat(aside.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
    return Refusal{error, aside_in_the_way ? aside : path};
  }
  if (TakeoverStep()) TakeoverStep()();
  // Looked at through a descriptor of its own: another start may move a file to `aside` meanwhile.
  const UniqueFd moved(::open(aside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const std::optional<FileIdentity> identity = IdentityOf(moved.get());
  if (!identity) return std::nullopt;
  if (*identity != ended && !NamesAnEndedProcess(moved.get(), self)) PutBack(moved.get(), aside, path);
  if (IdentityOfEntry(AT_FDCWD, aside.c_str()) == identity) ::unlink(aside.c_str());
  return std::nullopt;
}

}  // namespace

// The pauses of a wait for the lock, what tells a long one, and what may give it up.
class ExclusiveLock::Wait {
 public:
  Wait(std::string lock, std::function<bool()> keep_waiting)
      : lock_(std::move(lock)), keep_waiting_(std::move(keep_waiting)) {}

  Clock::duration Waited() const { return Clock::now() - since_; }
  // False, without a pause, once the wait was given up.
  bool Pause(const std::string& holder) {
    if (!told_ && Waited() >= kLongWait) {
      LogDiagnostic("waited a second for the lock " + lock_ + ", which " + holder + " holds; waiting on");
      told_ = true;
    }
    if (keep_waiting_ && Waited() >= kNoticedWait && !keep_waiting_()) return false;
    std::this_thread::sleep_for(pause_);
    pause_ = std::min<std::chrono::milliseconds>(pause_ * 2, kLongestPause);
    return true;
  }
  // Why the lock holds nothing once the wait for `holder` was given up.
  static std::string GivenUp(const std::string& holder) {
    return "is not taken: the wait for " + holder + ", which holds it, was given up";
  }

 private:
  std::string lock_;
  std::function<bool()> keep_waiting_;
  Clock::time_point since_ = Clock::now();
  std::chrono::milliseconds pause_{1};
  bool told_ = false;
};

std::string HolderFileName(std::string_view lock_name) { return std::string(lock_name) + std::string(kHolderSuffix); }

bool HolderHasEnded(std::string_view engine_path) {
  const std::optional<std::string> host = ToHostPath(engine_path);
  if (!host) return false;
  const UniqueFd held(::open(HolderFileName(*host).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  return held.IsOpen() && ::fstat(held.get(), &status) == 0 && S_ISREG(status.st_mode) &&
         NamesAnEndedProcess(held.get(), ThisProcess());
}

ExclusiveLock::ExclusiveLock(std::string_view engine_path, std::function<bool()> keep_waiting) {
  if (LockShared()) {
    held_ = true;
    return;
  }
  const std::optional<std::string> host = ToHostPath(engine_path);
  if (!host) {
    error_ = ENOENT;
    in_the_way_ = engine_path;
    return;
  }
  UniqueFd file(::open(host->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR));
  struct stat status {};
  if (!file.IsOpen() || ::fstat(file.get(), &status) != 0) {
    Fail(*host, errno, "cannot be opened");
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    Fail(*host, EINVAL, "is not a plain file");
    return;
  }
  Wait wait(*host, std::move(keep_waiting));
  for (;;) {
    if (TryFlock(file.get()) == 0) {
      lock_file_ = std::move(file);
      break;
    }
    if (errno == EINTR) continue;
    if (IsUnsupported(errno)) {
      LogDiagnostic("the file system of the lock " + *host + " keeps no locks (" + std::strerror(errno) +
                    "): the holder file " + HolderFileName(*host) + " alone keeps the starts apart");
      break;
    }
    if (errno != EWOULDBLOCK) {
      Fail(*host, errno, "cannot be locked");
      return;
    }
    if (!wait.Pause("another process")) {
      Fail(*host, ECANCELED, Wait::GivenUp("another process"));
      return;
    }
  }
  // Also under flock: a start on a machine whose flock the others do not see, or without one,
  // keeps to the holder file alone.
  held_ = TakeHolderFile(HolderFileName(*host), wait);
  if (!held_) lock_file_.Reset();
}

bool ExclusiveLock::Fail(const std::string& path, int error, const std::string& why) {
  error_ = error;
  in_the_way_ = path;
  LogDiagnostic("the lock " + path + " " + why + " (" + std::strerror(error) + ")");
  return false;
}

bool ExclusiveLock::TakeHolderFile(const std::string& path, Wait& wait) {
  const ProcessRecord self = ThisProcess();
  // A holder file without a whole record, held open while it is waited for: its inode is not
  // given to another file meanwhile, so one of the same identity is the same file.
  UniqueFd unwritten;
  Clock::time_point unwritten_since;
  for (;;) {
    UniqueFd made(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (made.IsOpen()) {
      if (!WriteAll(made.get(), RecordText(self))) {
        const int error = errno;
        ::unlink(path.c_str());
        return Fail(path, error, "cannot be written");
      }
      holder_file_ = std::move(made);
      holder_ = path;
      return true;
    }
    if (errno != EEXIST) return Fail(path, errno, "cannot be made");
    // Neither a pipe that nobody writes nor a link stops the start.
    const UniqueFd held(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!held.IsOpen() || ::fstat(held.get(), &status) != 0) {
      // Given back since it was found: it is tried again.
      if (errno == ENOENT) continue;
      return Fail(path, errno, "cannot be opened; once no start runs, removing it lets the next start go on");
    }
    if (!S_ISREG(status.st_mode)) {
      return Fail(path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL,
                  "is not a plain file; once no start runs, removing it lets the next start go on");
    }
    const FileIdentity identity = IdentityIn(status);
    const std::optional<ProcessRecord> holder = ReadRecord(held.get());
    ProcessState state = ProcessState::kRunning;
    if (holder) {
      unwritten.Reset();
      state = StateOf(*holder, self);
    } else if (IdentityOf(unwritten.get()) != identity) {
      unwritten = UniqueFd(::dup(held.get()));
      unwritten_since = Clock::now();
    } else if (Clock::now() - unwritten_since >= kUnwrittenHolderWait) {
      state = ProcessState::kEnded;
    }
    if (state == ProcessState::kEnded) {
      if (const std::optional<Refusal> refusal = RemoveEndedHolder(path, identity, self)) {
        return Fail(refusal->in_the_way, refusal->error,
                    "stands in the way of taking over the holder file " + path +
                        " of a process that has ended; once no start runs, removing it lets the next start go on");
      }
      unwritten.Reset();
      continue;
    }
    if (state == ProcessState::kUnseen && wait.Waited() >= UnseenHolderWait()) {
      still_held_by_ = holder;
      return Fail(path, EWOULDBLOCK,
                  "is still held by " + Described(*holder) +
                      ", whose end cannot be seen from here; once it has ended, removing the file lets the next "
                      "start go on");
    }
    const std::string holding = holder ? Described(*holder) : "a process that is making it";
    if (!wait.Pause(holding)) return Fail(path, ECANCELED, Wait::GivenUp(holding));
  }
}

ExclusiveLock::~ExclusiveLock() {
  // Only its own: a start that took the file for one of an ended process has made its own since.
  if (!holder_.empty() && IdentityOfEntry(AT_FDCWD, holder_.c_str()) == IdentityOf(holder_file_.get())) {
    ::unlink(holder_.c_str());
  }
}

int TryFlock(int fd) {
  errno = LockFailure();
  return errno != 0 ? -1 : ::flock(fd, LOCK_EX | LOCK_NB);
}

void SetLockFailureForTests(int error) { LockFailure() = error; }

void SetLockSharedForTests(bool shared) { LockShared() = shared; }

void SetUnseenHolderWaitForTests(std::chrono::milliseconds wait) {
  UnseenHolderWait() = wait.count() != 0 ? Clock::duration(wait) : Clock::duration(kUnseenHolderWait);
}

void SetHolderTakeoverStepForTests(std::function<void()> step) { TakeoverStep() = std::move(step); }

}  // namespace plat
