#include "support/outside_client.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "support/holds_within.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>

namespace test_support {
namespace {

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

// The display's reports about windows that are already gone do not concern the tests.
int IgnoreRefusal(Display*, XErrorEvent*) { return 0; }

// An X server resets when its last client leaves, and drops a client that connects meanwhile: a
// look that let go would race the program started next, whose window then could not be made. So
// the first look at a display keeps a connection of its own to it until the process ends, tried
// for ten seconds, as one made while the last test's end resets the server is dropped.
void HoldDisplayOpen() {
  static std::mutex mutex;
  static std::map<std::string, Display*> held;
  const char* name = std::getenv("DISPLAY");
  const std::scoped_lock lock(mutex);
  if (name == nullptr || held.contains(name)) return;
  Display*& display = held[name];
  HoldsWithin(10, [&display] { return (display = XOpenDisplay(nullptr)) != nullptr; });
}

Connection Connect() {
  XSetErrorHandler(&IgnoreRefusal);
  HoldDisplayOpen();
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

void Act(Display* display, ::Window window, ClientAct act) {
  switch (act) {
    case ClientAct::kAskToClose:
      AskToClose(display, window);
      break;
    case ClientAct::kDestroyWindow:
      XDestroyWindow(display, window);
      break;
    case ClientAct::kKillClient:
      XKillClient(display, window);
      break;
  }
  XSync(display, False);
}

}  // namespace

bool ActFromOutside(const std::string& title, ClientAct act) {
  const Connection display = Connect();
  ::Window window = 0;
  const bool shows = display != nullptr && HoldsWithin(10, [&] {
    window = FindWindowTitled(display.get(), DefaultRootWindow(display.get()), title.c_str());
    return window != 0;
  });
  if (shows) Act(display.get(), window, act);
  return shows;
}

void AskToClose(Display* display, ::Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
}

bool WindowTitledShows(const std::string& title, bool mapped) {
  const Connection display = Connect();
  if (display == nullptr) return false;
  const ::Window window = FindWindowTitled(display.get(), DefaultRootWindow(display.get()), title.c_str());
  XWindowAttributes attributes{};
  return window != 0 && (!mapped || (XGetWindowAttributes(display.get(), window, &attributes) != 0 &&
                                     attributes.map_state == IsViewable));
}

WindowManagerThatMapsNothing::WindowManagerThatMapsNothing() : display_(Connect().release()) {
  if (display_ == nullptr) return;
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
  XSync(display_, False);
}

WindowManagerThatMapsNothing::~WindowManagerThatMapsNothing() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

}  // namespace test_support
