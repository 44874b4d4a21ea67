/*
 * Keeps the end's state in globals. An atomic flag serves the quick Noted check. One mutex guards
 * the run's start readings, its request waits and the refusals already logged. Forget resets all
 * of them.
 */
#include "base/system/application_end.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/system/clock.h"
#include "platform/system/clock_tick.h"
#include "platform/system/diagnostic_log.h"

namespace {

std::atomic<bool> g_noted{false};

std::mutex g_mutex;
// The clocks' readings as the script ran first after the end.
std::optional<ApplicationEnd::RunOn> g_run_on_start;
std::uint32_t g_request_waits = 0;
std::set<std::string> g_refusals_logged;

}  // namespace

void ApplicationEnd::Note() {
  g_noted.store(true);
  // A script that runs looks at the clock at its next unit of work (StopCheckPacer).
  plat::NoteClockMoved();
}

void ApplicationEnd::Forget() {
  const std::lock_guard lock(g_mutex);
  g_noted.store(false);
  g_run_on_start.reset();
  g_request_waits = 0;
  g_refusals_logged.clear();
}

bool ApplicationEnd::Noted() { return g_noted.load(std::memory_order_relaxed); }

std::optional<ApplicationEnd::RunOn> ApplicationEnd::ScriptRunOn() {
  const std::lock_guard lock(g_mutex);
  if (!g_noted.load()) return std::nullopt;
  const RunOn now{plat::ThreadMilliseconds(), plat::CoarseMilliseconds()};
  // The first call after Note fixes the start, so it answers {0, 0}. For example, own readings of
  // 5000 at the start and 5300 now, with 200 waited, give 500.
  if (!g_run_on_start) g_run_on_start = now;
  return RunOn{now.own_milliseconds - g_run_on_start->own_milliseconds + g_request_waits,
               now.wall_milliseconds - g_run_on_start->wall_milliseconds};
}

void ApplicationEnd::ScriptRequestWaited(std::uint32_t milliseconds) {
  const std::lock_guard lock(g_mutex);
  // Waits before the run's first ScriptRunOn are not counted, because its time has not started
  // yet.
  if (g_run_on_start) g_request_waits += milliseconds;
}

void ApplicationEnd::LogRefusal(const std::string& refusal) {
  {
    const std::lock_guard lock(g_mutex);
    // Only the set is guarded. The log is written after the lock is released, so a slow log does
    // not hold other callers.
    if (!g_refusals_logged.insert(refusal).second) return;
  }
  plat::LogDiagnostic(refusal);
}
