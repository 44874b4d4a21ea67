#include "platform/system/clock_tick.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <thread>

namespace plat {

constinit std::atomic<uint32_t> g_ClockTick{0};

namespace {

// The ClockTicking objects that live.
constinit std::atomic<uint32_t> g_TickingRuns{0};

void TickWhileRunsAreOn() {
  pthread_setname_np(pthread_self(), "clock tick");
  for (;;) {
    g_TickingRuns.wait(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kClockTickMilliseconds));
    NoteClockMoved();
  }
}

// Real time, whatever clock is installed: a test's clock moves the word through NoteClockMoved.
// Detached: the thread touches nothing but two words, which outlive it, and a forked child that
// exits has no thread to join.
void StartTicking() {
  // The thread takes no signal: one it left unblocked could take a request to end the program,
  // which the program reads from a descriptor, and end it at once. It starts with the mask it is
  // made under.
  sigset_t every_signal;
  sigset_t previous;
  sigfillset(&every_signal);
  pthread_sigmask(SIG_SETMASK, &every_signal, &previous);
  std::thread(&TickWhileRunsAreOn).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

ClockTicking::ClockTicking() {
  static const bool started = (StartTicking(), true);
  static_cast<void>(started);
  if (g_TickingRuns.fetch_add(1) == 0) g_TickingRuns.notify_one();
}

ClockTicking::~ClockTicking() { g_TickingRuns.fetch_sub(1); }

void NoteClockMoved() { g_ClockTick.fetch_add(1, std::memory_order_relaxed); }

}  // namespace plat
