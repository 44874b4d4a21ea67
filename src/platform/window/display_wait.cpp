#include "platform/window/display_wait.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

#include "platform/events/session_end.h"

namespace plat {
namespace {

std::atomic<int> g_Connection{-1};

int WakeEvent() {
  static const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return wake;
}

}  // namespace

void WaitOnConnection(int connection) {
  if (WakeEvent() >= 0) g_Connection.store(connection);
}

bool WaitForDisplay(uint32_t timeout_ms) {
  const int connection = g_Connection.load();
  if (connection < 0) return SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout_ms)) != 0;
  // What SDL has read from the display already is not waited for.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
  // A request to end from outside waits for this thread in a descriptor of its own, taken at the
  // next read of the queue.
  pollfd waits[] = {{connection, POLLIN, 0}, {WakeEvent(), POLLIN, 0}, {EndRequestEvent(), POLLIN, 0}};
  const bool woken = poll(waits, std::size(waits), static_cast<int>(timeout_ms)) > 0;
  uint64_t wakes = 0;
  [[maybe_unused]] const ssize_t taken = read(WakeEvent(), &wakes, sizeof wakes);
  return woken;
}

bool WakeDisplayWait() {
  if (g_Connection.load() < 0) return false;
  const uint64_t wake = 1;
  [[maybe_unused]] const ssize_t given = write(WakeEvent(), &wake, sizeof wake);
  return true;
}

}  // namespace plat
