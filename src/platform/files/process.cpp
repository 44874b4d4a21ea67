#include "platform/files/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/encoding/text_encoding.h"
#include "platform/files/child_start_attributes.h"
#include "platform/files/elf_identity.h"
#include "platform/files/host_path.h"
#include "platform/files/resolved_path.h"

extern char** environ;

namespace plat {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

namespace {

void WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// `file` is what runs; the arguments' first word is only its name. Without `file` the first
// word is the program, looked up in PATH.
std::optional<StartedProgram> Spawn(std::vector<std::string> arguments, const char* file) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // This program's threads keep the end signals blocked for the window thread to take: the child
  // must not inherit that.
  const ChildStartAttributes attributes;
  pid_t child = 0;
  const int failed = file == nullptr ? posix_spawnp(&child, argv[0], nullptr, attributes.get(), argv.data(), environ)
                                     : posix_spawn(&child, file, nullptr, attributes.get(), argv.data(), environ);
  if (failed != 0) return std::nullopt;
  return StartedProgram(child);
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

// The C library's own declaration of the call lacks C linkage.
StartedProgram::StartedProgram(pid_t id) : id_(id), end_(static_cast<int>(syscall(SYS_pidfd_open, id, 0))) {}

StartedProgram::~StartedProgram() {
  if (id_ != 0 && !ended_) std::thread([child = id_] { WaitFor(child); }).detach();
}

StartedProgram::StartedProgram(StartedProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), end_(std::move(other.end_)), ended_(other.ended_) {}

bool StartedProgram::EndsWithin(std::uint32_t milliseconds) {
  if (ended_) return true;
  pollfd end{end_.get(), POLLIN, 0};
  poll(&end, 1, static_cast<int>(std::min<std::uint32_t>(milliseconds, std::numeric_limits<int>::max())));
  const pid_t reaped = waitpid(id_, nullptr, WNOHANG);
  ended_ = reaped == id_ || (reaped < 0 && errno == ECHILD);
  return ended_;
}

std::optional<ProgramFile> ProgramFile::Open(std::string_view engine_program) {
  const std::optional<std::string> program = ToHostPath(engine_program);
  if (!program) return std::nullopt;
  UniqueFd file(::open(program->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::optional<std::string> real = RealPathOfOpenFile(file.get());
  if (!real) return std::nullopt;
  return ProgramFile(std::move(file), *program, std::move(*real));
}

bool ProgramFile::IsNativeProgram() const { return plat::IsNativeProgram(file_.get()); }

// The system starts the file through its descriptor, which the child holds until the program
// replaces it: a file put at the path after the checks is not the one that runs.
std::optional<StartedProgram> ProgramFile::Start(const std::vector<std::string>& arguments) const {
  std::vector<std::string> words{named_path_};
  for (const std::string& argument : arguments) words.push_back(SjisToUtf8(argument));
  return Spawn(std::move(words), DescriptorPath(file_.get()).c_str());
}

bool HasExecuteBit(std::string_view engine_path) {
  const std::optional<std::string> host = ToHostPath(engine_path);
  struct stat status {};
  return host && ::stat(host->c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool WouldRunAsProgram(std::string_view engine_path) {
  if (HasExecuteBit(engine_path)) return true;
  const std::optional<std::string> host = ToHostPath(engine_path);
  if (!host) return true;
  const UniqueFd file(::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.get(), &status) != 0) return true;
  if (S_ISDIR(status.st_mode)) return false;
  if (!S_ISREG(status.st_mode)) return true;
  std::string start(16, '\0');
  const ssize_t length = ::read(file.get(), start.data(), start.size());
  if (length < 0) return true;
  start.resize(static_cast<std::size_t>(length));
  // ELF programs, "#!" scripts, Windows programs and desktop launchers.
  for (std::string_view magic : {std::string_view("\x7F" "ELF"), std::string_view("#!"), std::string_view("MZ"),
                                 std::string_view("[Desktop Entry]")}) {
    if (start.starts_with(magic)) return true;
  }
  return false;
}

bool OpenWithDesktop(std::string_view engine_path) {
  const std::optional<std::string> host = ToHostPath(engine_path);
  if (!host) return false;
  return Spawn({"xdg-open", *host}, nullptr).has_value();
}

bool OpenWebAddress(std::string_view address) {
  // Anything else would let a game's settings open local files or programs.
  if (!address.starts_with("http://") && !address.starts_with("https://")) return false;
  return Spawn({"xdg-open", SjisToUtf8(address)}, nullptr).has_value();
}

}  // namespace plat
