/*
 * Runs the application's life: Run attaches the message queue to the calling thread, calls
 * Initialize, then either the subclass's own loop or the blocking message loop, and ends with
 * Exit. The loop and PumpMessages both pass each message through PreTranslateMessage and then
 * TranslateAndDispatch. There, a key matching an accelerator becomes a WM_COMMAND sent to the
 * accelerator window instead of being dispatched. The quit flag is atomic, so other threads can
 * read it, and SetQuit notes the application's end before raising it.
 */
#include "app/framework/app_base.h"

#include <string>
#include <utility>

#include "base/system/application_end.h"
#include "platform/dialogs/system_message_box.h"
#include "platform/encoding/text_encoding.h"
#include "platform/system/diagnostic_log.h"
#include "platform/window/message_queue.h"

namespace {

bool IsMouseMoveFamily(uint32_t message) {
  return message == plat::WM_MOUSEMOVE || message == plat::WM_NCMOUSEMOVE || message == plat::WM_NCHITTEST ||
         message == plat::WM_SETCURSOR;
}

}  // namespace

// A failed Initialize still calls Exit with its code, so a subclass can release what it had made.
int CAppBase::Run(const std::string& command_line, int show_command) {
  plat::MessageQueue::Instance().AttachToCurrentThread();
  command_line_ = command_line;
  show_command_ = show_command;
  if (const int code = Initialize(); code != 0) {
    Exit(code);
    return code;
  }
  if (!threaded_) {
    RunOwnLoop();
  } else {
    RunMessageLoop();
  }
  Exit(0);
  return 0;
}

void CAppBase::RunMessageLoop() {
  while (!HasQuit()) {
    plat::Message message;
    const int got = plat::GetMessage(message);
    // GetMessage returns 0 for WM_QUIT, and the quit flag is set so HasQuit callers see it.
    if (got == 0) {
      SetQuit();
      break;
    }
    // On -1 a system-modal box is shown on the desktop and the loop ends without setting the quit
    // flag; Run still calls Exit(0).
    if (got == -1) {
      const char* title = GetTitle();
      plat::MessageBoxRequest request;
      request.owner = plat::kDesktopWindow;
      request.text = plat::Utf8ToSjis("GetMessage()でエラーが発生しました");
      request.caption = title != nullptr ? title : plat::Utf8ToSjis("エラー");
      request.style = plat::MB_ICONHAND | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND;
      plat::ShowMessageBox(request);
      break;
    }
    if (PreTranslateMessage(message)) continue;
    TranslateAndDispatch(message);
  }
}

CAppBase::CAppBase(bool threaded) : threaded_(threaded) { ApplicationEnd::Forget(); }

CAppBase::~CAppBase() { ApplicationEnd::Forget(); }

void CAppBase::SetQuit() {
  // The end first: a stop check that sees the quit also sees the end, and lets the script's end
  // code run.
  ApplicationEnd::Note();
  quit_.store(true);
}

// Always returns false and leaves any table set earlier in place; only the target window is
// recorded.
bool CAppBase::LoadAccelerators(uint16_t resource_id, plat::WindowId window) {
  // The game's accelerator resources come with its menu resources; this build defines none.
  plat::LogDiagnostic("accelerators: resource " + std::to_string(resource_id) + " is not among this build's resources");
  accelerator_window_ = window;
  return false;
}

void CAppBase::SetAccelerators(plat::AcceleratorTable table, plat::WindowId window) {
  accelerators_ = std::move(table);
  accelerator_window_ = window;
}

int CAppBase::PumpMessages(bool allow_mouse_moves) {
  plat::Message message;
  while (plat::PeekMessage(message, true)) {
    if (!allow_mouse_moves && IsMouseMoveFamily(message.message)) continue;
    if (PreTranslateMessage(message)) continue;
    // WM_QUIT is taken after PreTranslateMessage has seen it. The pump returns at once, leaving
    // later messages queued.
    if (message.message == plat::WM_QUIT) {
      SetQuit();
      return 1;
    }
    TranslateAndDispatch(message);
  }
  return 0;
}

void CAppBase::TranslateAndDispatch(const plat::Message& message) {
  if (accelerators_) {
    if (const auto command = plat::MatchAccelerator(*accelerators_, message, plat::CurrentAcceleratorModifiers())) {
      // The high word 1 marks the command as coming from an accelerator, as in the Win32
      // WM_COMMAND convention. TranslateMessage is skipped, so the key produces no character
      // message.
      plat::SendMessage(accelerator_window_, plat::WM_COMMAND, plat::MakeLong(*command, 1), 0);
      return;
    }
  }
  plat::TranslateMessage(message);
  plat::DispatchMessage(message);
}
