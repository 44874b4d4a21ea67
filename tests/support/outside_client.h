// Another client of the X display that DISPLAY names, acting on a window of the program's as a
// tool or a window manager may: destroying it, or killing the connection that made it (xkill).
#pragma once

#include <SDL.h>

#include <string>

namespace test_support {

enum class ClientEnd { kDestroyWindow, kKillClient };

// False when the display or the window cannot be reached.
bool EndFromOutside(SDL_Window* window, ClientEnd end);
// The window titled `title`, once it shows (within ten seconds); false when none shows.
bool EndFromOutside(const std::string& title, ClientEnd end);
// Whether a window titled `title` shows on the display.
bool WindowTitledShows(const std::string& title);

}  // namespace test_support
