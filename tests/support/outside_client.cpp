#include "support/outside_client.h"

#include <SDL_syswm.h>

#include <cstring>
#include <memory>

#include "support/holds_within.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>

namespace test_support {
namespace {

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

// The display's reports about windows that are already gone do not concern the tests.
int IgnoreRefusal(Display*, XErrorEvent*) { return 0; }

Connection Connect() {
  XSetErrorHandler(&IgnoreRefusal);
  return Connection(XOpenDisplay(nullptr), &XCloseDisplay);
}

::Window FindWindowTitled(Display* display, ::Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return window;
  }
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) found = FindWindowTitled(display, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

void End(Display* display, ::Window window, ClientEnd end) {
  if (end == ClientEnd::kDestroyWindow) {
    XDestroyWindow(display, window);
  } else {
    XKillClient(display, window);
  }
  XSync(display, False);
}

}  // namespace

bool EndFromOutside(SDL_Window* window, ClientEnd end) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const Connection display = Connect();
  const bool reached = display != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
  if (reached) End(display.get(), info.info.x11.window, end);
  return reached;
}

bool EndFromOutside(const std::string& title, ClientEnd end) {
  const Connection display = Connect();
  ::Window window = 0;
  const bool shows = display != nullptr && HoldsWithin(10, [&] {
    window = FindWindowTitled(display.get(), DefaultRootWindow(display.get()), title.c_str());
    return window != 0;
  });
  if (shows) End(display.get(), window, end);
  return shows;
}

bool WindowTitledShows(const std::string& title) {
  const Connection display = Connect();
  return display != nullptr && FindWindowTitled(display.get(), DefaultRootWindow(display.get()), title.c_str()) != 0;
}

}  // namespace test_support
