/*
 * Shares one gate between the game thread and the window thread, built on lock_, changed_ and two
 * flags: game_inside_ tells whether the game thread holds the gate, and parks_ counts the parks
 * asked for or holding. The game thread clears game_inside_ in Open (through Waiting) and sets it
 * again in Close or EnterAsGameThread, but only once parks_ is zero. A park raises parks_, then
 * waits for game_inside_ to turn false. park_waiting_ mirrors parks_ > 0, so that LetParkIn can
 * check it without taking the lock.
 */
#include "base/threads/game_thread_gate.h"

#include <string>

#include "platform/system/diagnostic_log.h"
#include "platform/system/thread_id.h"

void CGameThreadGate::EnterAsGameThread() {
  std::unique_lock guard(lock_);
  game_thread_.store(plat::CurrentThreadId());
  // A new game thread starts with no nested waits, whatever a previous one left.
  open_depth_ = 0;
  WaitForNoPark(guard);
  game_inside_ = true;
}

void CGameThreadGate::LeaveAsGameThread() {
  {
    std::lock_guard guard(lock_);
    game_inside_ = false;
    game_thread_.store(0);
  }
  changed_.notify_all();
}

bool CGameThreadGate::OnGameThread() const { return game_thread_.load() == plat::CurrentThreadId(); }

void CGameThreadGate::WaitForNoPark(std::unique_lock<std::mutex>& guard) {
  // The predicate is checked again after each wake-up, so a spurious or unrelated notify_all does
  // not end the wait.
  changed_.wait(guard, [this] { return parks_ == 0; });
}

bool CGameThreadGate::Open() {
  if (!OnGameThread()) return false;
  // Only the outermost Open lets the gate go: depth 0 becomes 1 and clears game_inside_, while
  // depth 1 becomes 2 and only counts.
  if (open_depth_++ > 0) return true;
  {
    std::lock_guard guard(lock_);
    game_inside_ = false;
  }
  changed_.notify_all();
  return true;
}

void CGameThreadGate::Close() {
  // Called off the game thread it does nothing, matching the false that Open returned there. Depth
  // 2 becomes 1 and returns; 1 becomes 0 and takes the gate back once no park remains.
  if (!OnGameThread() || --open_depth_ > 0) return;
  std::unique_lock guard(lock_);
  WaitForNoPark(guard);
  game_inside_ = true;
}

namespace {

// How often a park that waits looks whether the end was asked for meanwhile.
constexpr std::chrono::milliseconds kEndLook{100};

}  // namespace

bool CGameThreadGate::WaitForGameThread(std::unique_lock<std::mutex>& guard) {
  const auto game_waits = [this] { return !game_inside_; };
  if (!end_asked_) {
    changed_.wait(guard, game_waits);
    return true;
  }
  // The end is looked for every kEndLook (100 ms), then a last wait of at most kEndBound follows.
  // A park that began before the end therefore gives up at most about 2.1 s after it.
  while (!end_asked_()) {
    if (changed_.wait_for(guard, kEndLook, game_waits)) return true;
  }
  return changed_.wait_for(guard, kEndBound, game_waits);
}

bool CGameThreadGate::BeginPark(bool& holds) {
  if (OnGameThread()) return false;
  {
    std::unique_lock guard(lock_);
    // The count is raised before the wait and stays raised even when the game thread never comes.
    // Close then holds the game thread at its next wait until EndPark.
    ++parks_;
    park_waiting_.store(true);
    holds = WaitForGameThread(guard);
  }
  if (!holds) {
    plat::LogDiagnostic("the game thread did not come to a wait within " + std::to_string(kEndBound.count()) +
                        " ms of the end (it may be held in the system, as by a file that does not answer): the "
                        "end goes on beside it");
  }
  return true;
}

void CGameThreadGate::EndPark() {
  {
    std::lock_guard guard(lock_);
    // Only the last of several nested parks clears the flag.
    if (--parks_ == 0) park_waiting_.store(false);
  }
  changed_.notify_all();
}

void CGameThreadGate::LetParkIn() {
  // This is the quick return in work that runs long: no park is waiting, or the game thread is
  // already inside a wait with the gate let go.
  if (!park_waiting_.load() || !OnGameThread() || open_depth_ > 0) return;
  // The Waiting is built and destroyed at once: Open hands the gate over, and Close in the
  // destructor waits until every park has ended.
  const Waiting waiting(*this);
}

void CGameThreadGate::Around(const std::function<void()>& wait) {
  const Waiting waiting(*this);
  wait();
}

CGameThreadGate::Waiting::Waiting(CGameThreadGate& gate) : gate_(gate), opened_(gate.Open()) {}

CGameThreadGate::Waiting::~Waiting() {
  if (opened_) gate_.Close();
}

CGameThreadGate::Park::Park(CGameThreadGate& gate) : gate_(gate), parked_(gate.BeginPark(holds_)) {}

CGameThreadGate::Park::~Park() {
  if (parked_) gate_.EndPark();
}
