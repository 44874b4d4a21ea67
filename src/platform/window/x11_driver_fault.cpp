#include "platform/window/x11_driver_fault.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/window/x11_window_info.h"

namespace plat {
namespace {

// The connection's socket, which the display's server closes as it dies, and the thread that
// makes the renderer.
std::atomic<int> g_WatchedConnection{-1};
std::atomic<pid_t> g_MakingThread{0};
struct sigaction g_PreviousSegv {};
struct sigaction g_PreviousBus {};

bool ConnectionClosed(int connection) {
  pollfd look{connection, 0, 0};
  return poll(&look, 1, 0) == 1 && (look.revents & (POLLHUP | POLLERR)) != 0;
}

// The fault goes where it went before the watch: to the handler installed then (a sanitizer's, a
// crash reporter's), or to the default action. A fault the processor raised comes again when the
// handler returns, and is then taken by the default action; a signal another thread or program
// sent is raised again or, where it was ignored, stays ignored.
void PassOn(int signal_number, siginfo_t* info, void* context) {
  const struct sigaction& previous = signal_number == SIGSEGV ? g_PreviousSegv : g_PreviousBus;
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal_number, info, context);
    return;
  }
  const bool sent = info->si_code <= 0;
  if (previous.sa_handler == SIG_IGN && sent) return;
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal_number);
    return;
  }
  signal(signal_number, SIG_DFL);
  if (sent) raise(signal_number);
}

// Only what a signal handler may call.
void OnDriverFault(int signal_number, siginfo_t* info, void* context) {
  const int connection = g_WatchedConnection.load();
  if (gettid() == g_MakingThread.load() && connection >= 0 && ConnectionClosed(connection)) {
    constexpr char kSaid[] = "kestrune: video: the display was lost while a renderer was made; the program ends\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
    _exit(1);
  }
  PassOn(signal_number, info, context);
}

// Takes the signal over, keeping the action before in `previous`: on the stack that action asked
// for (a sanitizer's or a crash reporter's alternate stack, on which a fault of an overflowed stack
// can still be handled), blocking what it blocked.
void WatchFaults(int signal_number, struct sigaction& previous) {
  sigaction(signal_number, nullptr, &previous);
  struct sigaction on_fault {};
  on_fault.sa_sigaction = &OnDriverFault;
  on_fault.sa_flags = SA_SIGINFO | (previous.sa_flags & SA_ONSTACK);
  on_fault.sa_mask = previous.sa_mask;
  sigaction(signal_number, &on_fault, nullptr);
}

}  // namespace

DriverFaultOnLoss::DriverFaultOnLoss(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (g_MakingThread.load() != 0 || !X11InfoOf(window, info)) return;
  g_WatchedConnection.store(ConnectionNumber(info.info.x11.display));
  g_MakingThread.store(gettid());
  WatchFaults(SIGSEGV, g_PreviousSegv);
  WatchFaults(SIGBUS, g_PreviousBus);
  watching_ = true;
}

DriverFaultOnLoss::~DriverFaultOnLoss() {
  if (!watching_) return;
  sigaction(SIGSEGV, &g_PreviousSegv, nullptr);
  sigaction(SIGBUS, &g_PreviousBus, nullptr);
  g_WatchedConnection.store(-1);
  g_MakingThread.store(0);
}

}  // namespace plat
