#include "platform/events/session_end.h"

#include <signal.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace plat {
namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> g_EndRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void NoteEndRequest(int /*signal*/) { g_EndRequested.store(true); }

std::mutex g_ListenerLock;
std::function<void()> g_Listener;

}  // namespace

void CatchEndRequests() {
  struct sigaction action {};
  action.sa_handler = &NoteEndRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A hang-up the program was started to ignore (nohup) stays ignored.
  struct sigaction hang_up {};
  if (sigaction(SIGHUP, nullptr, &hang_up) == 0 && hang_up.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
  // The log's reader may be gone (a closed terminal, a pipe's end): a write to it fails, and
  // the program goes on.
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  sigaction(SIGPIPE, &ignored, nullptr);
}

bool TakeEndRequest() { return g_EndRequested.exchange(false); }

void SetSessionEndListener(std::function<void()> listener) {
  std::lock_guard guard(g_ListenerLock);
  g_Listener = std::move(listener);
}

void TellSessionEnd() {
  std::function<void()> listener;
  {
    std::lock_guard guard(g_ListenerLock);
    listener = g_Listener;
  }
  if (listener) listener();
}

}  // namespace plat
