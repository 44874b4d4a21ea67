// The frame's timed waits and the states they share with the reader's waits: skip and auto
// mode, the buttons' showing and hiding, the idle cursor and the play clock. Every wait keeps
// the application alive by running one pass of its frame procedure per turn.

#include <algorithm>

#include "base/input/input_bindings.h"
#include "base/input/input_manager.h"
#include "base/input/player_input.h"
#include "base/settings/game_settings.h"
#include "base/system/app_hooks.h"
#include "base/system/app_services.h"
#include "base/time/millisecond_clock.h"
#include "base/time/timer_manager.h"
#include "effects/sprite/sp_fade_effect.h"
#include "novel/frame/vov_frame.h"
#include "scene/sprites/sprite.h"
#include "script/native_args.h"
#include "script/script_memory.h"
#include "sound/sound_channel_manager.h"
#include "ui/gui/gui_root_window.h"
#include "ui/gui/widget_input.h"
#include "ui/widgets/check_button.h"
#include "ui/widgets/image_button.h"

namespace {

// Runs the frame's blocking waits as loops that call RunFramePass once per turn and end on elapsed
// time, a finished task, the application ending, or input that cuts them short, returning
// kWaitDone, kWaitCutShort or kWaitAppEnding. skip_mode_ and message_skip_mark_ make the
// interruptible waits return at once, and StopSkip and StopClock clear them. buttons_shown_ is the
// one record of button visibility that ShowButtons, ShowMessageWindow, TrackMouse and
// PressIsOnButton all read. cursor_hidden_ plays the same role between HideIdleCursor and
// ShowHiddenCursor. StartClock and StopClock bracket a stretch of play and add its milliseconds to
// play_time_.
constexpr std::uint16_t kFixedTimer = 0;
constexpr std::uint16_t kAutoTimer = 1;
constexpr std::size_t kAutoButton = 6;

// Any nonzero entry at the offset counts as on.
bool Setting(std::size_t offset) { return CurrentGameSettings()[offset] != 0; }

}  // namespace

// The sum is formed in 64 bits so that a result past 32 bits is caught rather than wrapped; for
// example, a configured value of 0x1000 with word 2 gives 0x1008. A zero or unaligned configured
// value, or four bytes not held by script memory, yields nullopt.
std::optional<std::uint32_t> CVovFrame::ConfiguredAddress(std::size_t index, std::size_t word) const {
  const std::uint64_t named = ConfigWord(index);
  const std::uint64_t wide = named + 4 * static_cast<std::uint64_t>(word);
  if (named == 0 || named % 4 != 0 || wide > UINT32_MAX) return std::nullopt;
  const auto address = static_cast<std::uint32_t>(wide);
  if (!host_.Memory().Contains(address, 4)) return std::nullopt;
  return address;
}

// Null whenever ConfiguredAddress rejects the slot; otherwise points straight into script memory.
std::int32_t* CVovFrame::ConfiguredWord(std::size_t index, std::size_t word) const {
  const std::optional<std::uint32_t> address = ConfiguredAddress(index, word);
  if (!address) return nullptr;
  return reinterpret_cast<std::int32_t*>(host_.Memory().Range(*address, 4).data());
}

// A rejected slot gives an empty sink. Otherwise the returned writer holds its own ScriptOut, so
// it can be stored and called later.
CListPart::DecisionSink CVovFrame::ConfiguredWordWriter(std::size_t index) const {
  const std::optional<std::uint32_t> address = ConfiguredAddress(index, 0);
  if (!address) return {};
  return [out = ScriptOut(host_.Memory(), *address)](std::uint32_t value) { out.Set(value); };
}

// The stop-check counter and pacer are reset before every pass. A lost page image returns false
// without setting application_ending_. Only a present hook that returns nonzero keeps the loop
// running.
bool CVovFrame::RunFramePass() {
  commands_until_stop_check_ = kCommandsPerStopCheck;
  stop_pacer_.Restart();
  if (page_.PageImageLost()) return false;
  if (g_FrameProcedureHook != nullptr && g_FrameProcedureHook() != 0) return true;
  application_ending_ = true;
  return false;
}

// While input_allowed_ is false, nothing interrupts. A click needs the click-ends-waits setting as
// well as the left mouse button or the decide key. A skip needs the always-skip setting or the
// held skip key.
bool CVovFrame::IsInterrupted(std::uint32_t mask) const {
  if (!input_allowed_) return false;
  if ((mask & kInterruptClick) != 0 && Setting(kSettingClickEndsWaits) &&
      (IsMouseLeftPressed() || IsDecidePressed(g_KeyBindings))) {
    return true;
  }
  return (mask & kInterruptSkip) != 0 && (Setting(kSettingAlwaysSkip) || IsSkipKeyDown());
}

// Skip mode returns before any pass runs. Time must strictly exceed the limit. A held skip key
// counts as a normal finish, while a click counts as cut short, and only when clickable is set.
std::int32_t CVovFrame::WaitTime(std::uint32_t milliseconds, bool clickable) {
  if (skip_mode_ || message_skip_mark_) return kWaitCutShort;
  timers_.Restart(kFixedTimer);
  for (;;) {
    if (!RunFramePass()) return kWaitAppEnding;
    if (timers_.GetElapsed(kFixedTimer) > milliseconds) return kWaitDone;
    if (IsSkipKeyDown()) return kWaitDone;
    if (clickable && IsInterrupted(kInterruptClick)) return kWaitCutShort;
  }
}

