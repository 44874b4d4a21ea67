// One running instance of a game per user: the lock is named after the game, as the
// application name names the game's window.
#include <cerrno>
#include <cstring>
#include <string>

#include "app/framework/framework_app.h"
#include "app/framework/private_messages.h"
#include "platform/encoding/text_encoding.h"
#include "platform/system/diagnostic_log.h"
#include "platform/window/message_queue.h"
#include "platform/window/native_window.h"

namespace {

// "Kestrune DX" and the application name, made a file name.
std::string LockFileName(const std::string& sjis_application_name) {
  // The application name arrives in Shift JIS and is turned into UTF-8 before it is framed by the
  // fixed prefix and the ".lock" suffix.
  std::string name = "Kestrune DX" + plat::SjisToUtf8(sjis_application_name) + ".lock";
  // Each slash or backslash becomes an underscore, so a name such as "A/B" gives "A_B" and the
  // lock stays one file directly inside the runtime folder.
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return name;
}

}  // namespace

// Returns false only when another instance holds the lock; every other outcome, including having
// no lock at all, lets this start go on.
bool CFrameworkApp::ClaimSingleInstance() {
  const std::string folder = plat::RuntimeFolder();
  if (folder.empty()) {
    plat::LogDiagnostic("start-up: no folder of the user's own for the single-instance lock; the game runs without it");
    return true;
  }
  const std::string lock_path = folder + "/" + LockFileName(info_.application_name);
  // The callback posts kMsgFrontRequest to this instance's own window, and does nothing while that
  // window has no handle yet.
  const auto claim = single_instance_.Take(lock_path, [this] {
    if (const plat::WindowId window = main_window_.GetHandle(); window != 0) {
      plat::MessageQueue::Instance().Post(window, kMsgFrontRequest, 0, 0);
    }
  });
  // A lock that cannot be made or taken is logged with errno's text but does not stop the start.
  if (claim == plat::SingleInstance::Claim::kUnavailable) {
    plat::LogDiagnostic("start-up: the single-instance lock " + lock_path + " cannot be made or locked (" +
                        std::strerror(errno) + "); the game runs without it");
  }
  if (claim != plat::SingleInstance::Claim::kAnotherRuns) return true;
  plat::LogDiagnostic("start-up: the game is running already, or still ending (" + lock_path +
                      " is held): it was asked to come to the front, and this start ends");
  return false;
}

int CFrameworkApp::OnFrontRequest(MessageBlock&) {
  if (plat::Window* window = main_window_.GetPlatformWindow()) {
    // Restore comes first so that a minimized window is brought back before it is shown and
    // raised.
    window->Restore();
    window->Show();
    window->Raise();
  }
  return 0;
}
