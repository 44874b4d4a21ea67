#include "base/threads/game_thread_gate.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/events/session_end.h"

#include "support/holds_within.h"
#include "support/log_capture.h"

namespace {

void WaitFor(const std::atomic<int>& step, int value) {
  while (step.load() < value) std::this_thread::yield();
}

void WaitFor(const std::atomic<bool>& flag) {
  while (!flag.load()) std::this_thread::yield();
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

// The game thread that works on without a wait lets a waiting park in at its LetParkIn, and one
// that sends to the window thread lets it in while it waits for the answer: the window thread may
// park the game while it serves the message.
TEST(GameThreadGate, ALongRunAndAMessageSentLetAParkIn) {
  for (const bool sends : {false, true}) {
    SCOPED_TRACE(sends ? "a message sent" : "a long run");
    CGameThreadGate gate;
    std::atomic<bool> entered{false};
    std::atomic<bool> parked{false};
    bool parked_meanwhile = false;
    std::thread game([&] {
      gate.EnterAsGameThread();
      entered = true;
      // Bounded, so that a park that never comes in fails instead of hanging.
      const auto work_until_parked = [&] {
        for (int i = 0; i < 10000 && !parked; ++i) {
          if (!sends) gate.LetParkIn();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        parked_meanwhile = parked;
      };
      if (sends) {
        gate.Around(work_until_parked);
      } else {
        work_until_parked();
      }
      gate.LeaveAsGameThread();
    });
    WaitFor(entered);
    std::thread window([&] {
      const CGameThreadGate::Park park(gate);
      parked = true;
    });
    window.join();
    game.join();
    EXPECT_TRUE(parked_meanwhile);
  }
}

// Once the end is asked for (as the gate's owner tells: here a flag, or a request to end the
// program waiting to be taken), a park waits for a game thread held in the system (here until the
// park gave up, or a hang's bound) kEndBound at most, also one that began to wait before, and the
// log says why the end goes on beside it; the game thread that comes back waits at its next wait
// until the park ends.
TEST(GameThreadGate, OnceTheEndIsAskedForAParkGoesOnBesideAGameThreadThatNeverWaits) {
  plat::CatchEndRequests();
  for (const bool requested : {false, true}) {
    SCOPED_TRACE(requested ? "a request to end waits" : "the end noted");
    std::atomic<bool> noted{false};
    CGameThreadGate gate([&] { return requested ? plat::EndRequestWaits() : noted.load(); });
    LogCapture log;
    std::atomic<int> step{0};
    std::thread game([&] {
      gate.EnterAsGameThread();
      step = 1;
      test_support::HoldsWithin(10, [&] { return step.load() == 2; });
      { const CGameThreadGate::Waiting waiting(gate); }
      gate.LeaveAsGameThread();
    });
    WaitFor(step, 1);
    std::thread ending([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (requested) {
        kill(getpid(), SIGTERM);
      } else {
        noted = true;
      }
    });
    {
      const CGameThreadGate::Park park(gate);
      EXPECT_FALSE(park.Holds());
      step = 2;
    }
    ending.join();
    game.join();
    EXPECT_NE(log.Last().find("the game thread did not come to a wait within 2000 ms of the end"), std::string::npos)
        << log.Last();
    EXPECT_EQ(plat::TakeEndRequest(), requested);
  }
}