// Ignores skip mode and input. The do-while runs at least one pass, so even 0 ms waits until the
// timer reads above zero.
std::int32_t CVovFrame::WaitFixed(std::uint32_t milliseconds) {
  timers_.Restart(kFixedTimer);
  do {
    if (!RunFramePass()) return kWaitAppEnding;
  } while (timers_.GetElapsed(kFixedTimer) <= milliseconds);
  return kWaitDone;
}

// A missing manager or task counts as done at once. The pair is recorded so RemovePendingTask can
// remove the task later, and the task is finished once its manager no longer holds it.
std::int32_t CVovFrame::WaitTask(CTimedTask* task, bool pausable, bool stoppable) {
  CTimerManager* manager = pausable ? g_PausableTimerManager : g_TimerManager;
  if (manager == nullptr || task == nullptr) return kWaitDone;
  pending_task_ = task;
  pending_manager_ = manager;
  for (;;) {
    if (!manager->Contains(task)) break;
    // Only a stoppable wait removes the task early, and it does so in skip mode or on a click or
    // skip.
    if (stoppable && (skip_mode_ || IsInterrupted(kInterruptClick | kInterruptSkip))) {
      RemovePendingTask();
      return kWaitCutShort;
    }
    // The task stays pending: the page's reset takes it away.
    if (!RunFramePass()) return kWaitAppEnding;
  }
  pending_task_ = nullptr;
  pending_manager_ = nullptr;
  return kWaitDone;
}

// Removes the task only if its manager still holds it, so a task that has already run out is not
// removed twice. It clears both fields in every case.
void CVovFrame::RemovePendingTask() {
  if (pending_task_ != nullptr && pending_manager_ != nullptr && pending_manager_->Contains(pending_task_)) {
    pending_manager_->Remove(pending_task_);
  }
  pending_task_ = nullptr;
  pending_manager_ = nullptr;
}

// Reports whether skip mode was on. The message mark is cleared even when it was off, and only a
// latched skip button is put back to enabled.
bool CVovFrame::StopSkip() {
  const bool was_on = skip_mode_;
  message_skip_mark_ = false;
  if (ButtonState(kSkipButton) == kButtonLatched) SetButtonState(kSkipButton, kButtonEnabled);
  skip_mode_ = false;
  return was_on;
}

// Restarting the auto timer makes the auto delay count from this switch.
bool CVovFrame::SetAutoMode(bool on) {
  auto_mode_ = on;
  SetButtonState(kAutoButton, on ? kButtonLatched : kButtonEnabled);
  return timers_.Restart(kAutoTimer);
}

// Only check buttons and image buttons give a sprite; other widgets, or faces whose drawable is
// not a sprite, give null.
CSprite* CVovFrame::ButtonSprite(CGuiElement* button) {
  CWidgetFace* face = nullptr;
  if (auto* check = dynamic_cast<CCheckButton*>(button)) face = &check->GetFace();
  if (auto* image = dynamic_cast<CImageButton*>(button)) face = &image->GetFace();
  return face != nullptr ? dynamic_cast<CSprite*>(&face->GetDrawable()) : nullptr;
}

void CVovFrame::ShowButtons(bool show, bool fade) {
  // An unchanged state is a no-op, which makes TrackMouse's calls on every pass cheap.
  if (show == buttons_shown_) return;
  buttons_shown_ = show;
  auto* fader = dynamic_cast<CSpFadeEffect*>(button_fade_);
  for (std::size_t index = 0; index < kButtonCount; ++index) {
    CGuiElement* button = buttons_[index];
    if (button == nullptr) continue;
    CSprite* sprite = fade && fader != nullptr ? ButtonSprite(button) : nullptr;
    if (sprite == nullptr) {
      button->SetActive(show);
      continue;
    }
    // A button fading in starts from nothing; one fading out stays where it is (its clicks are
    // not served while the buttons are hidden).
    if (show) {
      button->SetActive(true);
      sprite->SetOpacity(0);
    }
    fader->SetEntry(static_cast<std::uint32_t>(index), sprite, show, kButtonFadeTime, 0, false, 0, 0, 0);
  }
}

// When the auto-hide setting is on, showing leaves the buttons to TrackMouse and the pointer's
// height, while hiding still applies.
void CVovFrame::ShowMessageWindow(bool show, bool with_buttons) {
  ShowTextWindow(message_window_, show);
  if (choice_awaited_) choice_list_.SetActive(show);
  if (with_buttons && !(show && Setting(kSettingAutoHideButtons))) ShowButtons(show, false);
}

