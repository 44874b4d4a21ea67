// The open dialogs as the window reaches them: the message queue gives them the input of their
// windows first and the presenter draws them over a window's picture. The dialog host lives in
// the room above (platform/dialogs), so it installs itself here as it opens its first dialog;
// until then no dialog is open, and the calls take no event, draw nothing and find none open.
#pragma once

#include <SDL.h>

#include "platform/events/window_messages.h"

namespace plat {

class DialogOverlay {
 public:
  // Takes an input event addressed to a window with an open dialog, or the display's report of
  // the destruction of a dialog's own window; false leaves it to the window.
  virtual bool TakeEvent(const SDL_Event& event) = 0;
  // Draws the window's open dialogs over what its renderer holds.
  virtual void DrawOver(WindowId window, SDL_Renderer* renderer) = 0;
  virtual bool IsOpen(WindowId window) const = 0;

 protected:
  ~DialogOverlay() = default;
};

// Makes `overlay` the one the window reaches for the rest of the program.
void InstallDialogOverlay(DialogOverlay& overlay);

namespace dialog_overlay {
bool TakeEvent(const SDL_Event& event);
void DrawOver(WindowId window, SDL_Renderer* renderer);
bool IsOpen(WindowId window);
}  // namespace dialog_overlay

}  // namespace plat
