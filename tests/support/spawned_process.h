// A program started in a process of its own for the life of an object, both its output streams
// in a log file: asked to end (SIGTERM) when the object ends, and killed when it has not ended a
// minute later.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace test_support {

class SpawnedProcess {
 public:
  // Starts `arguments[0]` (looked up in PATH) with the test's environment, `variables`
  // ("NAME=value") in place of or beside its own. Descriptors without close-on-exec are inherited.
  SpawnedProcess(const std::vector<std::string>& arguments, const std::string& log,
                 const std::vector<std::string>& variables = {});
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The error number of a start that failed; 0 once started.
  int Error() const { return error_; }
  // Its exit status when it ended by itself within `seconds`; none otherwise.
  std::optional<int> EndedWithin(int seconds);
  // Ends it at once (SIGKILL), as a crash ends a program.
  void Kill();

 private:
  pid_t pid_ = -1;
  int error_ = 0;
};

// Starts in `server` an X server of the caller's own, Xvfb with one screen of `screen` ("WxHxD"), on
// a display it picks free: the display's name, empty when it did not start.
std::string StartXvfb(std::optional<SpawnedProcess>& server, const std::string& screen, const std::string& log);

// The thread sanitizer's options (TSAN_OPTIONS) for a program whose display is lost, such a server
// killed: those that scripts/run-thread-tests.sh names for it, else the test's own.
const char* DisplayLostSanitizerOptions();

}  // namespace test_support
