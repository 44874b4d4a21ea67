#include "platform/window/x11_window_map.h"

#include "platform/window/x11_display.h"
#include "platform/window/x11_window_info.h"

namespace plat {

bool AskToMap(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return false;
  if (DisplayConnectionLost()) return true;
  XMapRaised(info.info.x11.display, info.info.x11.window);
  XFlush(info.info.x11.display);
  return true;
}

}  // namespace plat
