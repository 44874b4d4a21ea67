// The application's end as the engine below the shell sees it: whether it began, how long the
// script run has gone on since, and which refusals were logged since. What a running script may
// still do after it is StopCheckPacer's rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ApplicationEnd {
 public:
  // The script run's time since it ran first after the end (its first unit of work, or its first
  // stop check), which starts both counts.
  struct RunOn {
    // The game thread's own processor time and its waits for the answers to its own requests
    // (ScriptRequestWaited): what a slow disk, a stop or a busy machine held it does not count.
    std::uint32_t own_milliseconds;
    std::uint32_t wall_milliseconds;
  };

  // The application begins to end (the quit, the window's close); a script that runs looks at the
  // clock at its next unit of work. Safe from any thread.
  static void Note();
  // A new application, or its object gone: no end, nothing logged.
  static void Forget();
  static bool Noted();
  // Empty while no end is noted. Asked on the thread that runs the scripts, whose time it counts.
  static std::optional<RunOn> ScriptRunOn();
  // The game thread waited `milliseconds` for the window's thread to answer a request of the
  // script's (a box, a dialog): not work of its own, but its own run all the same.
  static void ScriptRequestWaited(std::uint32_t milliseconds);
  // Logs what a box, dialog or wait refused since the end would have said, once per distinct text:
  // a script that asks the same again does not grow the log, another refusal is still told.
  static void LogRefusal(const std::string& refusal);
};
