/*
 * A notice reports each of its events to a test script, taken when it is made, or else shows a
 * pumped message-box dialog whose one give-up button answers IDABORT, as does closing it.
 * KeepWaiting drives either one and counts its pumps. Once the wait is given up, the answer stays
 * false.
 */
#include "platform/dialogs/wait_notice.h"

#include <mutex>
#include <utility>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/message_box_view.h"
#include "platform/dialogs/system_message_box.h"
#include "platform/system/diagnostic_log.h"
#include "platform/window/native_window.h"

namespace plat {
namespace {

std::mutex g_script_lock;
ScopedWaitNoticeScript::Script g_script;

// A copy taken under the lock, so the notice keeps its script even after the scoped script is
// replaced.
ScopedWaitNoticeScript::Script CurrentScript() {
  std::lock_guard guard(g_script_lock);
  return g_script;
}

}  // namespace

// The notice on the screen.
struct WaitNotice::Shown {
  Shown(const std::string& caption, const std::string& text)
      : frame{caption, MessageBoxView::kWidth, 0, -1, -1, {text}},
        view(text, {{kGiveUpLabel, IDABORT}}, IDABORT),
        dialog(frame, view) {}

  // Initialized in this order: the dialog is built last, from the frame and the view.
  const DialogFrame frame;
  MessageBoxView view;
  PumpedDialog dialog;
};

WaitNotice::WaitNotice(std::string caption, std::string text)
    : script_(CurrentScript()), caption_(std::move(caption)), text_(std::move(text)) {
  if (script_) {
    // A scripted notice is neither logged nor shown.
    script_({WaitNoticeEvent::Kind::kShown, pumps_, caption_, text_});
    return;
  }
  const std::string line = "wait notice (" + caption_ + "): " + text_;
  if (!IsDisplaySeen()) {
    LogDiagnostic(line + " [not shown: no display]");
    return;
  }
  LogDiagnostic(line);
  shown_ = std::make_unique<Shown>(caption_, text_);
  // Without a shown dialog, KeepWaiting only counts pumps and keeps answering true.
  if (!shown_->dialog.Shown()) shown_.reset();
}

WaitNotice::~WaitNotice() {
  if (script_) script_({WaitNoticeEvent::Kind::kClosed, pumps_, caption_, text_});
}

bool WaitNotice::KeepWaiting() {
  if (given_up_) return false;
  if (script_) {
    given_up_ = script_({WaitNoticeEvent::Kind::kPumped, pumps_, caption_, text_});
  } else if (shown_) {
    given_up_ = !shown_->dialog.Pump();
  }
  // The first pump's event carries 0.
  ++pumps_;
  return !given_up_;
}

ScopedWaitNoticeScript::ScopedWaitNoticeScript(Script script) {
  std::lock_guard guard(g_script_lock);
  previous_ = std::exchange(g_script, std::move(script));
}

ScopedWaitNoticeScript::~ScopedWaitNoticeScript() {
  std::lock_guard guard(g_script_lock);
  g_script = std::move(previous_);
}

}  // namespace plat
