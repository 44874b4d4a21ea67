// Windows shown without waiting on the display. SDL's own show waits for the window's map and
// nothing else: a window manager still starting passes over a window asked to show meanwhile, a
// hung one never maps it, and another client may destroy the window before it maps; the wait
// then never ends (nor does anything else on its thread, the end requests' service among it).
// Here the map is asked for and left to come, as SDL's shown event, at the reads of the window
// messages, which ask again while it has not come. Whoever needs the window mapped waits for it
// with a bound of its own; the game's main window may wait for ever, and the game goes on.
#pragma once

#include <SDL.h>

namespace plat {

// Asks the display to map the window, raised, and follows the map from here on (SDL's show where
// the window is not on X, which does not wait there). On the window thread.
void AskToShow(SDL_Window* window);
// Whether the window was asked to show and has not mapped yet (SDL has not heard of its map).
bool AwaitsMap(SDL_Window* window);
// At each read of the window messages, once SDL has read the display's events: a window asked to
// show that has mapped takes the keyboard where no window manager runs, as SDL's own show gives it
// there (a window manager gives it itself); one still unmapped is asked again, at most every quarter of a second; one gone is
// followed no more.
void FollowAskedMaps();
// The window is to stay hidden: a map asked for and not yet come is withdrawn.
void StopAskingToShow(SDL_Window* window);
// Asks the window manager to hold the window maximized in neither direction; false where the
// window is not on X. SDL's own restore shows the window as well, and waits for that map.
bool AskNotMaximized(SDL_Window* window);

}  // namespace plat
