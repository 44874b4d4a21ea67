/*
 * Starts programs with posix_spawnp and follows them by pid until they are reaped. EndedWithin and
 * Kill reap the child and set pid_ to -1, so the destructor, which sends SIGTERM and then SIGKILL,
 * skips a child that is already gone. StartXvfb starts an X server through this class and reads
 * back its display number.
 */
#include "support/spawned_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/files/child_start_attributes.h"
#include "support/holds_within.h"

extern char** environ;

namespace test_support {

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& arguments, const std::string& log,
                               const std::vector<std::string>& variables) {
  // The given variables come first, then each inherited one whose name, '=' included, none of them
  // begins with: "DISPLAY=:5" replaces "DISPLAY=:0" but leaves "DISPLAYS=1".
  std::vector<std::string> environment = variables;
  for (char** each = environ; *each != nullptr; ++each) {
    const std::string variable = *each;
    const std::string name = variable.substr(0, variable.find('=') + 1);
    const bool replaced = std::any_of(variables.begin(), variables.end(),
                                      [&](const std::string& given) { return given.rfind(name, 0) == 0; });
    if (!replaced) environment.push_back(variable);
  }
  // These point into environment's strings, which must stay unchanged until the spawn; the null
  // entry ends the list.
  std::vector<char*> environment_pointers;
  for (std::string& variable : environment) environment_pointers.push_back(variable.data());
  environment_pointers.push_back(nullptr);
  std::vector<std::string> words = arguments;
  std::vector<char*> argument_pointers;
  for (std::string& word : words) argument_pointers.push_back(word.data());
  argument_pointers.push_back(nullptr);
  posix_spawn_file_actions_t output;
  posix_spawn_file_actions_init(&output);
  // Run in the child: standard output opens the log, created or truncated, and standard error is
  // duplicated from it.
  posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
  const plat::ChildStartAttributes attributes;
  error_ = posix_spawnp(&pid_, words.front().c_str(), &output, attributes.get(), argument_pointers.data(),
                        environment_pointers.data());
  posix_spawn_file_actions_destroy(&output);
  // posix_spawnp returns its error number rather than setting errno; pid_ is reset so that Started
  // reports false.
  if (error_ != 0) pid_ = -1;
}

SpawnedProcess::~SpawnedProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Polls without blocking for up to a minute, then reaps the child either way.
  if (!HoldsWithin(60, [this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; })) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> SpawnedProcess::EndedWithin(int seconds) {
  int status = 0;
  if (pid_ <= 0 || !HoldsWithin(seconds, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return std::nullopt;
  pid_ = -1;
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

void SpawnedProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string StartXvfb(std::optional<SpawnedProcess>& server, const std::string& screen, const std::string& log) {
  int ready[2];
  if (pipe(ready) != 0) return "";
  // Xvfb writes the number of the display it took to the pipe's end it inherits. It does not reset
  // when its last client leaves, which would drop the program that connects next.
  server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                                          "-nolisten", "tcp", "-noreset"},
                 log);
  // The parent's copy of the write end is closed so that read sees end of file if Xvfb ends
  // without writing a number.
  close(ready[1]);
  std::string number;
  char c = 0;
  while (server->Started() && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  return number.empty() ? "" : ":" + number;
}

const char* DisplayLostSanitizerOptions() {
  const char* lost = std::getenv("KESTRUNE_DISPLAY_LOST_TSAN_OPTIONS");
  return lost != nullptr ? lost : std::getenv("TSAN_OPTIONS");
}

}  // namespace test_support
