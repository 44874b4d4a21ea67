/*
 * Tests how the millisecond clock is chosen from the timer's resolution, that the choice is made
 * once at start, and that 32-bit readings wrap with exact differences.
 */
#include "base/time/millisecond_clock.h"

#include <gtest/gtest.h>

#include "fake_clock.h"

TEST(MillisecondClock, OnlyATimerFinerThanTenMillisecondsSelectsThePreciseClock) {
  const MillisecondClockChoice nine = ChooseMillisecondClock(9);
  EXPECT_TRUE(nine.use_time_get_time);
  EXPECT_EQ(nine.period, 9u);
  const MillisecondClockChoice ten = ChooseMillisecondClock(10);
  // Ten milliseconds or an unknown resolution keeps the other clock, with a period of 1.
  EXPECT_FALSE(ten.use_time_get_time);
  EXPECT_EQ(ten.period, 1u);
  const MillisecondClockChoice unknown = ChooseMillisecondClock(std::nullopt);
  EXPECT_FALSE(unknown.use_time_get_time);
  EXPECT_EQ(unknown.period, 1u);
}

TEST(MillisecondClock, TheChoiceIsMadeOnceAtStartAndTakesThePreciseClockOnLinux) {
  const uint32_t period = InitMillisecondClock();
  EXPECT_TRUE(g_UseTimeGetTime);
  EXPECT_LT(period, 10u);
  EXPECT_EQ(InitMillisecondClock(), period);
}

TEST(MillisecondClock, ReadingsWrapAndTheirDifferencesStayRight) {
  ScopedFakeClock clock;
  clock.SetMilliseconds(0xFFFFFFFEu);
  const uint32_t before = ReadMillisecondClock();
  clock.Advance(5);
  const uint32_t after = ReadMillisecondClock();
  // 0xFFFFFFFE + 5 wraps to 3, and unsigned subtraction still gives 5.
  EXPECT_EQ(after, 3u);
  EXPECT_EQ(after - before, 5u);
}
