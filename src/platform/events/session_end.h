// Requests from outside to end the program (SIGTERM, SIGINT) end it as a log-off ends a
// session: the window thread's queue takes the request at its next read, tells the application,
// and passes the end-of-session messages to every window before the quit.
#pragma once

#include <functional>

namespace plat {

// Installs the handlers of SIGTERM and SIGINT; they only note the request.
void CatchEndRequests();
// True once for each noted request.
bool TakeEndRequest();

// The application learns of the end of the session through `listener`, before any window is
// asked: also when no window is left to ask. Replaces the listener set before.
void SetSessionEndListener(std::function<void()> listener);
// Calls the listener, if one is set.
void TellSessionEnd();

}  // namespace plat
