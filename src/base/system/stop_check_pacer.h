// The stop check of a long run of script code or scenario commands, and what the application's
// end does to such a run: the one rule for both.
//
// A run that never yields would hold the window. Its owner counts its work and asks
// g_ScriptStopCheckHook after so much of it, whatever each unit cost; it also asks once
// kMillisecondsPerAsk have passed since it last asked, so that a run of slow units still serves
// the window in time. Units whose cost is unknown (a built-in call, a scenario command) look at
// the clock only where plat::g_ClockTick moved since their last look: one load per unit, and the
// first look after a slow unit comes with the next unit, however many cheap ones came before. The
// word moves while the run holds a plat::ClockTicking.
//
// A stop the hook asks for without an end (the game thread told to stop) ends the run at once.
// Once the application ends (ApplicationEnd::Note), boxes, dialogs and waits answer at once with
// their close answer, each refusal logged once per text, and the hook answers that the run should
// stop. A script run still goes on to its own end code (the scenario returns the end, the script
// frees its frame, writes its files and ends), counted from when it runs again after the end (the
// end moves the ticking word, so that the first unit of work after it looks), so that the engine's
// own end writes, the quit question and whatever held the game before it ran again are not its
// time, while its first units after it are:
// - it is stopped at a stop check once it has run kOwnMillisecondsToEnd of its own since then: the
//   game thread's processor time, and its waits for the window's thread to answer its requests. A
//   slow disk, a stop or a busy machine does not count: an end code that works for a second and
//   writes a few files on slow storage completes, while a script that asks a refused box again,
//   loops over the waits (which answer at once) or never ends is stopped after 1.5 s of its own
//   run, within the 2 s a player waits for a program that ends;
// - it is stopped at a stop check kWallMillisecondsToEnd after then, whatever its own time: the
//   bound of a script that waits on something the end does not answer, as a loop of file writes on
//   a stalled disk, so the whole end keeps a bound in wall time (and the stop comes at the first
//   unit that ends after the bound).
// The other half of the rule is the frame's: the first frame after the end answers that the run is
// over (the frame procedures stop once the quit is seen), so an end code that yields before it
// writes is cut there. A scenario run (kStopAtOnce) stops at its next ask, so that the scenario
// returns the end to its script.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/system/clock_tick.h"

class StopCheckPacer {
 public:
  static constexpr std::uint32_t kMillisecondsPerAsk = 50;
  static constexpr std::uint32_t kOwnMillisecondsToEnd = 1500;
  static constexpr std::uint32_t kWallMillisecondsToEnd = 10000;

  enum class AtTheEnd { kRunOn, kStopAtOnce };

  explicit StopCheckPacer(AtTheEnd at_the_end = AtTheEnd::kRunOn) : at_the_end_(at_the_end) {}

  // A look after cheap work (control transfers): true when the time for an ask has come, or a
  // look after units found it.
  bool AskDue();
  // Counts a unit of work whose cost is unknown: true, and the next AskDue too, when the clock
  // moved since the last look and the time for an ask has come.
  bool CountUnit() {
    if (plat::g_ClockTick.load(std::memory_order_relaxed) == tick_seen_) [[likely]] return false;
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
  // Whether kMillisecondsPerAsk have passed since the last ask. The first look after a start
  // afresh only starts the measure: the time before it was the window's.
  bool TimeCame(std::uint32_t now);
  // Whether a stop the hook asks for ends the run now.
  bool EndLetsStop() const;

  AtTheEnd at_the_end_;
  bool due_ = false;
  std::optional<std::uint32_t> asked_at_;
  std::uint32_t tick_seen_ = 0;
};
