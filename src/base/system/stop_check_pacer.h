// The time side of the stop check of a long run of script code or scenario commands. The run's
// owner counts its work and asks g_ScriptStopCheckHook after so much of it, whatever each unit
// cost; it also looks here now and then, and asks once kMillisecondsPerAsk have passed since it
// last asked, so that a run of slow units still serves the window in time. The clock is the
// coarse one, cheap enough for a look every few thousand control transfers; units whose cost is
// unknown (a built-in call, a scenario command) are looked at as often as the clock says they
// need: after each one while the clock moves between looks, after ever more of them while it
// does not. A look costs as much as a few of the cheapest built-in calls: kMostUnitsPerLook
// keeps it to a few hundredths of their time, at the price of a late look where slow calls
// follow many fast ones.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "base/system/app_hooks.h"

class StopCheckPacer {
 public:
  static constexpr std::uint32_t kMillisecondsPerAsk = 50;
  static constexpr std::uint32_t kMostUnitsPerLook = 128;

  // A look after cheap work (control transfers): true when the time for an ask has come, or a
  // look after units found it.
  bool AskDue();
  // Counts a unit of work whose cost is unknown: true, and the next AskDue too, when a look finds
  // that the time for an ask has come. Once the application ends, every unit looks, and the time
  // has always come.
  bool CountUnit() {
    if (--units_until_look_ != 0 && !g_ScriptStopCheckUrgent.load(std::memory_order_relaxed)) [[likely]] {
      return false;
    }
    return LookAfterUnits();
  }
  // The window was served without an ask (a frame pass): the time starts afresh.
  void Restart() {
    due_ = false;
    asked_at_.reset();
  }
  // Asks g_ScriptStopCheckHook (no stop while none is installed): true ends the run.
  bool Ask();

 private:
  bool LookAfterUnits();
  // Once the application ends, always; else whether kMillisecondsPerAsk have passed since the
  // last ask. The first look after a start afresh only starts the measure: the time before it
  // was the window's.
  bool TimeCame(std::uint32_t now);

  bool due_ = false;
  std::optional<std::uint32_t> asked_at_;
  std::uint32_t units_per_look_ = 1;
  std::uint32_t units_until_look_ = 1;
  std::uint32_t units_looked_at_ = 0;  // the clock at the last look after units
};
