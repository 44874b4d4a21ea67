// The display library's question of an atom's name, answered in the program's own name: one the
// display leaves unanswered because its connection is lost gives an empty name, where the library
// gives none. SDL asks it in the dispatch of a property's change on the root window and reads the
// answer without looking: a display lost halfway through that dispatch would fault the read of the
// window messages. Every program holds this definition and exports it (CMakeLists.txt), as it does
// the size question (x11_size_question.cpp).
#include "platform/window/x11_display.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>

extern "C" char* XGetAtomName(Display* display, Atom atom) {
  static const auto ask = reinterpret_cast<decltype(&XGetAtomName)>(dlsym(RTLD_NEXT, "XGetAtomName"));
  char* answered = ask != nullptr ? ask(display, atom) : nullptr;
  // The caller frees the name with the library's XFree, which is free.
  if (answered == nullptr && plat::DisplayConnectionLost()) return static_cast<char*>(std::calloc(1, 1));
  return answered;
}
