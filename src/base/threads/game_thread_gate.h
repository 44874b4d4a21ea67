// The one rule of the threaded mode, where the game runs on a thread of its own and the window
// thread runs the window's messages.
//
// The game thread holds the gate whenever it runs the game: the scripts and the built-ins they
// call, the scene and its timer managers, the sound channels, the drawing and presenting. It lets
// the gate go only where it waits: a frame's sleep, an idle pass, a built-in call's wait for a
// program the script started, and every message it sends to the window thread (the message queue
// tells the gate around such a wait). So while it waits, the window thread may serve it with
// anything of the game's.
//
// The window thread touches the game's state only inside a park: parking takes the gate, waiting
// until the game thread waits, and holds the game thread at its next wait until the park ends. A
// park asked for also lets the stop check of a script that runs long hand the gate over. Parks: a
// screen-mode switch, the surfaces given back after the display changed, the repaint of the
// window from the screen, what a confirmed dialog changes of the game, the input devices cleared
// as the window is deactivated, the sound output made anew and the end of the session's writes.
//
// Everything else the two threads share is atomic or has a lock of its own, taken for the whole
// step: the display lock around the input devices' updates and the frame's drawing and present,
// the application lock around the window movie, the presenter's lock around the window's pixels.
// A park is always taken before any of those locks, never under one: the game thread may be
// waiting for that lock while it holds the gate. For the same reason the game thread never sends
// to the window thread while it holds one of them (the send lets the gate go, a park comes in and
// waits for the lock): it posts, or sends once the lock is let go.
//
// A handler of the window thread that reads or writes the game's state (what the game thread
// uses that is neither atomic nor under a lock of its own) takes a Park for just that part, before
// any of the locks above, and waits inside it for nothing the game thread would have to do. A
// dialog edits a copy taken in a park and writes what the player changed back in another.
//
// A wait of the game thread reads what it needs to know (the frame pacer's due time, a setting)
// before it lets the gate go, then lets it go with a Waiting around the waiting alone: whatever a
// park changed is read again after it. Long work that never waits calls LetParkIn now and then,
// as the scripts' stop check does.
//
// Without a game thread (the single-thread mode) a park costs a lock and waits for nothing.
//
// Once the end is asked for (as the gate's owner tells: the application's end noted, a request
// from outside to end the program waiting to be taken), a park waits for the game thread
// kEndBound at most, also one that began to wait before: a game thread held in the system (a
// read of a folder that never answers) never comes to a wait, and neither the end's writes nor
// the window's messages that bring the end may wait for it for ever. Past the bound the park goes
// on beside the game thread, which is held at its next wait (should it ever come back) until the
// park ends, and the log says so.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/events/request_queue.h"

class CGameThreadGate final : public plat::SenderWait {
 public:
  // `end_asked` tells whether the end is asked for; without it a park waits for the game thread
  // as long as it takes.
  explicit CGameThreadGate(std::function<bool()> end_asked = {}) : end_asked_(std::move(end_asked)) {}
  CGameThreadGate(const CGameThreadGate&) = delete;
  CGameThreadGate& operator=(const CGameThreadGate&) = delete;

  // The calling thread is the game thread from now on, holding the gate (once no park holds it);
  // the end lets it go for good.
  void EnterAsGameThread();
  void LeaveAsGameThread();
  bool OnGameThread() const;

  // While one lives, the game thread waits and lets the gate go; nested, and nothing on another
  // thread.
  class Waiting {
   public:
    explicit Waiting(CGameThreadGate& gate);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    CGameThreadGate& gate_;
    bool opened_;
  };

  static constexpr std::chrono::milliseconds kEndBound{2000};

  // While one lives, the game thread is parked at a wait; nested. On the game thread itself it
  // parks nothing (nothing runs beside it). Once the end is asked for, the park waits at most
  // kEndBound for the game thread (see the file comment): Holds() tells whether it came.
  class Park {
   public:
    explicit Park(CGameThreadGate& gate);
    ~Park();
    Park(const Park&) = delete;
    Park& operator=(const Park&) = delete;

    bool Holds() const { return holds_; }

   private:
    CGameThreadGate& gate_;
    bool holds_ = true;
    bool parked_;
  };

  // The game thread, in work that runs long without waiting: hands the gate to a park that waits
  // for it, and takes it back once the park ends.
  void LetParkIn();

  // A message sent to the window thread is a wait of the sender's.
  void Around(const std::function<void()>& wait) override;

 private:
  // The game thread's own wait: true when this call let the gate go.
  bool Open();
  void Close();
  // Whether a park was asked for here; `holds` tells whether the game thread came.
  bool BeginPark(bool& holds);
  // Waits until the game thread waits: false when the end was asked for and the game thread did
  // not come within kEndBound after.
  bool WaitForGameThread(std::unique_lock<std::mutex>& guard);
  void EndPark();
  void WaitForNoPark(std::unique_lock<std::mutex>& guard);

  const std::function<bool()> end_asked_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::atomic<uint32_t> game_thread_{0};
  // Under lock_: the game thread holds the gate; parks asked for or holding.
  bool game_inside_ = false;
  int parks_ = 0;
  std::atomic<bool> park_waiting_{false};
  // The game thread's nested waits; only it touches this.
  int open_depth_ = 0;
};
