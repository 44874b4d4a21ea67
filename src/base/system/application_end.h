// The application's end as the engine below the shell sees it: when it began, and which refusals
// were logged since. What a running script may still do after it is StopCheckPacer's rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ApplicationEnd {
 public:
  // The application begins to end (the quit, the window's close): the first call keeps the
  // moment on the coarse clock, later ones keep the first. Safe from any thread.
  static void Note();
  // A new application, or its object gone: no end, nothing logged.
  static void Forget();
  static std::optional<std::uint32_t> NotedAt();
  static bool Noted() { return NotedAt().has_value(); }
  // Logs what a box, dialog or wait refused since the end would have said, once per distinct text:
  // a script that asks the same again does not grow the log, another refusal is still told.
  static void LogRefusal(const std::string& refusal);
};
