// The display library's question of a window's size, answered in the program's own name: one the
// display leaves unanswered because its connection is lost gives no size, where the library would
// leave the caller's variables as they were. The GL library's software driver asks it before each
// frame it draws into a window, and a display lost just before that frame would otherwise hand the
// driver whatever its variables held: at times a size for which it clears a gigabyte for seconds,
// past the bound of an ordered end. So does a question about a window of the engine's that the
// display refused as gone (another client destroyed it since the program last looked): the
// refusal marks it gone before the question returns. Any other question refused is answered as
// the library answers it. Every program holds this definition and exports it (CMakeLists.txt):
// the libraries loaded at run time take it before the display library's.
#include "platform/window/x11_display.h"

// Last: the X library's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <dlfcn.h>

extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned int* width,
                               unsigned int* height, unsigned int* border, unsigned int* depth) {
  static const auto ask = reinterpret_cast<decltype(&XGetGeometry)>(dlsym(RTLD_NEXT, "XGetGeometry"));
  const Status answered = ask != nullptr ? ask(display, drawable, root, x, y, width, height, border, depth) : 0;
  if (answered == 0 &&
      (ask == nullptr || plat::DisplayConnectionLost() || plat::NamesWindowGone(drawable))) {
    *root = 0;
    *x = *y = 0;
    *width = *height = *border = *depth = 0;
  }
  return answered;
}
