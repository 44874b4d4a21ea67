// A word that moves on every kClockTickMilliseconds while a run that reads it is on, kept by a
// thread of its own. A hot loop that must notice time passing compares it with the value it saw
// last: one load, where even the coarse clock costs a call on every pass. While no run is on, the
// thread waits without waking, and the word stands still.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

inline constexpr uint32_t kClockTickMilliseconds = 10;

extern std::atomic<uint32_t> g_ClockTick;

// The word moves while one of these lives (nested ones count); the first starts the thread.
class ClockTicking {
 public:
  ClockTicking();
  ~ClockTicking();
  ClockTicking(const ClockTicking&) = delete;
  ClockTicking& operator=(const ClockTicking&) = delete;
};

// The installed clock moved by other means than time (a test's clock): the word moves now, so
// that its readers look at the clock.
void NoteClockMoved();

}  // namespace plat
