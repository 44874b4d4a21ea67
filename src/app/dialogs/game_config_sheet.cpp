// The configuration sheet ("入力・その他設定") over the main window, and what its confirmed
// pages change: the bindings, the screen manager's drawing settings, the settings-changed mark and
// the root window's tooltips.
#include <algorithm>

#include "app/dialogs/config_sheet_view.h"
#include "app/framework/app_dialog_scope.h"
#include "app/framework/modal_state_scope.h"
#include "app/game/game_app.h"
#include "base/input/game_key_bindings.h"
#include "base/input/input_manager.h"
#include "base/input/joystick.h"
#include "base/threads/lock_guard.h"
#include "game/game_script_host.h"
#include "platform/encoding/text_encoding.h"
#include "platform/system/diagnostic_log.h"
#include "platform/system/thread_id.h"
#include "scene/movies/movie_players.h"

namespace {

// Value held in modal_state_ while the sheet is open; ShowConfigSheet only opens when the state is
// 0, so a second sheet cannot stack on this one.
constexpr uint8_t kChangingSettings = 1;
// Bits of the binding-page mask; pages are combined with OR, so keyboard and joystick together
// give 3.
constexpr uint8_t kBindingPageKeyboard = 1;
constexpr uint8_t kBindingPageJoystick = 2;
// Index into the settings block whose value becomes the app's fullscreen_topmost when the window
// page is confirmed.
constexpr std::size_t kSettingTopmostInFullScreen = 155;

}  // namespace

// Returns 1 only when the sheet ends with OK and its pages are applied; any refusal, failure to
// show or cancel returns 0.
int CGameApp::ShowConfigSheet() {
  if (modal_state_ != 0 || !IsMenuPermitted(kMenuSettings)) return 0;
  const AppDialogScope scope(*this, RefusedDialogLine("the configuration sheet"));
  if (!scope.Opens()) return 0;
  ModalStateScope changing(modal_state_, kChangingSettings);
  // Cleared here and set again only by ApplyConfirmedPages when some page was confirmed.
  settings_changed_ = 0;
  const bool joystick = GetInputManager().GetJoystickCount() > 0;
  // Taken while the game thread is parked, so the sheet edits a private copy and never the live
  // block.
  const GameSettingsBlock opened_with = CopySettingsForDialog();
  GameSettingsBlock edited = opened_with;
  // The preview reaches the player from the window thread: the lock keeps it from going away.
  CConfigSheetModel model(edited, joystick, [this](uint32_t volume) {
    const CLockGuard lock(app_lock_);
    SetMoviePlayerVolume(static_cast<int32_t>(volume));
  });
  std::vector<std::string> monitors;
  for (const auto& display : GetScreenManager().GetDisplayList()) monitors.push_back(plat::SjisToUtf8(display->description));
  // Runs on each view step under the display lock; -1 when there is no first joystick matches the
  // view's negative-for-none rule.
  CConfigSheetView view(model, monitors, [this]() -> int32_t {
    const CLockGuard display(GetDisplayLock());
    CJoystick* device = GetInputManager().GetJoystick(0);
    if (device == nullptr) return -1;
    device->Update();
    return device->GetFirstPressed();
  });
  plat::DialogFrame frame{"入力・その他設定", CConfigSheetView::kWidth, 0, -1, -1,
                          CConfigSheetView::Texts()};
  // Monitor names are not among the sheet's fixed texts, so they are added for the font.
  frame.texts.insert(frame.texts.end(), monitors.begin(), monitors.end());
  if (!plat::RunModalDialog(DialogOwner(), frame, view)) {
    plat::LogDiagnostic("the configuration sheet cannot be shown");
    return 0;
  }
  // On cancel every page counts as unconfirmed and the model is not confirmed.
  const std::array<bool, kConfigPages> confirmed = view.Confirmed() ? model.Confirm() : std::array<bool, kConfigPages>{};
  const CGameThreadGate::Park park(GetGameGate());
  // Runs on cancel too, while the game thread stays parked for the write.
  WriteBackEditedSettings(opened_with, edited);
  if (!view.Confirmed()) return 0;
  ApplyConfirmedPages(confirmed, model.HintSettingsChanged());
  return 1;
}

GameSettingsBlock CGameApp::CopySettingsForDialog() {
  const CGameThreadGate::Park park(GetGameGate());
  return game_settings_;
}

void CGameApp::WriteBackEditedSettings(const GameSettingsBlock& opened_with, const GameSettingsBlock& edited) {
  // Only what the dialog changed: the game may have changed other settings meanwhile.
  for (std::size_t i = 0; i < edited.size(); ++i) {
    // If the game set entry 10 while the sheet was open and the sheet left it alone, the game's
    // value survives.
    if (edited[i] != opened_with[i]) game_settings_[i] = edited[i];
  }
}

void CGameApp::TakeUpConfirmedBindings() {
  // Cheap check without the lock; the exchange below takes and clears the mask, so each confirmed
  // page is applied once.
  if (confirmed_binding_pages_.load() == 0) return;
  GameSettingsBlock settings;
  uint8_t pages = 0;
  {
    const CLockGuard lock(confirmed_bindings_lock_);
    pages = confirmed_binding_pages_.exchange(0);
    settings = confirmed_binding_settings_;
  }
  ApplyBindingPages(pages, settings);
}

void CGameApp::ApplyBindingPages(uint8_t pages, const GameSettingsBlock& settings) {
  if (g_KeyBindings == nullptr) return;
  if ((pages & kBindingPageKeyboard) != 0) ApplyKeyboardSettings(*g_KeyBindings, settings);
  if ((pages & kBindingPageJoystick) != 0) {
    // Joystick and mouse bindings change input-manager state shared with the window thread, hence
    // the app lock.
    const CLockGuard lock(app_lock_);
    ApplyJoystickAndMouseSettings(GetInputManager(), *g_KeyBindings, settings);
  }
}

void CGameApp::ApplyConfirmedPages(const std::array<bool, 4>& pages, bool hint_settings_changed) {
  if (std::find(pages.begin(), pages.end(), true) != pages.end()) settings_changed_ = 1;
  const uint8_t binding_pages = (pages[kConfigKeyboardPage] ? kBindingPageKeyboard : 0) |
                                (pages[kConfigJoystickPage] ? kBindingPageJoystick : 0);
  // With the game on another running thread, the bindings are handed over for
  // TakeUpConfirmedBindings to apply there; otherwise they apply now.
  const bool game_thread_elsewhere = IsThreaded() && GetWorkerThread().IsRunning() &&
                                     GetWorkerThread().GetThreadId() != plat::CurrentThreadId();
  if (game_thread_elsewhere) {
    const CLockGuard lock(confirmed_bindings_lock_);
    confirmed_binding_settings_ = game_settings_;
    // OR keeps pages confirmed earlier but not yet taken up; the settings copy is always the
    // latest.
    confirmed_binding_pages_.fetch_or(binding_pages);
  } else {
    ApplyBindingPages(binding_pages, game_settings_);
  }
  if (pages[kConfigWindowPage]) {
    ApplyScreenDrawingSettings();
    GetAppInfo().fullscreen_topmost = game_settings_[kSettingTopmostInFullScreen];
  }
  if (hint_settings_changed && script_host_ != nullptr) {
    script_host_->ApplyMessageLayerRedrawSetting();
  }
}
