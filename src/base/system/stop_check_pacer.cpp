#include "base/system/stop_check_pacer.h"

#include "base/system/app_hooks.h"
#include "base/system/application_end.h"
#include "platform/system/clock.h"

bool StopCheckPacer::AskDue() { return due_ || TimeCame(plat::CoarseMilliseconds()); }

bool StopCheckPacer::Ask() {
  const bool stop = g_ScriptStopCheckHook != nullptr && g_ScriptStopCheckHook();
  due_ = false;
  // The hook may have served the window for long (a modal question): the time runs from its end.
  asked_at_ = plat::CoarseMilliseconds();
  return stop && EndLetsStop();
}

bool StopCheckPacer::LookAfterUnits() {
  tick_seen_ = plat::g_ClockTick.load(std::memory_order_relaxed);
  // The end moves the word: the run's time after it counts from here, the first unit it runs.
  if (ApplicationEnd::Noted()) ApplicationEnd::ScriptRunOn();
  if (!due_) due_ = TimeCame(plat::CoarseMilliseconds());
  return due_;
}

bool StopCheckPacer::TimeCame(std::uint32_t now) {
  if (!asked_at_) {
    asked_at_ = now;
    return false;
  }
  return now - *asked_at_ >= kMillisecondsPerAsk;
}

bool StopCheckPacer::EndLetsStop() const {
  if (at_the_end_ == AtTheEnd::kStopAtOnce) return true;
  // A stop asked for without an end (the worker told to stop) ends the run at once.
  const std::optional<ApplicationEnd::RunOn> run_on = ApplicationEnd::ScriptRunOn();
  return !run_on || run_on->own_milliseconds >= kOwnMillisecondsToEnd ||
         run_on->wall_milliseconds >= kWallMillisecondsToEnd;
}
