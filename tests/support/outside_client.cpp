#include "support/outside_client.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "support/holds_within.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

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

// The display's reports go to one handler for the process: while a connection of the tests' own is
// open they are passed over, and once the last one closes the program's own handler hears them.
std::mutex g_HandlerLock;
int g_Open = 0;
XErrorHandler g_ProgramsHandler = nullptr;

int Disconnect(Display* display) {
  XCloseDisplay(display);
  const std::scoped_lock lock(g_HandlerLock);
  if (--g_Open != 0) return 0;
  // One the program set meanwhile stays.
  const XErrorHandler current = XSetErrorHandler(g_ProgramsHandler);
  if (current != &IgnoreRefusal) XSetErrorHandler(current);
  return 0;
}

Connection Connect() {
  HoldDisplayOpen();
  Display* display = XOpenDisplay(nullptr);
  const std::scoped_lock lock(g_HandlerLock);
  if (display != nullptr && g_Open++ == 0) g_ProgramsHandler = XSetErrorHandler(&IgnoreRefusal);
  return Connection(display, &Disconnect);
}

::Window FindWindowTitled(Display* display, ::Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return window;
  }
  const std::optional<WindowTree> tree = TreeAround(display, window);
  if (!tree) return 0;
  for (const ::Window child : tree->children) {
    if (const ::Window found = FindWindowTitled(display, child, title); found != 0) return found;
  }
  return 0;
}

// Holds the window maximized, or lets it go, as a window manager does: by the states it keeps on
// the window and by its size, the screen's or the one it had before.
void HoldMaximized(Display* display, ::Window window, bool held) {
  static std::mutex mutex;
  static std::map<::Window, XWindowAttributes> before;
  const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                         XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), held ? 2 : 0);
  XWindowAttributes now{};
  XGetWindowAttributes(display, window, &now);
  const std::scoped_lock lock(mutex);
  if (held) {
    before[window] = now;
    XMoveResizeWindow(display, window, 0, 0, WidthOfScreen(now.screen), HeightOfScreen(now.screen));
  } else if (const auto found = before.find(window); found != before.end()) {
    const XWindowAttributes& size = found->second;
    XMoveResizeWindow(display, window, size.x, size.y, size.width, size.height);
  }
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
    case ClientAct::kMaximize:
    case ClientAct::kUnmaximize:
      HoldMaximized(display, window, act == ClientAct::kMaximize);
      break;
    case ClientAct::kFocus:
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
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

std::optional<WindowTree> TreeAround(Display* display, ::Window window) {
  WindowTree tree;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &tree.root, &tree.parent, &children, &count) == 0) return std::nullopt;
  tree.children.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return tree;
}

bool WindowTitledShows(const std::string& title, bool mapped) {
  const Connection display = Connect();
  if (display == nullptr) return false;
  const ::Window window = FindWindowTitled(display.get(), DefaultRootWindow(display.get()), title.c_str());
  XWindowAttributes attributes{};
  return window != 0 && (!mapped || (XGetWindowAttributes(display.get(), window, &attributes) != 0 &&
                                     attributes.map_state == IsViewable));
}

std::string WindowPixels(const std::string& title) {
  const Connection display = Connect();
  if (display == nullptr) return {};
  const ::Window window = FindWindowTitled(display.get(), DefaultRootWindow(display.get()), title.c_str());
  XWindowAttributes attributes{};
  if (window == 0 || XGetWindowAttributes(display.get(), window, &attributes) == 0) return {};
  XImage* image = XGetImage(display.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::string pixels(image->data, static_cast<std::size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return pixels;
}

WindowManagerThatMapsNothing::WindowManagerThatMapsNothing() : display_(Connect()) {
  if (display_ == nullptr) return;
  XSelectInput(display_.get(), DefaultRootWindow(display_.get()), SubstructureRedirectMask);
  XSync(display_.get(), False);
}

bool WindowManagerThatMapsNothing::TakeNextAskedToShow(bool destroy) {
  XEvent event{};
  const bool asked = display_ != nullptr && HoldsWithin(120, [&] {
    while (XPending(display_.get()) > 0) {
      XNextEvent(display_.get(), &event);
      if (event.type == MapRequest) return true;
    }
    return false;
  });
  if (asked && destroy) XDestroyWindow(display_.get(), event.xmaprequest.window);
  XSync(display_.get(), False);
  return asked;
}

}  // namespace test_support
