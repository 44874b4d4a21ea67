// The display library's hand-out of the events it holds, in the program's own name: SDL reads every
// event of the display through it, one at a time, and dispatches each at once. Once the connection
// is lost, or hangs up before the library has read that far, nothing more is handed out, also to
// a read that is under way: the loss may be heard halfway through it, in the dispatch of one event
// or in the library's read, and each event after it would be dispatched with the lost display's
// empty answers. Every program holds this definition and exports it (CMakeLists.txt), as it does
// the size question (x11_size_question.cpp).
#include "platform/window/x11_display.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

using HandOut = decltype(&XCheckIfEvent);

HandOut LibraryHandOut() {
  static const auto hand_out = reinterpret_cast<HandOut>(dlsym(RTLD_NEXT, "XCheckIfEvent"));
  return hand_out;
}

Bool AnyEvent(Display* /*display*/, XEvent* /*event*/, XPointer /*arg*/) { return True; }

}  // namespace

extern "C" Bool XCheckIfEvent(Display* display, XEvent* event, Bool (*predicate)(Display*, XEvent*, XPointer),
                              XPointer arg) {
  const HandOut hand_out = LibraryHandOut();
  if (hand_out == nullptr || plat::LostBeforeHandOut(display)) return False;
  // The loss heard in the library's read, which drops what it holds, drops the event taken too.
  return hand_out(display, event, predicate, arg) == True && !plat::DisplayConnectionLost() ? True : False;
}

void plat::DropHeldEvents(Display* display) {
  const HandOut hand_out = LibraryHandOut();
  XEvent dropped;
  while (hand_out != nullptr && hand_out(display, &dropped, &AnyEvent, nullptr) == True) {
  }
}
