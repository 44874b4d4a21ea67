// Wraps the application's stop check, which a running script's jumps pass, so that a test learns,
// without reading the script's memory, that a script loops. Made after the game that installs the
// check, and gone before it.
#pragma once

#include <atomic>

#include "base/system/app_hooks.h"

namespace test_support {

class StopCheckWatch {
 public:
  // `hook` stands in for the check, and calls Note to answer; by default Note itself.
  explicit StopCheckWatch(bool (*hook)() = &Note) : wrapped_(g_ScriptStopCheckHook) {
    asked_ = false;
    check_ = wrapped_;
    g_ScriptStopCheckHook = hook;
  }
  ~StopCheckWatch() { g_ScriptStopCheckHook = wrapped_; }
  StopCheckWatch(const StopCheckWatch&) = delete;
  StopCheckWatch& operator=(const StopCheckWatch&) = delete;

  // Whether a script has been asked whether it must stop since the watch began.
  static bool Asked() { return asked_.load(); }
  // Notes that a script was asked, and answers as the application's check does.
  static bool Note() {
    asked_ = true;
    return check_();
  }

 private:
  // The hook is a plain function: what it needs lives beside it.
  static inline std::atomic<bool> asked_{false};
  static inline bool (*check_)() = nullptr;
  bool (*wrapped_)();
};

}  // namespace test_support
