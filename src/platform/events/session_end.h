// Requests from outside to end the program (SIGTERM, SIGINT, SIGHUP) end it as a log-off ends a
// session: the window thread's queue takes the request at its next read, tells the application,
// and passes the end-of-session messages to every window before the quit. Requests that come
// together (a log-off sends SIGTERM and SIGHUP at once) end it once.
#pragma once

#include <functional>

namespace plat {

// Installs the handlers of SIGTERM, SIGINT and SIGHUP (unless the program was started with
// hang-ups ignored); they only note the request. A write to a reader that has gone (SIGPIPE)
// fails instead of ending the program.
void CatchEndRequests();
// True once for the requests noted since the last call.
bool TakeEndRequest();

// The application learns of the end of the session through `listener`, before any window is
// asked: also when no window is left to ask. Replaces the listener set before.
void SetSessionEndListener(std::function<void()> listener);
// Calls the listener, if one is set.
void TellSessionEnd();

}  // namespace plat
