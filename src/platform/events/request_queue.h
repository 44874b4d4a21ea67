// Messages that other threads send to a window: the sender queues its request and waits until
// the window's own thread has served it and handed back the result. The request keeps its typed
// payload in the sender's frame for as long as the sender waits.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/events/window_messages.h"

namespace plat {

// What a thread that sends to the window thread does around its wait for the answer: one that
// holds something the window thread may need while it serves the request lets it go for the
// wait. One for the program, installed by the application; without one the sender just waits.
class SenderWait {
 public:
  virtual ~SenderWait() = default;
  virtual void Around(const std::function<void()>& wait) = 0;
};
void SetSenderWait(SenderWait* around);
// Takes `installed` away again, unless another has been set since.
void ClearSenderWait(SenderWait* installed);

class RequestQueue {
 public:
  using Server = std::function<int32_t(const Message&)>;

  // Called whenever a request arrives, so that a thread blocked waiting for messages wakes up.
  void SetWakeUp(std::function<void()> wake_up);

  // Queues the request and blocks until it was served or cancelled. `accept` is asked under
  // the queue's lock whether the window is still there, so that a window going away either
  // refuses the request or cancels it, never strands it. A refused or cancelled request gives 0.
  int32_t SendAndWait(const Message& request, const std::function<bool()>& accept);

  // Serves every queued request through `serve` (each once, in arrival order) and returns how
  // many there were. Runs on the thread that owns the windows.
  std::size_t ServePending(const Server& serve);

  // Ends every waiting request for `window` with the result 0.
  void CancelFor(WindowId window);

  // While held (the holds nest), ServePending serves nothing: the senders wait on. Cancels still
  // end their requests.
  void Hold();
  void Release();

  bool HasPending() const;

 private:
  struct Pending {
    Message request;
    int32_t result = 0;
    bool done = false;
  };

  void Finish(Pending& pending, int32_t result);

  mutable std::mutex lock_;
  std::condition_variable finished_;
  std::deque<Pending*> queue_;
  int holds_ = 0;
  std::function<void()> wake_up_;
};

}  // namespace plat
