#include "platform/window/x11_display.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/system/diagnostic_log.h"
#include "platform/window/display_wait.h"
#include "platform/window/x11_window_info.h"

namespace plat {
namespace {

std::atomic<bool> g_ConnectionLost{false};
// Set once a window of the engine's runs on the display, which then ends the program in order
// after a loss.
std::atomic<bool> g_WindowWatched{false};
// A connection of the platform's own that hears the root window's changes of size: SDL selects
// the root window's events on its connection anew whenever it makes a window (a renderer makes
// its window again), which would drop a selection made there. Used on the window thread only,
// as is the size last seen.
Display* g_RootWatch = nullptr;
Point g_RootSize;
std::atomic<bool> g_RefusalLogged{false};

std::mutex g_GoneLock;
std::set<SDL_Window*> g_Gone;
// The X window of each window of the engine's whose refusals the display's errors are read for.
std::map<SDL_Window*, ::Window> g_XWindows;

// A window of the engine's that the display refused a request about as missing is gone: another
// client destroyed it, and the display's word of that may not be read for a while (or ever,
// where the window thread waits inside SDL for the window).
void NoteRefusedWindow(const XErrorEvent& error) {
  if (error.error_code != BadWindow && error.error_code != BadDrawable) return;
  bool marked = false;
  {
    std::lock_guard guard(g_GoneLock);
    for (const auto& [window, x_window] : g_XWindows) {
      if (x_window == error.resourceid) marked = g_Gone.insert(window).second || marked;
    }
  }
  if (marked) LogDiagnostic("video: the display refused a request about a window of the program's: it is gone");
}

// A refused request (most often about a window that another client destroyed) is reported once
// and passed over, instead of ending the program.
int OnRefusedRequest(Display* /*display*/, XErrorEvent* error) {
  NoteRefusedWindow(*error);
  if (!g_RefusalLogged.exchange(true)) {
    LogDiagnostic("video: the display refused a request (error " + std::to_string(error->error_code) +
                  "); later refusals are passed over");
  }
  return 0;
}

// How long the program has to end in order once the display is lost: longer than a script's end
// code may run on after the end, and the end's writes after it.
constexpr auto kEndAfterLoss = std::chrono::seconds(20);

// The loss reaches the engine as its windows' destruction at the next read of the messages. A
// call into the display library that waits for the display's answer when the loss comes never
// returns; the program then ends here, late and without its own exit. Before a window of the
// engine's, nothing waits to be ended in order: the program ends at once. The display library
// would end it with the display's lock held, running the exit's handlers, which may take that
// lock again. Nothing here asks the library anything: told of the loss, it tells of it again at
// the next request.
void LoseConnection() {
  if (g_ConnectionLost.exchange(true)) return;
  LogDiagnostic("video: the connection to the display was lost; the program ends");
  if (!g_WindowWatched.load()) _exit(1);
  std::thread([] {
    std::this_thread::sleep_for(kEndAfterLoss);
    LogDiagnostic("video: the program did not end after the display was lost; it stops now");
    _exit(1);
  }).detach();
}

int OnConnectionLost(Display* /*display*/) {
  LoseConnection();
  return 0;
}

// Returning keeps the program alive: it ends through its windows' messages instead.
void KeepRunningAfterLoss(Display* /*display*/, void* /*data*/) {}

// Opens the root window's watch on the display SDL draws on, once.
void WatchRootSize(Display* sdl_display) {
  if (g_RootWatch != nullptr) return;
  g_RootWatch = XOpenDisplay(DisplayString(sdl_display));
  if (g_RootWatch == nullptr) {
    LogDiagnostic("video: the desktop's changes of mode cannot be watched: a second connection to the display fails");
    return;
  }
  XSetIOErrorExitHandler(g_RootWatch, &KeepRunningAfterLoss, nullptr);
  const ::Window root = DefaultRootWindow(g_RootWatch);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(g_RootWatch, root, &attributes) != 0) g_RootSize = Point{attributes.width, attributes.height};
  XSelectInput(g_RootWatch, root, StructureNotifyMask);
  XFlush(g_RootWatch);
}

}  // namespace

void WatchX11Errors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return;
  XSetErrorHandler(&OnRefusedRequest);
  XSetIOErrorHandler(&OnConnectionLost);
}

void WatchX11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return;
  WatchX11Errors();
  XSetIOErrorExitHandler(info.info.x11.display, &KeepRunningAfterLoss, nullptr);
  g_WindowWatched.store(true);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  WatchRootSize(info.info.x11.display);
  WaitOnConnection(ConnectionNumber(info.info.x11.display));
  KnowX11Window(window);
}

void KnowX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return;
  std::lock_guard guard(g_GoneLock);
  g_XWindows[window] = info.info.x11.window;
}

