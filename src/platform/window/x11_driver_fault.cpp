#include "platform/window/x11_driver_fault.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/window/x11_window_info.h"

namespace plat {
namespace {

// The connection's socket, which the display's server closes as it dies.
std::atomic<int> g_WatchedConnection{-1};
struct sigaction g_PreviousSegv {};
struct sigaction g_PreviousBus {};

bool ConnectionClosed(int connection) {
  pollfd look{connection, 0, 0};
  return poll(&look, 1, 0) == 1 && (look.revents & (POLLHUP | POLLERR)) != 0;
}

// Only what a signal handler may call.
void OnDriverFault(int signal_number) {
  const int connection = g_WatchedConnection.load();
  if (connection >= 0 && ConnectionClosed(connection)) {
    constexpr char kSaid[] = "kestrune: video: the display was lost while a renderer was made; the program ends\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
    _exit(1);
  }
  // Not the display's loss: the fault ends the program as it would have.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

DriverFaultOnLoss::DriverFaultOnLoss(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return;
  g_WatchedConnection.store(ConnectionNumber(info.info.x11.display));
  struct sigaction on_fault {};
  on_fault.sa_handler = &OnDriverFault;
  sigemptyset(&on_fault.sa_mask);
  sigaction(SIGSEGV, &on_fault, &g_PreviousSegv);
  sigaction(SIGBUS, &on_fault, &g_PreviousBus);
  watching_ = true;
}

DriverFaultOnLoss::~DriverFaultOnLoss() {
  if (!watching_) return;
  sigaction(SIGSEGV, &g_PreviousSegv, nullptr);
  sigaction(SIGBUS, &g_PreviousBus, nullptr);
  g_WatchedConnection.store(-1);
}

}  // namespace plat
