#include "platform/window/x11_window_map.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/window/x11_display.h"
#include "platform/window/x11_window_info.h"

namespace plat {
namespace {

// A window manager that is still starting passes over a window asked to show meanwhile: the
// window asks again this often until it maps.
constexpr uint32_t kMapAskedAgainMs = 250;

// The windows asked to show and not mapped yet, by SDL's number (never given to another window),
// with the time they were last asked.
std::mutex g_AskedLock;
std::map<Uint32, uint32_t> g_Asked;

void MapRaised(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info) || DisplayConnectionLost()) return;
  XMapRaised(info.info.x11.display, info.info.x11.window);
  XFlush(info.info.x11.display);
}

// Whether a window manager runs on the window's display: only a window manager takes the maps of
// the root window's children to itself.
bool WindowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info) || DisplayConnectionLost()) return false;
  XWindowAttributes root;
  return XGetWindowAttributes(info.info.x11.display, DefaultRootWindow(info.info.x11.display), &root) != 0 &&
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}

}  // namespace

void AskToShow(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) {
    SDL_ShowWindow(window);
    return;
  }
  {
    std::lock_guard guard(g_AskedLock);
    g_Asked[SDL_GetWindowID(window)] = SDL_GetTicks();
  }
  MapRaised(window);
}

bool AwaitsMap(SDL_Window* window) {
  std::lock_guard guard(g_AskedLock);
  return g_Asked.contains(SDL_GetWindowID(window));
}

void FollowAskedMaps() {
  std::lock_guard guard(g_AskedLock);
  const uint32_t now = SDL_GetTicks();
  for (auto asked = g_Asked.begin(); asked != g_Asked.end();) {
    SDL_Window* window = SDL_GetWindowFromID(asked->first);
    if (window == nullptr || GoneFromDisplay(window)) {
      asked = g_Asked.erase(asked);
      continue;
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) {
      asked = g_Asked.erase(asked);
      // A window manager gives the keyboard as it sees fit: a window that maps late must not take
      // it from where the player went meanwhile.
      if (!WindowManagerRuns(window)) SDL_SetWindowInputFocus(window);
      continue;
    }
    if (now - asked->second >= kMapAskedAgainMs) {
      asked->second = now;
      MapRaised(window);
    }
    ++asked;
  }
}

void StopAskingToShow(SDL_Window* window) {
  {
    std::lock_guard guard(g_AskedLock);
    if (g_Asked.erase(SDL_GetWindowID(window)) == 0) return;
  }
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info) || GoneFromDisplay(window)) return;
  XWithdrawWindow(info.info.x11.display, info.info.x11.window, DefaultScreen(info.info.x11.display));
  XFlush(info.info.x11.display);
}

bool AskNotMaximized(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return false;
  if (DisplayConnectionLost()) return true;
  Display* display = info.info.x11.display;
  constexpr long kRemove = 0;
  constexpr long kFromAnApplication = 1;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = info.info.x11.window;
  request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = kRemove;
  request.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  request.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  request.xclient.data.l[3] = kFromAnApplication;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  return true;
}

}  // namespace plat