void ForgetX11Window(SDL_Window* window) {
  std::lock_guard guard(g_GoneLock);
  g_XWindows.erase(window);
}

std::optional<Point> ReadDesktopResize() {
  if (g_RootWatch == nullptr || DisplayConnectionLost()) return std::nullopt;
  std::optional<Point> resized;
  while (XPending(g_RootWatch) > 0) {
    XEvent event;
    XNextEvent(g_RootWatch, &event);
    if (event.type != ConfigureNotify || event.xconfigure.window != DefaultRootWindow(g_RootWatch)) continue;
    const Point size{event.xconfigure.width, event.xconfigure.height};
    if (size.x == g_RootSize.x && size.y == g_RootSize.y) continue;
    g_RootSize = size;
    resized = size;
  }
  return resized;
}

bool ReportsDestructionOf(const SDL_SysWMmsg& message, SDL_Window* window) {
  if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != DestroyNotify) return false;
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) && message.msg.x11.event.xdestroywindow.window == info.info.x11.window;
}

unsigned long NextRequestOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info) || DisplayConnectionLost()) return 0;
  // Other threads may make requests on the connection meanwhile.
  XLockDisplay(info.info.x11.display);
  const unsigned long next = NextRequest(info.info.x11.display);
  XUnlockDisplay(info.info.x11.display);
  return next;
}

unsigned long SerialOf(const SDL_SysWMmsg& message) {
  return message.subsystem == SDL_SYSWM_X11 ? message.msg.x11.event.xany.serial : 0;
}

bool ReportsChangeOf(const SDL_SysWMmsg& message, SDL_Window* window, const char* name) {
  if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != PropertyNotify) return false;
  const XPropertyEvent& changed = message.msg.x11.event.xproperty;
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) && changed.window == info.info.x11.window &&
         changed.atom == XInternAtom(info.info.x11.display, name, False);
}

bool DisplayConnectionLost() { return g_ConnectionLost.load(); }

// The display's end of the connection hangs up before the display library reads to its end (a
// server that died, a connection shut down): nothing it sent before may be handed out either.
bool LostBeforeHandOut(Display* display) {
  if (g_ConnectionLost.load()) return true;
  pollfd connection{ConnectionNumber(display), POLLRDHUP, 0};
  if (poll(&connection, 1, 0) <= 0 || (connection.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) == 0) {
    return false;
  }
  LoseConnection();
  return true;
}

std::optional<X11Visual> DefaultX11Visual() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  const int screen = DefaultScreen(display);
  const X11Visual visual{XVisualIDFromVisual(DefaultVisual(display, screen)), DefaultDepth(display, screen)};
  XCloseDisplay(display);
  return visual;
}

std::optional<Point> PointerOnDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (DisplayConnectionLost() || !X11InfoOf(window, info)) return std::nullopt;
  Display* display = info.info.x11.display;
  ::Window root = 0;
  ::Window child = 0;
  Point on_root;
  Point in_window;
  unsigned int buttons = 0;
  if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &on_root.x, &on_root.y, &in_window.x,
                    &in_window.y, &buttons) == False) {
    return std::nullopt;
  }
  return on_root;
}

void NoteDestroyedOutside(SDL_Window* window) {
  std::lock_guard guard(g_GoneLock);
  g_Gone.insert(window);
}

bool WasDestroyedOutside(SDL_Window* window) {
  std::lock_guard guard(g_GoneLock);
  return g_Gone.count(window) != 0;
}

bool GoneFromDisplay(SDL_Window* window) { return DisplayConnectionLost() || WasDestroyedOutside(window); }

bool NamesWindowGone(unsigned long x_window) {
  std::lock_guard guard(g_GoneLock);
  return std::any_of(g_XWindows.begin(), g_XWindows.end(),
                     [x_window](const auto& known) { return known.second == x_window && g_Gone.contains(known.first); });
}

bool AnyDestroyedOutside() {
  std::lock_guard guard(g_GoneLock);
  return !g_Gone.empty();
}

namespace {

struct DestructionLook {
  ::Window window = 0;
  bool told = false;
};

// Looks at each event waiting in the display library's queue and takes none.
Bool NoteTellsDestruction(Display* /*display*/, XEvent* event, XPointer look_at) {
  auto* look = reinterpret_cast<DestructionLook*>(look_at);
  if (event->type == DestroyNotify && event->xdestroywindow.window == look->window) look->told = true;
  return False;
}

}  // namespace

// What the display sent is read without waiting for more: its loss is known from here on, and a
// destruction it told of is found in the queue before SDL takes it.
bool GoneBeforeDrawing(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (GoneFromDisplay(window) || !X11InfoOf(window, info)) return GoneFromDisplay(window);
  Display* display = info.info.x11.display;
  XEventsQueued(display, QueuedAfterReading);
  DestructionLook look{info.info.x11.window, false};
  XEvent taken;
  if (!DisplayConnectionLost()) {
    XCheckIfEvent(display, &taken, &NoteTellsDestruction, reinterpret_cast<XPointer>(&look));
  }
  if (look.told) NoteDestroyedOutside(window);
  return GoneFromDisplay(window);
}

