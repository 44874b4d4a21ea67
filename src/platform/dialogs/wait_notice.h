// A notice that tells the player of a wait that goes on while it shows: its text and a button
// that gives the wait up, laid out as a message box, in a small window of its own. The waiting
// thread pumps it (a frame when one is due, and what the player did since the last pump), and it
// closes when it dies. Tests script what the player does in place of the window
// (ScopedWaitNoticeScript).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

// What a scripted notice is told: that it is shown, each pump of the wait (counted from 0), and
// that it closes.
struct WaitNoticeEvent {
  enum class Kind { kShown, kPumped, kClosed };
  Kind kind = Kind::kShown;
  int pump = 0;
  std::string caption;
  std::string text;
};

// While it lives, every wait notice made goes to `script` instead of the screen (and the log);
// its answer to a pump is whether the player gives the wait up there, to the other events
// unread.
class ScopedWaitNoticeScript {
 public:
  using Script = std::function<bool(const WaitNoticeEvent& event)>;
  explicit ScopedWaitNoticeScript(Script script);
  ~ScopedWaitNoticeScript();
  ScopedWaitNoticeScript(const ScopedWaitNoticeScript&) = delete;
  ScopedWaitNoticeScript& operator=(const ScopedWaitNoticeScript&) = delete;

 private:
  Script previous_;
};

class WaitNotice {
 public:
  // Shows the notice, `caption` and `text` in UTF-8, and writes it to the log. Where it cannot
  // be shown (no display, or not on the window thread) the log says so, and the wait goes on
  // untold.
  WaitNotice(std::string caption, std::string text);
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

  // Takes what the player did since the last call and draws the notice anew when due: false
  // once the player gave the wait up (the button, Return, Escape or the window's close).
  bool KeepWaiting();

  // The label of the button that gives the wait up.
  static constexpr const char* kGiveUpLabel = "中止";

 private:
  struct Shown;

  ScopedWaitNoticeScript::Script script_;
  std::string caption_;
  std::string text_;
  std::unique_ptr<Shown> shown_;
  int pumps_ = 0;
  bool given_up_ = false;
};

}  // namespace plat
