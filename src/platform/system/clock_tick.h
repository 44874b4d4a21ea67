// A word that moves on every kClockTickMilliseconds while script code runs, kept by a thread of its
// own. A hot loop that must notice time passing compares it with the value it saw last: one load,
// where even the coarse clock costs a call on every pass. The thread sleeps on a timer that runs
// only while code runs: a run shorter than a tick, as a frame's few commands are, wakes nothing,
// and while the game waits (for its next frame, a click, a program) the word stands still.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

inline constexpr uint32_t kClockTickMilliseconds = 10;

extern std::atomic<uint32_t> g_ClockTick;

// While one lives, the word moves (ClockTicking, around a run of code) or stands still
// (ClockTickingPause, around a wait inside a run); the innermost one decides, and the state before
// it comes back at its end. The scopes nest on the thread that runs the code, the one the
// outermost ClockTicking was made on: a scope made on another thread meanwhile changes nothing
// (the window thread's wait for a dialog does not stop the word of a script running on the game
// thread), nor does a pause while no code runs.
class ClockTickingScope {
 public:
  ClockTickingScope(const ClockTickingScope&) = delete;
  ClockTickingScope& operator=(const ClockTickingScope&) = delete;

 protected:
  explicit ClockTickingScope(bool ticking);
  ~ClockTickingScope();

 private:
  bool applies_ = false;
  bool was_ticking_ = false;
};

class ClockTicking : public ClockTickingScope {
 public:
  ClockTicking() : ClockTickingScope(true) {}
};

class ClockTickingPause : public ClockTickingScope {
 public:
  ClockTickingPause() : ClockTickingScope(false) {}
};

// The installed clock moved by other means than time (a test's clock): the word moves now, so
// that its readers look at the clock.
void NoteClockMoved();

}  // namespace plat
