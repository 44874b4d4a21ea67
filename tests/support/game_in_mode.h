// The game application made single-threaded or threaded (the game on a thread of its own, the
// test's thread running the window), with its scripts translated or interpreted; it counts the
// switches between the window and full screen that were made.
#pragma once

#include <atomic>
#include <functional>

#include "app/game/game_app.h"

namespace test_support {

class GameInMode : public CGameApp {
 public:
  explicit GameInMode(bool threaded, bool translated = false) : threaded_(threaded), translated_(translated) {}
  int SetUp() override {
    const int result = CGameApp::SetUp();
    environment_[kEnvThreadedMode] = threaded_ ? 1 : 0;
    GetGameSwitches()[kSwitchTranslateScripts] = translated_ ? 1 : 0;
    return result;
  }
  void OnScreenModeChanging() override {
    if (looks_at_switch) looks_at_switch(false);
    CGameApp::OnScreenModeChanging();
  }
  void OnFullScreenEntered() override {
    if (looks_at_switch) looks_at_switch(true);
    CGameApp::OnFullScreenEntered();
    ++switches;
  }
  void OnWindowModeEntered() override {
    if (looks_at_switch) looks_at_switch(true);
    CGameApp::OnWindowModeEntered();
    ++switches;
  }

  std::atomic<int> switches{0};
  // Called as a switch of the screen mode begins (false), and once it has made the screen anew,
  // before the game draws its picture into it (true).
  std::function<void(bool made)> looks_at_switch;

 private:
  bool threaded_;
  bool translated_;
};

}  // namespace test_support
