// What engine code below the application shell may ask of the application object. The
// application installs each hook (the priority hooks in its set-up, the others when it is made)
// and clears them when it goes; a hook is null while no application runs, as in most tests.
#pragma once

#include <cstdint>
#include <functional>

// The nested priority hooks of heavy work, as the effects, sprites and widgets call them.
extern int (*g_LowerPriorityHook)();
extern int (*g_RestorePriorityHook)();
// True while the user's settings switch the priority hooks off: effects made by name then never
// ask for them, and layer filters are attached without them.
extern bool (*g_PriorityControlOffHook)();
// Ends every pending no-wait level and high-resolution timer suspension: the frame modes that
// the scripts of a finished run left switched on.
extern void (*g_EndScriptFrameModesHook)();
// Asked by a script run that has made kTransfersPerStopCheck control transfers (jumps, calls,
// returns) since it started or was last asked, or that has run for StopCheckPacer's
// kMillisecondsPerAsk since then, so that a script that never yields cannot hold the game: true
// asks for the run's end (the window was closed or the application is ending; StopCheckPacer says
// when a script run ends for it). On the window's thread the application reads the window's
// messages here, as nothing else does while the script runs.
extern bool (*g_ScriptStopCheckHook)();
// A built-in call that must wait never sleeps on its own: it waits through one of the two hooks
// below, which read the window and answer the end. One that waits for the player or for the game's
// own time (an in-game box, the scenario's waits for a click or a timed pass) runs whole frames
// through g_FrameProcedureHook, each with its frame wait (the sleep to the next frame's time), so
// the game goes on drawing meanwhile. One that waits for something outside the game (a program the
// script started) runs no frame and uses g_OutsideWaitHook, a slice at a time.
//
// The application's current frame procedure, for the waits that keep the frames going while
// they hold the game thread inside a built-in call (the in-game message box): 0 tells them to
// stop waiting (the game ends or returns to the title). Null while no application runs.
extern int (*g_FrameProcedureHook)();
// A built-in call's wait for something outside the game (a program the script started):
// `over_within` waits at most the milliseconds it is given and answers whether the wait is over.
// The application lets the game go meanwhile, as a frame's sleep does on the game thread, and
// serves the window between two of them on the window's thread, as the stop check does: false,
// at once, once the game ends. Null while no application runs: the caller waits on its own.
extern bool (*g_OutsideWaitHook)(const std::function<bool(std::uint32_t)>& over_within);
