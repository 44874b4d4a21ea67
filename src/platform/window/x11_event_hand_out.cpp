// The display library's hand-out of the events it holds, and its wait for one, in the program's own
// name. SDL reads every event of the display through the hand-out, one at a time, and dispatches
// each at once: once the connection is lost, or hangs up before the library has read that far,
// nothing more is handed out, also to a read that is under way (the loss may be heard halfway
// through it, in the dispatch of one event or in the library's read, and each event after it would
// be dispatched with the lost display's empty answers). SDL waits for a window's map or unmap as it
// shows or hides the window, a renderer's making among them: the library's own wait never ends
// once the connection is lost (it reads nothing more and looks again, for ever); this one ends
// then, with an empty event. Every program holds these definitions and exports them
// (CMakeLists.txt), as it does the size question (x11_size_question.cpp).
#include "platform/window/x11_display.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

extern "C" Bool XCheckIfEvent(Display* display, XEvent* event, Bool (*predicate)(Display*, XEvent*, XPointer),
                              XPointer arg) {
  static const auto hand_out = reinterpret_cast<decltype(&XCheckIfEvent)>(dlsym(RTLD_NEXT, "XCheckIfEvent"));
  if (hand_out == nullptr || plat::LostBeforeHandOut(display)) return False;
  // The loss heard in the library's read leaves the event taken undispatched too.
  return hand_out(display, event, predicate, arg) == True && !plat::DisplayConnectionLost() ? True : False;
}

extern "C" int XIfEvent(Display* display, XEvent* event, Bool (*predicate)(Display*, XEvent*, XPointer),
                        XPointer arg) {
  // Other threads may read the display's events into the library's queue meanwhile: a look now and
  // then takes what they read.
  constexpr int kLookAgainMs = 10;
  while (XCheckIfEvent(display, event, predicate, arg) == False) {
    if (plat::DisplayConnectionLost()) {
      *event = XEvent{};
      return 0;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, kLookAgainMs);
  }
  return 0;
}
