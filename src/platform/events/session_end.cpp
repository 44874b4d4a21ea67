#include "platform/events/session_end.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/system/hang_ups.h"

namespace plat {
namespace {

std::atomic<int> g_EndRequests{-1};

std::mutex g_ListenerLock;
std::function<void()> g_Listener;

sigset_t ChooseEndSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Blocked, a hang-up ignored would wait to be taken.
  if (!HangUpsIgnored()) sigaddset(&signals, SIGHUP);
  return signals;
}

// The same signals whichever thread asks, and how often.
const sigset_t& EndSignals() {
  static const sigset_t signals = ChooseEndSignals();
  return signals;
}

// A process forked by a library (a helper it starts) is not this program: the signals that end
// it are not left waiting for a window thread it does not have.
void UnblockEndSignalsInChild() { pthread_sigmask(SIG_UNBLOCK, &EndSignals(), nullptr); }

}  // namespace

void CatchEndRequests() {
  // The log's reader may be gone (a closed terminal, a pipe's end): a write to it fails, and
  // the program goes on.
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  sigaction(SIGPIPE, &ignored, nullptr);
  // The same descriptor whichever thread calls it, and how often. Without the descriptor the
  // signals keep their default, which ends the program at once, rather than wait for a read that
  // cannot come.
  static const int requests = signalfd(-1, &EndSignals(), SFD_NONBLOCK | SFD_CLOEXEC);
  if (requests < 0) return;
  [[maybe_unused]] static const int forks_unblock = pthread_atfork(nullptr, nullptr, &UnblockEndSignalsInChild);
  pthread_sigmask(SIG_BLOCK, &EndSignals(), nullptr);
  g_EndRequests.store(requests);
}

bool TakeEndRequest() {
  const int requests = g_EndRequests.load();
  if (requests < 0) return false;
  bool taken = false;
  signalfd_siginfo request{};
  while (read(requests, &request, sizeof request) == static_cast<ssize_t>(sizeof request)) taken = true;
  return taken;
}

int EndRequestEvent() { return g_EndRequests.load(); }

bool EndRequestWaits() {
  pollfd request{g_EndRequests.load(), POLLIN, 0};
  return request.fd >= 0 && poll(&request, 1, 0) == 1;
}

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
