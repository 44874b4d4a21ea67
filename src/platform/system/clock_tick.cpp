#include "platform/system/clock_tick.h"

#include <pthread.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace plat {

constinit std::atomic<uint32_t> g_ClockTick{0};

namespace {

std::mutex g_TickingMutex;
bool g_Ticking = false;
// The scopes that took effect, all on the thread the outermost ClockTicking was made on.
int g_ScopeDepth = 0;
std::thread::id g_ScopeThread;
// The timer the thread reads: armed while g_Ticking, a tick each time it expires.
int g_Timer = -1;

void TickOnTimer() {
  pthread_setname_np(pthread_self(), "clock tick");
  for (;;) {
    uint64_t expirations = 0;
    if (read(g_Timer, &expirations, sizeof expirations) == sizeof expirations) NoteClockMoved();
  }
}

// Real time, whatever clock is installed: a test's clock moves the word through NoteClockMoved.
// Detached: the thread touches nothing but the word and the timer, which outlive it, and a forked
// child that exits has no thread to join.
void StartTicking() {
  g_Timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (g_Timer < 0) return;
  // The thread takes no signal: one it left unblocked could take a request to end the program,
  // which the program reads from a descriptor, and end it at once. It starts with the mask it is
  // made under.
  sigset_t every_signal;
  sigset_t previous;
  sigfillset(&every_signal);
  pthread_sigmask(SIG_SETMASK, &every_signal, &previous);
  std::thread(&TickOnTimer).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Under g_TickingMutex.
void SetTicking(bool ticking) {
  if (ticking == g_Ticking || g_Timer < 0) return;
  g_Ticking = ticking;
  constexpr long kPeriod = long{kClockTickMilliseconds} * 1'000'000;
  const itimerspec period{{0, ticking ? kPeriod : 0}, {0, ticking ? kPeriod : 0}};
  timerfd_settime(g_Timer, 0, &period, nullptr);
}

}  // namespace

ClockTickingScope::ClockTickingScope(bool ticking) {
  static std::once_flag started;
  std::call_once(started, &StartTicking);
  const std::lock_guard lock(g_TickingMutex);
  const bool on_the_running_thread = g_ScopeDepth > 0 && g_ScopeThread == std::this_thread::get_id();
  applies_ = on_the_running_thread || (ticking && g_ScopeDepth == 0);
  if (!applies_) return;
  if (g_ScopeDepth++ == 0) g_ScopeThread = std::this_thread::get_id();
  was_ticking_ = g_Ticking;
  SetTicking(ticking);
}

ClockTickingScope::~ClockTickingScope() {
  if (!applies_) return;
  const std::lock_guard lock(g_TickingMutex);
  SetTicking(was_ticking_);
  --g_ScopeDepth;
}

void NoteClockMoved() { g_ClockTick.fetch_add(1, std::memory_order_relaxed); }

}  // namespace plat
