// Requests from outside to end the program (SIGTERM, SIGINT, SIGHUP) end it as a log-off ends a
// session: the window thread's queue takes the request at its next read, tells the application,
// and passes the end-of-session messages to every window before the quit. Requests that come
// together (a log-off sends SIGTERM and SIGHUP at once) end it once.
//
// No handler runs for them: they are blocked in every thread and wait, pending, until the window
// thread reads them. A handler would run on whichever thread the system picks, a library's
// included, and under the thread sanitizer only once that thread's call returns: on a thread
// blocked in a call that the signal does not end, never.
#pragma once


#include <functional>

namespace plat {

// Blocks SIGTERM, SIGINT and SIGHUP (unless the program was started with hang-ups ignored) in
// the calling thread, which every thread it starts from then on inherits: call it before any
// thread starts. A process forked from then on (by a library) has them unblocked. A write to a
// reader that has gone (SIGPIPE) fails instead of ending the program.
void CatchEndRequests();
// True once for the requests that came since the last call. On the window thread, which alone
// takes them.
bool TakeEndRequest();
// Readable while a request waits to be taken, for the window thread's wait; -1 before
// CatchEndRequests.
int EndRequestEvent();
// Whether a request waits to be taken (from any thread; it stays there).
bool EndRequestWaits();
// The application learns of the end of the session through `listener`, before any window is
// asked: also when no window is left to ask. Replaces the listener set before.
void SetSessionEndListener(std::function<void()> listener);
// Calls the listener, if one is set.
void TellSessionEnd();

}  // namespace plat
