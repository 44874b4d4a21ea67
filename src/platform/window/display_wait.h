// The window thread's wait for what the display sends. Once a window of the engine's runs on X
// (WaitOnConnection), another thread wakes that wait with a word of the program's own, never one
// to the display: SDL sends its wake-up through a second connection of its own, whose loss, with
// the display's, would end the program on the waking thread, out of order. Elsewhere SDL's own
// wait and wake-up serve.
#pragma once

#include <cstdint>

namespace plat {

// The display connection the window thread waits on from here on.
void WaitOnConnection(int connection);
// Until the display sends something, WakeDisplayWait is called, a request to end the program
// comes (session_end.h) or `timeout_ms` passes; false when the time ran out. On the window thread.
bool WaitForDisplay(uint32_t timeout_ms);
// Wakes the window thread's wait; false where SDL's wait serves (an event pushed to SDL wakes
// it). Any thread.
bool WakeDisplayWait();

}  // namespace plat
