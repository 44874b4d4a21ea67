// Another client of the X display that DISPLAY names, acting on a window of the program's as a
// window manager or a tool may: asking it to close (its close box), destroying it, killing the
// connection that made it (xkill), holding it maximized and letting it go (its maximize box
// pressed and released, as a window manager tells the window by the states it keeps on it), or
// giving it the keyboard, as a window manager does with the window it activates.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace test_support {

enum class ClientAct { kAskToClose, kDestroyWindow, kKillClient, kMaximize, kUnmaximize, kFocus };

// On the window titled `title`, once it shows (within ten seconds); false when none shows.
bool ActFromOutside(const std::string& title, ClientAct act);
// Asks the window of the display to close, as a window manager's close box does.
void AskToClose(_XDisplay* display, unsigned long window);
// A window's place in the display's tree: its root, its parent and its children, lowest first.
struct WindowTree {
  unsigned long root = 0;
  unsigned long parent = 0;
  std::vector<unsigned long> children;
};
// The tree around the window of the display; none once the window is gone.
std::optional<WindowTree> TreeAround(_XDisplay* display, unsigned long window);
// Whether a window titled `title` shows on the display (with `mapped`, only once it has mapped).
bool WindowTitledShows(const std::string& title, bool mapped = false);
// The pixels of the window titled `title` as the display holds them; empty when none shows.
std::string WindowPixels(const std::string& title);

// While it lives, a client of the display that takes the window manager's place and maps none of
// the windows asked to show, as a window manager that is still starting passes over them.
class WindowManagerThatMapsNothing {
 public:
  WindowManagerThatMapsNothing();
  // Waits for the next window asked to show (two minutes at most), and destroys it when `destroy`
  // says so; false when none is asked.
  bool TakeNextAskedToShow(bool destroy);

 private:
  std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> display_;
};

}  // namespace test_support