// Without a root window the position reads as -1,-1. After StopClock resets the stored position,
// the next real position counts as a move.
void CVovFrame::TrackMouse(bool& moved) {
  std::int32_t x = -1;
  std::int32_t y = -1;
  if (root_window_ != nullptr) root_window_->GetMousePos(x, y);
  moved = x != mouse_x_ || y != mouse_y_;
  if (moved) {
    ShowHiddenCursor();
    mouse_x_ = x;
    mouse_y_ = y;
  }
  if (Setting(kSettingAutoHideButtons)) {
    const bool in_button_row = y >= kButtonRowTop;
    // With auto-hide on, the buttons fade in once the pointer's y reaches kButtonRowTop and fade
    // out above it.
    if (in_button_row != buttons_shown_) ShowButtons(in_button_row, true);
  } else if (!buttons_shown_) {
    ShowButtons(true, false);
  }
}

// Returns true only when it actually made the cursor visible again.
bool CVovFrame::ShowHiddenCursor() {
  if (!cursor_hidden_) return false;
  cursor_hidden_ = false;
  if (g_AppServices != nullptr) g_AppServices->SetCursorVisible(true);
  return true;
}

void CVovFrame::HideIdleCursor() {
  // The cursor is marked hidden only when the setting is on and the services exist.
  if (!Setting(kSettingHideIdleCursor) || g_AppServices == nullptr) return;
  g_AppServices->SetCursorVisible(false);
  cursor_hidden_ = true;
}

void CVovFrame::StartClock() {
  ShowHiddenCursor();
  clock_start_ = ReadMillisecondClock();
}

// Besides adding the elapsed time, this ends skip mode and forgets the pointer position.
void CVovFrame::StopClock() {
  play_time_ += ReadMillisecondClock() - clock_start_;
  mouse_x_ = -1;
  mouse_y_ = -1;
  StopSkip();
}

void CVovFrame::StopVoiceMark(bool stop_voice) {
  // voice_playing_ is cleared even when the channel is left playing.
  if (!voice_playing_) return;
  if (stop_voice && Setting(kSettingClickStopsVoice) && g_SoundChannels != nullptr) {
    g_SoundChannels->StopChannel(kVoiceChannel);
  }
  voice_playing_ = false;
}

// Maps x to a pan from -5000 to 5000 in two linear halves around 400. For example, x=200 gives
// 200*5000/400-5000 = -2500, x=400 gives 0, and x=600 gives 200*5000/400 = 2500.
std::int32_t CVovFrame::VoicePan(std::int32_t x) {
  constexpr std::int32_t kFarLeft = -5000;
  constexpr std::int32_t kFarRight = 5000;
  constexpr std::int32_t kCentre = 400;
  if (x <= 0) return kFarLeft;
  if (x >= 2 * kCentre) return kFarRight;
  if (x < kCentre) return x * kFarRight / kCentre + kFarLeft;
  return (x - kCentre) * kFarRight / kCentre;
}

// Returns -1 when the root is not a CGuiRootWindow. Input is processed with the current clock
// before the command id is taken.
std::int32_t CVovFrame::TakeWidgetCommand() {
  auto* root = dynamic_cast<CGuiRootWindow*>(root_window_);
  if (root == nullptr) return -1;
  root->ProcessInput(ReadMillisecondClock());
  return root->TakeCommandId();
}

// A result below kRunStopped ends with kRunStopped. A result of 1 ends with a pending screen
// result if there is one, and otherwise restarts auto, as 2 does. A result of 3 counts as a click,
// and 5 or above ends with pending_screen_result_ even when that is 0. Any other result leaves
// served default-constructed.
CVovFrame::ServedButton CVovFrame::ServeSystemButton(std::int32_t button) {
  ServedButton served;
  const std::int32_t result = HandleSystemButton(button);
  if (result < kRunStopped) {
    served.ends = true;
    served.result = kRunStopped;
  } else if (result == 1 && pending_screen_result_ != 0) {
    served.ends = true;
    served.result = pending_screen_result_;
  } else if (result == 1 || result == 2) {
    served.restart_auto = true;
  } else if (result == 3) {
    served.click = true;
  } else if (result >= 5) {
    served.ends = true;
    served.result = pending_screen_result_;
  }
  return served;
}

bool CVovFrame::SkipKeyCounts() const {
  // With the read-text-only setting on, the skip key counts only on a line already read.
  return IsSkipKeyDown() && (!Setting(kSettingSkipKeyReadTextOnly) || line_read_);
}

bool CVovFrame::PressIsOnButton() const {
  // True only for a left press over an enabled element of buttons_ while the buttons are shown.
  if (!buttons_shown_ || root_window_ == nullptr || !IsMouseLeftPressed()) return false;
  const CGuiElement* hovered = root_window_->GetHovered();
  return hovered != nullptr && hovered->IsEnabled() && std::find(buttons_.begin(), buttons_.end(), hovered) != buttons_.end();
}

bool CVovFrame::ReaderPressed() const {
  constexpr std::uint32_t kNextPageAction = 19;
  // A counting skip key, the left button, or either bound action is enough.
  if (SkipKeyCounts() || IsMouseLeftPressed()) return true;
  return g_KeyBindings != nullptr &&
         (g_KeyBindings->IsActionPressed(kNextPageAction) || g_KeyBindings->IsActionPressed(kDecideAction));
}
