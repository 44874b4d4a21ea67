// The display library's question of the keyboard's modifier map, answered in the program's own
// name: one the display leaves unanswered because its connection is lost gives an empty map, where
// the library gives none. SDL asks it whenever it reads the keyboard's state anew, as a window of
// the program's takes the keyboard (a restored one among them), and reads the answer without
// looking: a display lost between SDL's questions would fault the read of the window messages.
// Every program holds this definition and exports it (CMakeLists.txt), as it does the size
// question (x11_size_question.cpp).
#include "platform/window/x11_display.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <dlfcn.h>

extern "C" XModifierKeymap* XGetModifierMapping(Display* display) {
  static const auto ask = reinterpret_cast<decltype(&XGetModifierMapping)>(dlsym(RTLD_NEXT, "XGetModifierMapping"));
  XModifierKeymap* answered = ask != nullptr ? ask(display) : nullptr;
  if (answered == nullptr && plat::DisplayConnectionLost()) return XNewModifiermap(0);
  return answered;
}
