// Waiting for what another process or the display does, however long a loaded machine takes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

// Asks `holds` every 10 ms until it does, for at most `seconds`; whether it came to hold. The
// bound is for a hang only.
inline bool HoldsWithin(int seconds, const std::function<bool()>& holds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// While one lives, a hang of more than `seconds` ends the test program, saying `what`: a test
// that would wait for ever fails then, not at the run's time limit. The bound is for a hang only.
class HangBound {
 public:
  HangBound(int seconds, std::string what)
      : watch_([this, seconds, what = std::move(what)] {
          std::unique_lock guard(lock_);
          if (ended_.wait_for(guard, std::chrono::seconds(seconds), [this] { return over_; })) return;
          std::fprintf(stderr, "hang: %s within %d s\n", what.c_str(), seconds);
          std::abort();
        }) {}
  ~HangBound() {
    {
      std::lock_guard guard(lock_);
      over_ = true;
    }
    ended_.notify_all();
    watch_.join();
  }
  HangBound(const HangBound&) = delete;
  HangBound& operator=(const HangBound&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable ended_;
  bool over_ = false;
  std::thread watch_;
};

}  // namespace test_support
