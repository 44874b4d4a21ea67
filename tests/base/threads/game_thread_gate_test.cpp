#include "base/threads/game_thread_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void WaitFor(const std::atomic<int>& step, int value) {
  while (step.load() < value) std::this_thread::yield();
}

}  // namespace

// A park comes in only once the game thread waits, and the game thread goes on from its wait only
// once every park (nested ones too) has ended; the game thread's own parks and the stop check's
// hand-over of a running script let nothing wait for itself.
TEST(GameThreadGate, AParkComesInAtTheGameThreadsWaitAndHoldsItThere) {
  CGameThreadGate gate;
  std::atomic<int> step{0};
  std::thread game([&] {
    gate.EnterAsGameThread();
    { const CGameThreadGate::Park own(gate); }
    gate.LetParkIn();
    step = 1;
    WaitFor(step, 2);
    {
      const CGameThreadGate::Waiting waiting(gate);
      const CGameThreadGate::Waiting nested(gate);
      step = 3;
      WaitFor(step, 4);
    }
    step = 5;
    gate.LeaveAsGameThread();
  });
  WaitFor(step, 1);
  std::atomic<bool> parked{false};
  std::thread window([&] {
    const CGameThreadGate::Park park(gate);
    const CGameThreadGate::Park nested(gate);
    parked = true;
    WaitFor(step, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(step.load(), 4) << "the game thread is held at its wait while the park lasts";
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(parked.load()) << "the park waits while the game thread works";
  step = 2;
  WaitFor(step, 3);
  while (!parked.load()) std::this_thread::yield();
  step = 4;
  window.join();
  game.join();
  EXPECT_EQ(step.load(), 5);
}
