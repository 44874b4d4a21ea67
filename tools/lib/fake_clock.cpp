/*
 * Each sleep counts itself and its length, waits only the set real time, then advances the
 * millisecond clock and counter together and tells the platform the clock moved.
 */
#include "fake_clock.h"

#include <thread>

#include "platform/system/clock_tick.h"

void FakeClock::Sleep(uint32_t milliseconds) {
  sleep_count_.fetch_add(1);
  slept_milliseconds_.fetch_add(milliseconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(real_sleep_milliseconds_.load()));
  Advance(milliseconds);
}

void FakeClock::Advance(uint32_t milliseconds) {
  milliseconds_.fetch_add(milliseconds);
  counter_.fetch_add(static_cast<int64_t>(milliseconds) * (kCounterFrequency / 1000));
  plat::NoteClockMoved();
}


void FakeClock::SleepUntilCounter(int64_t reading) {
  constexpr int64_t kPerMillisecond = kCounterFrequency / 1000;
  const int64_t left = reading - counter_.load();
  // Rounds up to whole milliseconds: 2,500,000 counts left at 1,000,000 per millisecond gives 3; a
  // reading already passed still sleeps 0 and counts.
  Sleep(left > 0 ? static_cast<uint32_t>((left + kPerMillisecond - 1) / kPerMillisecond) : 0);
}
