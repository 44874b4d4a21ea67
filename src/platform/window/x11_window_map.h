// A window shown without waiting on the display. SDL's own show waits for the window's map and
// nothing else: a window manager still starting passes over a window asked to show meanwhile, and
// another client may destroy the window before it maps, and the wait then never ends (nor does
// anything else on its thread, the end requests' service among it). Here the map is asked for and
// left to come, as SDL's shown event, to whoever waits for it with a bound of its own.
#pragma once

#include <SDL.h>

namespace plat {

// Asks the display to map the window, raised; false where the window is not on X (SDL's show
// serves there).
bool AskToMap(SDL_Window* window);

}  // namespace plat
