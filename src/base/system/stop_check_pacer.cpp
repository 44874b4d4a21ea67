#include "base/system/stop_check_pacer.h"

#include <algorithm>

#include "platform/system/clock.h"

bool StopCheckPacer::AskDue() { return due_ || TimeCame(plat::CoarseMilliseconds()); }

bool StopCheckPacer::Ask() {
  const bool stop = g_ScriptStopCheckHook != nullptr && g_ScriptStopCheckHook();
  due_ = false;
  // The hook may have served the window for long (a modal question): the time runs from its end.
  asked_at_ = plat::CoarseMilliseconds();
  return stop;
}

bool StopCheckPacer::LookAfterUnits() {
  const std::uint32_t now = plat::CoarseMilliseconds();
  units_per_look_ = now != units_looked_at_ ? 1 : std::min(2 * units_per_look_, kMostUnitsPerLook);
  units_until_look_ = units_per_look_;
  units_looked_at_ = now;
  if (!due_) due_ = TimeCame(now);
  return due_;
}

bool StopCheckPacer::TimeCame(std::uint32_t now) {
  if (g_ScriptStopCheckUrgent.load(std::memory_order_relaxed)) return true;
  if (!asked_at_) {
    asked_at_ = now;
    return false;
  }
  return now - *asked_at_ >= kMillisecondsPerAsk;
}
