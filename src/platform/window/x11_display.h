// What the X display says beyond SDL's events: a window destroyed by another client (a window
// manager's kill), requests the display refused, and the loss of the connection. None of them
// may end the program out of order: the engine hears of them as window messages. And what the
// windows ask of the display beyond SDL: to be placed by their client area, and their size; and
// what the window manager says of them: the states it holds them in and the frame it gives them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/system/geometry.h"
#include "platform/window/title_bar_place.h"

// The display library's connection.
struct _XDisplay;

namespace plat {

// Takes over the display's error reports once SDL's video runs on X (elsewhere nothing happens),
// before any window: a display lost while a start-up box or notice shows ends the program with
// status 1, and nothing closes the display on the way out.
void WatchX11Errors();
// Keeps the program running once the display a window of SDL's runs on is lost, so that it ends
// in order through its windows' destruction (elsewhere nothing happens); lets the display's own
// window events through to the message queue, and starts watching the root window's size: SDL
// tells of displays added or removed, not of a change of the desktop's mode. Knows the window's
// X window (KnowX11Window).
void WatchX11Display(SDL_Window* window);
// From here on a request the display refuses as naming a missing window or drawable, when it
// names the window's X window, marks the window gone (GoneFromDisplay). Told again once SDL has
// made the window anew (a renderer may); forgotten before the program destroys it. On the window
// thread.
void KnowX11Window(SDL_Window* window);
void ForgetX11Window(SDL_Window* window);
// The desktop's size (x wide, y high) when the root window has taken another size since the last
// call; nothing otherwise. On the window thread.
std::optional<Point> ReadDesktopResize();
// True when the display event reports that the window was destroyed.
bool ReportsDestructionOf(const SDL_SysWMmsg& message, SDL_Window* window);
// True when the display event reports a new value of the window's property `name`, or its
// removal: the frame the window manager gives the window (_NET_FRAME_EXTENTS, which FrameExtentsOf
// reads), or the states it holds it in (_NET_WM_STATE, which a window manager may remove once it
// holds the window in none).
bool ReportsChangeOf(const SDL_SysWMmsg& message, SDL_Window* window, const char* name);
// The number the display gives the next request of the program's: a display event carries the
// number of the last request it had served when it was sent (SerialOf), so an event numbered
// from here on came after the requests made from here on reached the display. 0 where the
// window is not on X.
unsigned long NextRequestOf(SDL_Window* window);
unsigned long SerialOf(const SDL_SysWMmsg& message);
// True once the connection to the display is lost: nothing may be asked of it any more.
bool DisplayConnectionLost();
// Asked before the display library hands out an event it holds (x11_event_hand_out.cpp, through
// which SDL reads every event of the display): true once the connection is lost, heard here by
// its hang-up where the library has not read that far yet. What the library holds then stays
// there: SDL dispatches each event it is handed, asking the display about most of them, and reads
// the empty answers of a lost display without looking (a property's name, say).
bool LostBeforeHandOut(_XDisplay* display);
// A window that another client destroyed is not destroyed again (the display would refuse it,
// and parts of the display library end the program on a refusal); what SDL keeps of it, and
// SDL's video itself, go with the process.
void NoteDestroyedOutside(SDL_Window* window);
bool WasDestroyedOutside(SDL_Window* window);
bool AnyDestroyedOutside();
// Whether nothing more may be asked of the display about the window, as far as the program has
// heard: the display is lost, or another client destroyed the window (the display told so, or
// refused a request naming it).
bool GoneFromDisplay(SDL_Window* window);
// Whether the X window is that of a window of the engine's that is gone from the display. Any
// thread.
bool NamesWindowGone(unsigned long x_window);
// GoneFromDisplay's answer once what the display has sent is read, without waiting for it: a
// display lost since, or a destruction it told of that SDL has not read yet, counts. Cheap enough
// to ask before each frame drawn into the window (a driver drawing into a window that is gone may
// fault, or clear memory of a size it could not read for seconds). On the window thread.
bool GoneBeforeDrawing(SDL_Window* window);
// Whether the window is still on the display, as the display answers now (true where the window
// is not on X), in one round trip: another client may have destroyed it since its events were
// read, and a display whose server died is heard lost here. Asked before each request that SDL
// waits on until the window answers (its hiding, its frame changed while it shows), which a
// window gone never does, and before a renderer is made for it: a driver that meets a lost
// display halfway through making one may fault. A window the display says is gone is marked so.
// On the window thread.
bool StandsOnDisplay(SDL_Window* window);

// The visual of the default screen of the display that DISPLAY names, and its bits a pixel;
// nothing where there is no such display.
struct X11Visual {
  unsigned long id = 0;
  int32_t depth = 0;
};
std::optional<X11Visual> DefaultX11Visual();

// Where the pointer is on the desktop now, as the display the window is on says; nothing where the
// window is not on X, or the display is lost. Any thread.
std::optional<Point> PointerOnDisplay(SDL_Window* window);

// The window's place is that of its client area from here on: the window manager puts the
// client area where the window is asked to be, whatever frame it draws around it (and whenever
// it learns of that frame). Told before the window shows: window managers read it as they take
// the window on. Elsewhere than on X nothing happens.
void PlaceByClientArea(SDL_Window* window);
// Asks the display to give the window the client size `width` x `height`. SDL hears the display's
// answer as it comes, and only then takes the new size: a window manager that keeps the window at
// its own size leaves SDL with the true one. False where the window is not on X.
bool AskClientSize(SDL_Window* window, int32_t width, int32_t height);
// Whether the window manager holds the window full screen or maximized in either direction, by
// the states it keeps on the window: SDL's flags tell of neither its own full screen nor a
// maximize in one direction. False where the window is not on X.
bool HeldByWindowManager(SDL_Window* window);
// The states the window manager holds the window in, as it keeps them on the window now; nothing
// where the window is not on X.
struct WindowManagerStates {
  bool full_screen = false;
  bool maximized = false;  // in either direction
  bool hidden = false;     // minimized
};
std::optional<WindowManagerStates> WindowManagerStatesOf(SDL_Window* window);
// The frame the window manager puts around the window: the one it has, or, before the window
// shows, the one the window manager expects to give it. No frame where no window manager runs,
// nor where the window is not on X; nothing where the window manager does not tell.
std::optional<FrameExtents> FrameExtentsOf(SDL_Window* window);

}  // namespace plat
