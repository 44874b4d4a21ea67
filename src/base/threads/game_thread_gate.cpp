#include "base/threads/game_thread_gate.h"

#include <string>

#include "platform/system/diagnostic_log.h"
#include "platform/system/thread_id.h"

void CGameThreadGate::EnterAsGameThread() {
  std::unique_lock guard(lock_);
  game_thread_.store(plat::CurrentThreadId());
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
  changed_.wait(guard, [this] { return parks_ == 0; });
}

bool CGameThreadGate::Open() {
  if (!OnGameThread()) return false;
  if (open_depth_++ > 0) return true;
  {
    std::lock_guard guard(lock_);
    game_inside_ = false;
  }
  changed_.notify_all();
  return true;
}

void CGameThreadGate::Close() {
  if (!OnGameThread() || --open_depth_ > 0) return;
  std::unique_lock guard(lock_);
  WaitForNoPark(guard);
  game_inside_ = true;
}

bool CGameThreadGate::BeginPark(std::chrono::milliseconds bound, bool& holds) {
  if (OnGameThread()) return false;
  {
    std::unique_lock guard(lock_);
    ++parks_;
    park_waiting_.store(true);
    const auto game_waits = [this] { return !game_inside_; };
    if (bound == std::chrono::milliseconds::max()) {
      changed_.wait(guard, game_waits);
    } else {
      holds = changed_.wait_for(guard, bound, game_waits);
    }
  }
  if (!holds) {
    plat::LogDiagnostic("the game thread did not come to a wait within " + std::to_string(bound.count()) +
                        " ms (it may be held in the system, as by a file that does not answer): the end goes on "
                        "beside it");
  }
  return true;
}

void CGameThreadGate::EndPark() {
  {
    std::lock_guard guard(lock_);
    if (--parks_ == 0) park_waiting_.store(false);
  }
  changed_.notify_all();
}

void CGameThreadGate::LetParkIn() {
  if (!park_waiting_.load() || !OnGameThread() || open_depth_ > 0) return;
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

CGameThreadGate::Park::Park(CGameThreadGate& gate, std::chrono::milliseconds bound)
    : gate_(gate), parked_(gate.BeginPark(bound, holds_)) {}

CGameThreadGate::Park::~Park() {
  if (parked_) gate_.EndPark();
}
