// A word that moves on every kClockTickMilliseconds, kept by a thread of its own. A hot loop that
// must notice time passing compares it with the value it saw last: one load, where even the
// coarse clock costs a call on every pass.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

inline constexpr uint32_t kClockTickMilliseconds = 10;

extern std::atomic<uint32_t> g_ClockTick;

// Starts the thread that moves the word, once for the program; later calls do nothing.
void KeepClockTicking();
// The installed clock moved by other means than time (a test's clock): the word moves now, so
// that its readers look at the clock.
void NoteClockMoved();

}  // namespace plat
