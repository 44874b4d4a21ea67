/*
 * Gives the window layer its view of the displays: a backend answers for the list of displays and
 * their modes, the renderer's name, and entering, leaving and finding full screen. The SDL backend
 * serves unless a ScopedDisplayBackend has put another in its place; scopes nest, and each one
 * restores the backend that was current before it when it ends.
 */
#include "platform/window/display_backend.h"

#include <SDL.h>

#include <string>

#include "platform/system/diagnostic_log.h"
#include "platform/window/native_window.h"
#include "platform/window/x11_display.h"

namespace plat {
namespace {

// Depth comes from the bytes per pixel, so a 4-byte format reports 32 even where only 24 bits
// carry colour.
int32_t DepthOf(uint32_t sdl_format) { return static_cast<int32_t>(SDL_BYTESPERPIXEL(sdl_format)) * 8; }

// SDL's position and size become edges, with right and bottom exclusive: {10, 20, 100, 50} gives
// {10, 20, 110, 70}.
Rect RectOf(const SDL_Rect& rect) { return Rect{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}; }

class SdlDisplayBackend : public DisplayBackend {
 public:
  bool Available() override { return InitVideo(); }

  std::vector<DisplayOutput> Displays() override {
    std::vector<DisplayOutput> displays;
    if (!InitVideo()) return displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
      DisplayOutput display;
      const char* name = SDL_GetDisplayName(index);
      display.name = name != nullptr ? name : "";
      SDL_Rect bounds{};
      // A display whose bounds cannot be read is left out, so positions in the returned list need
      // not match SDL's display indices.
      if (SDL_GetDisplayBounds(index, &bounds) != 0) continue;
      display.bounds = RectOf(bounds);
      SDL_Rect usable = bounds;
      // Without a usable area, the whole display counts as usable.
      if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = bounds;
      display.usable = RectOf(usable);
      SDL_DisplayMode desktop{};
      // When the desktop mode cannot be read, depth and refresh rate keep their defaults.
      if (SDL_GetDesktopDisplayMode(index, &desktop) == 0) {
        display.bits_per_pixel = DepthOf(desktop.format);
        display.refresh_rate = desktop.refresh_rate;
      }
      const int modes = SDL_GetNumDisplayModes(index);
      for (int mode_index = 0; mode_index < modes; ++mode_index) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(index, mode_index, &mode) != 0) continue;
        display.modes.push_back(DisplayModeDesc{mode.w, mode.h, DepthOf(mode.format), mode.refresh_rate});
      }
      displays.push_back(std::move(display));
    }
    return displays;
  }

  std::string RendererName() override {
    // The first driver is the one an accelerated renderer is tried with first.
    SDL_RendererInfo info;
    if (SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0 && info.name != nullptr) {
      return info.name;
    }
    return "software";
  }

  bool EnterFullScreen(WindowId window, int32_t display) override {
    SDL_Window* sdl_window = SDL_GetWindowFromID(window);
    if (sdl_window == nullptr || GoneFromDisplay(sdl_window)) return false;
    // Already full screen on the desktop: nothing is moved and the call succeeds.
    if ((SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return true;
    // The window takes the display's place and size itself first: full screen is a request to
    // the window manager, and a desktop without one would leave the window as it was.
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
      SDL_SetWindowPosition(sdl_window, bounds.x, bounds.y);
      SDL_SetWindowSize(sdl_window, bounds.w, bounds.h);
    }
    NoteFullScreenAsked(window);
    if (SDL_SetWindowFullscreen(sdl_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      LogDiagnostic(std::string("video: cannot go full screen: ") + SDL_GetError());
      return false;
    }
    return true;
  }

  void LeaveFullScreen(WindowId window) override {
    SDL_Window* sdl_window = SDL_GetWindowFromID(window);
    if (sdl_window != nullptr && !GoneFromDisplay(sdl_window)) SDL_SetWindowFullscreen(sdl_window, 0);
  }

  // The FULLSCREEN bit is also part of FULLSCREEN_DESKTOP, so both kinds count; -1 for an unknown
  // window or one that is not full screen.
  int32_t CoveredDisplay(WindowId window) override {
    SDL_Window* sdl_window = SDL_GetWindowFromID(window);
    if (sdl_window == nullptr || (SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN) == 0) return -1;
    return SDL_GetWindowDisplayIndex(sdl_window);
  }
};

// Made on first use and kept for the rest of the program.
SdlDisplayBackend& SdlBackend() {
  static SdlDisplayBackend backend;
  return backend;
}

// A reference to the pointer, so that scopes can set and restore it; null means the SDL backend
// serves.
DisplayBackend*& Current() {
  static DisplayBackend* current = nullptr;
  return current;
}

}  // namespace

DisplayBackend& CurrentDisplayBackend() {
  DisplayBackend* current = Current();
  return current != nullptr ? *current : SdlBackend();
}

// The backend current before, possibly null, is kept and put back by the destructor.
ScopedDisplayBackend::ScopedDisplayBackend(DisplayBackend& backend) : previous_(Current()) { Current() = &backend; }

ScopedDisplayBackend::~ScopedDisplayBackend() { Current() = previous_; }

}  // namespace plat
