// A lock that keeps a step which several starts of the engine may take at once to one start at a
// time: flock on a lock file, waited for while another process holds it, and beside it a holder
// file that names the process holding the lock. Where the file system keeps no flock locks (a
// network home without its lock service) the holder file alone keeps the starts apart, and where
// it keeps them a start without them still meets the holder file: made only where none is, it is
// waited for while the process it names runs, and taken over once that process has ended. A
// process of another machine, or of another pid namespace that may still hold it, is never taken
// for one that has ended.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/process_record.h"
#include "platform/files/unique_fd.h"

namespace plat {

class ExclusiveLock {
 public:
  // Takes the lock file at the engine path `engine_path`, made when missing (its folder must be
  // there), and waits for it while another process holds it; a wait of about a second is told in
  // the log, and once it has lasted a few seconds `keep_waiting` is asked at each pause whether
  // the wait goes on (the caller shows the wait meanwhile). Holds nothing when the lock or holder
  // file cannot be opened, locked or taken over, when the holder file names a process whose end
  // cannot be seen from here that still holds it after a minute, or when `keep_waiting` answered
  // false (ECANCELED); Error then says why, InTheWay which file, and the log says so.
  explicit ExclusiveLock(std::string_view engine_path, std::function<bool()> keep_waiting = {});
  // Removes the holder file it made.
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  bool Holds() const { return held_; }
  // The errno of the failure when it holds nothing.
  int Error() const { return error_; }
  // The host path of the file that stood in the way when it holds nothing: the one to remove once
  // no start runs.
  const std::string& InTheWay() const { return in_the_way_; }
  // The process the holder file named when it holds nothing because that process, whose end
  // cannot be seen from here, held it all the while.
  const std::optional<ProcessRecord>& StillHeldBy() const { return still_held_by_; }

 private:
  class Wait;
  bool TakeHolderFile(const std::string& path, Wait& wait);
  bool Fail(const std::string& path, int error, const std::string& why);

  UniqueFd lock_file_;
  UniqueFd holder_file_;
  // The host path of the holder file it made.
  std::string holder_;
  std::string in_the_way_;
  std::optional<ProcessRecord> still_held_by_;
  int error_ = 0;
  bool held_ = false;
};

// The name of the holder file beside the lock file `lock_name`.
std::string HolderFileName(std::string_view lock_name);

// Whether the holder file beside the lock file at the engine path `engine_path` names a process
// that has ended, as this process sees it: one that a start ended while it held the lock left,
// which the next process to take the lock removes.
bool HolderHasEnded(std::string_view engine_path);

// flock with LOCK_EX | LOCK_NB on the open file `fd`, as the locks of this layer take it: 0, or
// -1 with errno, which is the test's failure while one is set.
int TryFlock(int fd);

// For tests only: flock answers `error` (ENOLCK, say, as on a file system that keeps no locks)
// instead of locking; 0 (the default) lets it lock.
void SetLockFailureForTests(int error);
// For tests only: while true, every lock holds at once and keeps nobody out, so that starts hold
// it together.
void SetLockSharedForTests(bool shared);
// For tests only: `step` runs each time a holder file of a process that has ended has been moved
// aside, before the file moved is looked at; empty (the default) for none.
void SetHolderTakeoverStepForTests(std::function<void()> step);
// For tests only: a holder whose end cannot be seen from here is waited for `wait` instead of a
// minute; 0 (the default) for the minute.
void SetUnseenHolderWaitForTests(std::chrono::milliseconds wait);

}  // namespace plat
