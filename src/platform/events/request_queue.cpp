/*
 * Carries a request from another thread to the window thread: the sender queues a pointer to a
 * Pending record in its own frame and sleeps on finished_ until ServePending or CancelFor marks
 * that record done. lock_ guards the queue, the hold count, the wake-up callback and each record's
 * result and done flag. finished_ wakes every waiter, and each one checks only its own done flag.
 */
#include "platform/events/request_queue.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace plat {
namespace {

// The process-wide wrapper set by SetSenderWait, atomic so that senders read it without taking
// lock_.
std::atomic<SenderWait*> g_SenderWait{nullptr};

}  // namespace

void SetSenderWait(SenderWait* around) { g_SenderWait.store(around); }

// The compare-exchange clears the wrapper only while it is still `installed`.
void ClearSenderWait(SenderWait* installed) { g_SenderWait.compare_exchange_strong(installed, nullptr); }

void RequestQueue::SetWakeUp(std::function<void()> wake_up) {
  std::lock_guard guard(lock_);
  wake_up_ = std::move(wake_up);
}

int32_t RequestQueue::SendAndWait(const Message& request, const std::function<bool()>& accept) {
  Pending pending;
  pending.request = request;
  std::function<void()> wake_up;
  {
    std::lock_guard guard(lock_);
    // A refusal returns 0 without queuing anything.
    if (!accept()) return 0;
    queue_.push_back(&pending);
    // The callback is copied under the lock and called after the lock is released, so it runs
    // without lock_ held.
    wake_up = wake_up_;
  }
  if (wake_up) wake_up();
  const auto wait = [this, &pending] {
    std::unique_lock guard(lock_);
    finished_.wait(guard, [&pending] { return pending.done; });
  };
  if (SenderWait* around = g_SenderWait.load()) {
    around->Around(wait);
  } else {
    wait();
  }
  std::lock_guard guard(lock_);
  return pending.result;
}

std::size_t RequestQueue::ServePending(const Server& serve) {
  std::size_t served = 0;
  for (;;) {
    Pending* pending = nullptr;
    {
      std::lock_guard guard(lock_);
      // While held, requests stay queued and their senders keep waiting.
      if (queue_.empty() || holds_ > 0) return served;
      pending = queue_.front();
      queue_.pop_front();
    }
    // The sender stays blocked until Finish, so its request and payload live through the call.
    Finish(*pending, serve(pending->request));
    ++served;
  }
}

void RequestQueue::CancelFor(WindowId window) {
  std::lock_guard guard(lock_);
  // stable_partition keeps other windows' requests at the front in arrival order and moves this
  // window's requests to the back.
  const auto cancelled = std::stable_partition(queue_.begin(), queue_.end(),
                                               [window](const Pending* pending) { return pending->request.window != window; });
  for (auto it = cancelled; it != queue_.end(); ++it) {
    (*it)->result = 0;
    (*it)->done = true;
  }
  queue_.erase(cancelled, queue_.end());
  finished_.notify_all();
}

void RequestQueue::Hold() {
  std::lock_guard guard(lock_);
  ++holds_;
}

void RequestQueue::Release() {
  std::lock_guard guard(lock_);
  --holds_;
}

bool RequestQueue::HasPending() const {
  std::lock_guard guard(lock_);
  return !queue_.empty();
}

void RequestQueue::Finish(Pending& pending, int32_t result) {
  std::lock_guard guard(lock_);
  pending.result = result;
  pending.done = true;
  finished_.notify_all();
}

}  // namespace plat
