#include "platform/system/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fake_clock.h"
#include "platform/system/clock_tick.h"
#include "support/thread_status.h"

TEST(PlatformClock, MonotonicClockMovesForwardAndResolvesMilliseconds) {
  const int64_t counter_before = plat::CounterReading();
  const uint32_t before = plat::PreciseMilliseconds();
  plat::SleepMilliseconds(3);
  EXPECT_GE(plat::PreciseMilliseconds() - before, 3u);
  EXPECT_GE(plat::CounterReading() - counter_before, 3'000'000);
  EXPECT_EQ(plat::CounterFrequency(), 1'000'000'000);
  ASSERT_TRUE(plat::TimerMinimumPeriod().has_value());
  EXPECT_GE(*plat::TimerMinimumPeriod(), 1u);
  EXPECT_LT(*plat::TimerMinimumPeriod(), 10u);
  // The coarse clock lags the precise one by at most a few ticks of the kernel: read between two
  // precise reads, it lies no later than the second and at most those ticks before the first,
  // however long the thread waited between the reads.
  const uint32_t precise_before = plat::PreciseMilliseconds();
  const uint32_t coarse = plat::CoarseMilliseconds();
  const uint32_t precise_after = plat::PreciseMilliseconds();
  EXPECT_GE(static_cast<int32_t>(precise_after - coarse), 0);
  EXPECT_LT(static_cast<int32_t>(precise_before - coarse), 100);
  // The thread's own time counts its work, not its sleep.
  const uint32_t own_before = plat::ThreadMilliseconds();
  plat::SleepMilliseconds(100);
  EXPECT_LT(plat::ThreadMilliseconds() - own_before, 50u);
}

TEST(PlatformClock, AnInstalledFakeClockServesEveryReadAndEverySleep) {
  const uint32_t real_before = plat::PreciseMilliseconds();
  {
    ScopedFakeClock clock;
    clock.SetMilliseconds(0xFFFFFFF0u);
    EXPECT_EQ(plat::PreciseMilliseconds(), 0xFFFFFFF0u);
    EXPECT_EQ(plat::CoarseMilliseconds(), 0xFFFFFFF0u);
    const int64_t counter_before = plat::CounterReading();
    plat::SleepMilliseconds(0x20);
    EXPECT_EQ(plat::PreciseMilliseconds(), 0x10u);
    EXPECT_EQ(plat::CounterReading() - counter_before, 32'000'000);
    EXPECT_EQ(clock.SleepCount(), 1u);
    EXPECT_EQ(clock.SleptMilliseconds(), 32u);
    clock.SetCounterAvailable(false);
    EXPECT_EQ(plat::CounterFrequency(), 0);
  }
  // The monotonic clock is back: it does not read the fake's small value.
  EXPECT_LT(plat::PreciseMilliseconds() - real_before, 60'000u);
  EXPECT_EQ(plat::CounterFrequency(), 1'000'000'000);
}

// The ticking word moves on by itself while code runs, from a thread that takes no signal: a
// request to end the program is left to the descriptor that reads it, whichever thread the kernel
// would pick. While the run waits, and once it ends, the word stands still: the idle program is
// not woken. Another thread's wait changes nothing.
TEST(PlatformClock, TheTickingWordMovesOnWhileCodeRunsFromAThreadThatTakesNoSignal) {
  const auto comes_within_tries = [](bool moving) {
    for (int tries = 0; tries < 50; ++tries) {
      const uint32_t before = plat::g_ClockTick.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if ((plat::g_ClockTick.load() != before) == moving) return true;
    }
    return false;
  };
  {
    const plat::ClockTicking ticking;
    EXPECT_TRUE(comes_within_tries(true));
    {
      const plat::ClockTickingPause paused;
      EXPECT_TRUE(comes_within_tries(false));
    }
    EXPECT_TRUE(comes_within_tries(true));
    // A wait on another thread (the window thread's, for a dialog) leaves the word moving.
    bool moves_beside_another_threads_pause = false;
    std::thread([&] {
      const plat::ClockTickingPause elsewhere;
      moves_beside_another_threads_pause = comes_within_tries(true);
    }).join();
    EXPECT_TRUE(moves_beside_another_threads_pause);
  }
  EXPECT_TRUE(comes_within_tries(false));
  const std::vector<std::filesystem::path> tickers = test_support::ThreadsNamed("clock tick");
  ASSERT_EQ(tickers.size(), 1u);
  const std::string status{std::istreambuf_iterator<char>(std::ifstream(tickers[0] / "status").rdbuf()), {}};
  const unsigned long long blocked = test_support::StatusSignals(status, "SigBlk");
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) EXPECT_NE(blocked & (1ULL << (signal - 1)), 0u) << signal;
}