// The window's size is the question: one round trip, which a dying server never answers (its
// connection then closes), and which it refuses for a window destroyed before.
bool StandsOnDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (GoneFromDisplay(window)) return false;
  if (!X11InfoOf(window, info)) return true;
  ::Window root = 0;
  Point place;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &place.x, &place.y, &width, &height, &border,
                   &depth) == 0 &&
      !DisplayConnectionLost()) {
    NoteDestroyedOutside(window);
  }
  return !GoneFromDisplay(window);
}

void PlaceByClientArea(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return;
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  long supplied = 0;
  if (XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied) == 0) hints->flags = 0;
  hints->flags |= PWinGravity;
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
  XFree(hints);
  XFlush(info.info.x11.display);
}

bool AskClientSize(SDL_Window* window, int32_t width, int32_t height) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return false;
  XResizeWindow(info.info.x11.display, info.info.x11.window, static_cast<unsigned int>(width),
                static_cast<unsigned int>(height));
  XFlush(info.info.x11.display);
  return true;
}

namespace {

// The longest list of values read from a property: more than any window manager lists.
constexpr long kMostPropertyValues = 1024;

// The 32-bit values of the window's property of the given type; empty when it has none.
std::vector<long> ReadProperty(Display* display, ::Window window, const char* name, Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left_over = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, kMostPropertyValues, False, type,
                         &actual_type, &format, &count, &left_over, &data) == Success &&
      data != nullptr && actual_type == type && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

bool Lists(const std::vector<long>& atoms, Display* display, const char* name) {
  const auto atom = static_cast<long>(XInternAtom(display, name, False));
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// The widest frame taken as one: a larger value is not a frame's.
constexpr long kWidestFrame = 4096;

std::optional<FrameExtents> ReadFrameExtents(Display* display, ::Window window) {
  const std::vector<long> extents = ReadProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (extents.size() != 4) return std::nullopt;
  if (std::any_of(extents.begin(), extents.end(), [](long side) { return side < 0 || side > kWidestFrame; })) {
    return std::nullopt;
  }
  // Listed left, right, top, bottom.
  return FrameExtents{static_cast<int32_t>(extents[0]), static_cast<int32_t>(extents[2]),
                      static_cast<int32_t>(extents[1]), static_cast<int32_t>(extents[3])};
}

// How long a window manager that offers to tell of a frame ahead is waited for.
constexpr auto kFrameAnswerWait = std::chrono::milliseconds(250);
constexpr auto kFrameAnswerPoll = std::chrono::milliseconds(5);

// Asks the window manager for the frame it will give the window once it shows.
std::optional<FrameExtents> AskFrameExtents(Display* display, ::Window window) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  const auto given_up = std::chrono::steady_clock::now() + kFrameAnswerWait;
  while (std::chrono::steady_clock::now() < given_up) {
    if (const std::optional<FrameExtents> extents = ReadFrameExtents(display, window)) return extents;
    std::this_thread::sleep_for(kFrameAnswerPoll);
  }
  return std::nullopt;
}

}  // namespace

std::optional<WindowManagerStates> WindowManagerStatesOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info) || DisplayConnectionLost()) return std::nullopt;
  Display* display = info.info.x11.display;
  const std::vector<long> atoms = ReadProperty(display, info.info.x11.window, "_NET_WM_STATE", XA_ATOM);
  const auto has = [&](const char* name) { return Lists(atoms, display, name); };
  return WindowManagerStates{has("_NET_WM_STATE_FULLSCREEN"),
                             has("_NET_WM_STATE_MAXIMIZED_VERT") || has("_NET_WM_STATE_MAXIMIZED_HORZ"),
                             has("_NET_WM_STATE_HIDDEN")};
}

bool HeldByWindowManager(SDL_Window* window) {
  const std::optional<WindowManagerStates> states = WindowManagerStatesOf(window);
  return states && (states->full_screen || states->maximized);
}

std::optional<FrameExtents> FrameExtentsOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info) || DisplayConnectionLost()) return FrameExtents{};
  Display* display = info.info.x11.display;
  const ::Window root = DefaultRootWindow(display);
  if (ReadProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) return FrameExtents{};
  if (const std::optional<FrameExtents> extents = ReadFrameExtents(display, info.info.x11.window)) return extents;
  if (!Lists(ReadProperty(display, root, "_NET_SUPPORTED", XA_ATOM), display, "_NET_REQUEST_FRAME_EXTENTS")) {
    return std::nullopt;
  }
  return AskFrameExtents(display, info.info.x11.window);
}

}  // namespace plat
