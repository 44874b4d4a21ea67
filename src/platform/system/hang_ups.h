// Hang-ups (SIGHUP) the program was started to ignore, as nohup starts it: it never ignores them
// itself, so they stay ignored, in it and in the programs it starts.
#pragma once

#include <signal.h>

namespace plat {

inline bool HangUpsIgnored() {
  struct sigaction hang_up {};
  return sigaction(SIGHUP, nullptr, &hang_up) == 0 && hang_up.sa_handler == SIG_IGN;
}

}  // namespace plat
