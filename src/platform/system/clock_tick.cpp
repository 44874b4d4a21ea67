#include "platform/system/clock_tick.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace plat {

constinit std::atomic<uint32_t> g_ClockTick{0};

void KeepClockTicking() {
  static std::once_flag started;
  // Real time, whatever clock is installed: a test's clock moves the word through NoteClockMoved.
  // Detached: the thread touches nothing but the word, which outlives it, and a forked child that
  // exits has no thread to join.
  std::call_once(started, [] {
    std::thread([] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kClockTickMilliseconds));
        NoteClockMoved();
      }
    }).detach();
  });
}

void NoteClockMoved() { g_ClockTick.fetch_add(1, std::memory_order_relaxed); }

}  // namespace plat
