// An application for the built-ins and the novel frame, installed as g_AppServices while it
// lives: settings blocks to set, a cursor that records where it is put, and the window messages
// it was handed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/settings/framework_settings.h"
#include "base/system/app_services.h"
#include "builtins/voice_ducking.h"
#include "platform/dialogs/system_message_box.h"
#include "ui/fonts/font_list.h"

namespace test_support {

class FakeAppServices : public IAppServices, public CursorMotionHost {
 public:
  // One entry of `messages` per post or send, in call order; the defaulted equality lets a test
  // compare the whole list against an expected one.
  struct WindowMessage {
    uint32_t message;
    uint32_t wparam;
    bool sent;  // sent from the game thread rather than posted
    bool operator==(const WindowMessage&) const = default;
  };

  // Installs itself on construction, and on destruction sets the global to null rather than
  // restoring an earlier one. With two alive at once, none is installed after the inner one ends.
  FakeAppServices() { g_AppServices = this; }
  ~FakeAppServices() override { g_AppServices = nullptr; }

  WindowBlock& WindowSettingBytes() override { return window; }
  GameSwitches& SwitchBytes() override { return switches; }
  CFramePacer& Pacer() override { return pacer; }
  // Only groups 0 to 4 exist, the size of `menu_groups`. Group 5 or -1 returns -1 and changes
  // nothing.
  int SetMenuGroup(int group, bool enabled) override {
    if (group < 0 || group >= static_cast<int>(menu_groups.size())) return -1;
    menu_groups[static_cast<std::size_t>(group)] = enabled;
    return 0;
  }
  // Expects a group from 0 to 4, the range SetMenuGroup accepts; the index is not checked here.
  bool MenuGroupPermitted(int group) const override { return menu_groups[static_cast<std::size_t>(group)]; }
  uint8_t AllowedScreenModes() const override { return allowed_screen_modes; }
  uint8_t InstallInformation() const override { return 0; }
  void SwitchBackFormatRefresh(bool) override {}
  void SwitchZeroSleep(bool) override {}
  CursorMotionHost& CursorHost() override { return *this; }
  plat::Point CursorInGame() const override { return in_game; }
  plat::Point GameScreenSize() const override { return game_screen; }
  uint8_t WindowBehaviourBits() const override { return behaviour; }
  uint8_t VoiceDuckingSetting() const override { return ducking; }
  // Records the words as they came in, then writes the status into the first word and returns it.
  // With `sound_device_status` 3, words[0] becomes 3 and 3 is returned.
  int32_t RequestSoundDeviceSetUp(std::array<uint32_t, 3>& words) override {
    sound_device_requests.push_back(words);
    words[0] = static_cast<uint32_t>(sound_device_status);
    return sound_device_status;
  }
  // Shown through the platform's box; the check box is left as `sound_card_switch_off` says.
  void ShowSoundCardMessage(uint8_t* switch_off) override {
    plat::ShowMessageBox({0, "sound card", "Kestrune", plat::MB_OK});
    // A null pointer skips the write, so only the message box is shown.
    if (switch_off != nullptr) *switch_off = sound_card_switch_off;
  }
  bool LoadSoundsWholeSetting() const override { return load_sounds_whole; }
  void PostWindowMessage(uint32_t message, uint32_t wparam) override { messages.push_back({message, wparam, false}); }
  void SendWindowMessage(uint32_t message, uint32_t wparam) override { messages.push_back({message, wparam, true}); }
  // Shown through the platform's box, which the tests answer with scripted answers.
  void ShowStopMessage(const std::string& text) override {
    plat::ShowMessageBox({0, text, "Kestrune", plat::MB_OK | plat::MB_ICONSTOP});
  }
  // Shown through the platform's box, so that scripted answers reach the built-ins.
  uint8_t RequestScriptMessageBox(int box_type, const std::string& text, int icon_kind, const char* title) override {
    // Indexed by `box_type`; any type outside 0 to 2 falls back to a plain OK box.
    static constexpr uint32_t kButtons[] = {plat::MB_OK, plat::MB_YESNO, plat::MB_OKCANCEL};
    // Recorded before the box is shown, so the icon kind is kept whatever the scripted answer is.
    icon_kinds.push_back(icon_kind);
    const uint32_t buttons = box_type >= 0 && box_type <= 2 ? kButtons[box_type] : plat::MB_OK;
    const int answer = plat::ShowMessageBox({0, text, title != nullptr ? title : "Kestrune", buttons});
    // A yes or OK answer gives 1 and any other answer gives 0. A yes/no box answered no gives 0.
    return answer == plat::IDYES || answer == plat::IDOK ? 1 : 0;
  }
  uint8_t RequestScriptMessageDialog(const std::string& text, uint32_t kind, const char* title) override {
    // A null title is recorded as an empty string, so a test compares plain strings.
    dialogs.push_back({text, kind, title != nullptr ? title : ""});
    return dialog_answer;
  }
  bool ReturnToTitlePending() const override { return return_to_title; }
  bool SettingsChangedMark() const override { return settings_changed; }
  void ClearSettingsChangedMark() override { settings_changed = false; }
  uint8_t CursorEdgeZone() const override { return edge_zone; }
  void SetCursorVisible(bool show) override { cursor_visible = show; }
  // The dialogs answer with what the test put here and record what they were asked.
  void SetTextInputParameters(const ScriptTextInputParameters& parameters) override { text_input = parameters; }
  std::string InputText() override { return entered_text; }
  // Records what was asked. An empty `chosen_file` returns 0 and leaves the choice untouched.
  int32_t ChooseFile(ScriptFileChoice& choice, bool save) override {
    asked_file = choice;
    asked_save = save;
    if (chosen_file.empty()) return 0;
    choice.file = chosen_file;
    // The title is the part after the last backslash: "SAVE\\A.DAT" gives "A.DAT". With no
    // backslash, rfind yields npos, npos + 1 wraps to 0, and the whole name is kept.
    choice.file_title = chosen_file.substr(chosen_file.rfind('\\') + 1);
    return 1;
  }
  std::string ChooseFolder(const std::string& title, const std::string& initial_folder) override {
    // Recorded in the same `asked_file` as file choices, so a test reads the title and initial
    // folder from one place.
    asked_file = {title, {}, {}, initial_folder, {}};
    return chosen_folder;
  }
  CDropFiles& DroppedFiles() override { return dropped; }
  plat::WindowId MainWindowId() const override { return 0; }
  void ApplyFrameRate(int32_t frames_per_second) override { applied_rates.push_back(frames_per_second); }
  // Begin/End, suspend/resume and lower/restore pairs each return the depth after the change. Two
  // BeginNoWait calls return 1 then 2, and an EndNoWait then returns 1; balanced calls end at 0.
  int BeginNoWait() override { return ++no_wait; }
  int EndNoWait() override { return --no_wait; }
  int SuspendHighResTimer() override { return ++high_res_suspension; }
  int ResumeHighResTimer() override { return --high_res_suspension; }
  int LowerGameThreadPriority() override { return ++priority_lowered; }
  int RestoreGameThreadPriority() override { return --priority_lowered; }
  void AllowScreenModeChange(bool allowed) override { screen_mode_change_allowed = allowed; }
  void SetKeyboardHook(uint8_t bits, bool install) override {
    keyboard_hook_bits = bits;
    keyboard_hook = install;
  }
  // Reports the flag once and clears it, so a second call returns false until a test sets it
  // again.
  bool TakeScreenModeSwitched() override { return std::exchange(screen_mode_switched, false); }
  uint32_t SelectFullScreenDisplay(uint8_t depth) override {
    selected_depths.push_back(depth);
    // Returns 1 when a test has set `display_refused`; the depth is recorded either way.
    return display_refused ? 1 : 0;
  }
  int32_t RequestScreenMode(uint8_t mode, uint8_t depth) override {
    requested_modes.push_back({mode, depth});
    // Every request is recorded and answered with whatever `switch_answer` holds.
    return switch_answer;
  }
  void MarkModeSwitchFailed() override { mode_switch_failed = true; }
  uint8_t ModalState() const override { return modal_state; }
  std::string SaveFolderText() override { return save_folder; }
  void PutCursorInGame(int32_t x, int32_t y) override { in_game = {x, y}; }
  CCriticalSection& MovieLock() override { return movie_lock; }
  void SetMovieState(uint8_t state) override { movie_state = state; }
  bool UsesMovieSprite() const override { return movie_sprite; }
  CFontList& InstalledFonts() override { return installed_fonts; }

