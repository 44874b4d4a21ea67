// A driver that meets the display lost halfway through a call (making a renderer: its GL context
// asks the display many questions) may fault on an answer it could not read, before the display
// library has heard of the loss, and no question asked before the call closes that gap. While such
// a call runs, a fault on the thread that makes it, with the display's connection closed, ends the
// program as a loss heard at that point ends it (status 1), and nothing returns into the driver;
// any other fault (another thread's, or one with the display standing) goes where it went before
// the watch: to the handler installed then, or to the default action.
#pragma once

#include <SDL.h>

namespace plat {

class DriverFaultOnLoss {
 public:
  // Watches the faults from here on when the window is on X; the action before it comes back at
  // the end. On the window thread; a watch made while another lives watches nothing more (the
  // first one holds until it ends).
  explicit DriverFaultOnLoss(SDL_Window* window);
  ~DriverFaultOnLoss();
  DriverFaultOnLoss(const DriverFaultOnLoss&) = delete;
  DriverFaultOnLoss& operator=(const DriverFaultOnLoss&) = delete;

 private:
  bool watching_ = false;
};

}  // namespace plat
