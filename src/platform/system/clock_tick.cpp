#include "platform/system/clock_tick.h"

#include <pthread.h>
#include <signal.h>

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
    // The thread takes no signal: one it left unblocked could take a request to end the program,
    // which the program reads from a descriptor, and end it at once. It starts with the mask it
    // is made under.
    sigset_t every_signal;
    sigset_t previous;
    sigfillset(&every_signal);
    pthread_sigmask(SIG_SETMASK, &every_signal, &previous);
    std::thread([] {
      pthread_setname_np(pthread_self(), "clock tick");
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kClockTickMilliseconds));
        NoteClockMoved();
      }
    }).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  });
}

void NoteClockMoved() { g_ClockTick.fetch_add(1, std::memory_order_relaxed); }

}  // namespace plat