  // Always active, and game points map to the same screen points, so cursor positions need no
  // conversion in tests.
  bool IsActive() const override { return true; }
  plat::Point GameToScreen(plat::Point point) const override { return point; }
  plat::Point GetCursorPos() const override { return cursor; }
  void SetCursorPos(plat::Point point) override { cursor = point; }

  WindowBlock window = DefaultWindowBlock();
  GameSwitches switches = DefaultGameSwitches();
  CFramePacer pacer{60, false};
  // All five groups start disabled until SetMenuGroup enables them.
  std::array<bool, 5> menu_groups{};
  uint8_t allowed_screen_modes = 2;
  // Moved by PutCursorInGame and read back by CursorInGame.
  plat::Point in_game{10, 10};
  plat::Point game_screen{640, 480};
  plat::Point cursor{0, 0};
  uint8_t behaviour = 0;
  // Starts at the program's default ducking setting; tests change it to drive the ducking
  // built-ins.
  uint8_t ducking = kDuckingSettingDefault;
  std::vector<std::array<uint32_t, 3>> sound_device_requests;
  int32_t sound_device_status = 0;
  uint8_t sound_card_switch_off = 0;
  bool load_sounds_whole = false;
  std::vector<WindowMessage> messages;
  // One entry per RequestScriptMessageDialog call; the defaulted equality lets a test compare the
  // list whole.
  struct Dialog {
    std::string text;
    uint32_t kind;
    std::string title;
    bool operator==(const Dialog&) const = default;
  };
  std::vector<int> icon_kinds;
  std::vector<Dialog> dialogs;
  // The value every dialog returns.
  uint8_t dialog_answer = 0;
  bool return_to_title = false;
  bool settings_changed = false;
  uint8_t edge_zone = 0;
  bool cursor_visible = true;
  ScriptTextInputParameters text_input;
  std::string entered_text;
  ScriptFileChoice asked_file;
  bool asked_save = false;
  std::string chosen_file;
  std::string chosen_folder;
  CDropFiles dropped;
  std::vector<int32_t> applied_rates;
  // These three depths start at 0 and are moved by their Begin/End-style pairs.
  int no_wait = 0;
  int high_res_suspension = 0;
  int priority_lowered = 0;
  bool screen_mode_change_allowed = false;
  uint8_t keyboard_hook_bits = 0;
  bool keyboard_hook = false;
  // Set by a test and consumed by TakeScreenModeSwitched.
  bool screen_mode_switched = false;
  std::vector<uint8_t> selected_depths;
  bool display_refused = false;
  std::vector<std::pair<uint8_t, uint8_t>> requested_modes;
  int32_t switch_answer = 0;
  bool mode_switch_failed = false;
  uint8_t modal_state = 0;
  std::string save_folder;
  CCriticalSection movie_lock;
  uint8_t movie_state = 0;
  bool movie_sprite = false;
  CFontList installed_fonts;
};

}  // namespace test_support
