// A bound of a test's own on a run that must end: when the run has not ended within the bound,
// the test program stops with a message that names it, instead of hanging until the test
// runner's time limit ends it without a word.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "base/system/stop_check_pacer.h"

namespace test_support {

// The end the program owes the player: a script's run after the end, which a script that runs on
// keeps up to its bound on the wall clock on a loaded machine, and the program's own end, allowed
// for a loaded machine and the sanitizers; and the bound of a run that hangs.
inline constexpr int kEndSeconds = static_cast<int>(StopCheckPacer::kWallMillisecondsToEnd / 1000) + 10;
inline constexpr int kHangSeconds = 120;

class EndsWithin {
 public:
  EndsWithin(int seconds, std::string what)
      : watch_([this, seconds, what = std::move(what)] {
          std::unique_lock guard(lock_);
          if (ended_changed_.wait_for(guard, std::chrono::seconds(seconds), [this] { return ended_; })) return;
          std::fprintf(stderr, "%s did not end within %d s\n", what.c_str(), seconds);
          std::abort();
        }) {}
  ~EndsWithin() {
    {
      std::lock_guard guard(lock_);
      ended_ = true;
    }
    ended_changed_.notify_all();
    watch_.join();
  }
  EndsWithin(const EndsWithin&) = delete;
  EndsWithin& operator=(const EndsWithin&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
  std::thread watch_;
};

}  // namespace test_support
