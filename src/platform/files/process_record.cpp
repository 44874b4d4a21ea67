#include "platform/files/process_record.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/files/descriptor_copy.h"
#include "platform/files/unique_fd.h"

namespace plat {
namespace {

// In a record in place of what cannot be read: a process of such a record is never taken for one
// that has ended.
constexpr std::string_view kUnknown = "-";
constexpr char kWordSeparator = '.';

std::string& MachineFilesForTests() {
  static std::string folder;
  return folder;
}

// The system's file about the machine at `path`, or the test's of that name.
std::string MachineFile(const std::string& path) {
  const std::string& folder = MachineFilesForTests();
  return folder.empty() ? path : folder + path.substr(path.rfind('/'));
}

std::string ReadSystemFile(const std::string& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const std::optional<std::vector<std::uint8_t>> bytes = file.IsOpen() ? ReadContents(file.get(), 4096) : std::nullopt;
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// When the process of the /proc folder `process` started, in clock ticks after the machine's start.
std::optional<unsigned long long> StartOf(const std::string& process) {
  const std::string stat = ReadSystemFile("/proc/" + process + "/stat");
  // The name may hold anything and ends at the last ')'; after it come the state, the line's 3rd
  // field, and the others up to the start time, its 22nd.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  unsigned long long start = 0;
  const int read = std::sscanf(stat.c_str() + name_end + 1,
                               " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                               &start);
  if (read != 1) return std::nullopt;
  return start;
}

// A field of a record: letters, digits, '-' and '_' alone (so that it is a part of a name's word
// too), never empty.
std::string Field(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
  });
  return plain ? text : std::string(kUnknown);
}

// The host name, which may hold dots: any word without spaces.
std::string HostField(std::string text) {
  const bool plain = !text.empty() && text.find_first_of(" \t\n/") == std::string::npos;
  return plain ? text : std::string(kUnknown);
}

// The number of the pid namespace of this process, from its link "pid:[4026531836]".
std::string PidSpace() {
  char link[64] = {};
  const ssize_t size = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
  const std::string text(link, size > 0 ? static_cast<std::size_t>(size) : 0);
  const std::size_t open = text.find('['), close = text.find(']');
  if (open == std::string::npos || close == std::string::npos || close <= open + 1) return std::string(kUnknown);
  return Field(text.substr(open + 1, close - open - 1));
}

bool Known(const std::string& field) { return field != kUnknown; }

// Whether /proc counts processes as this process's pid namespace does: a namespace of its own
// without a /proc of its own sees the numbers of the one around it there.
bool ProcCountsOwnNumbers() {
  char link[32] = {};
  const ssize_t size = ::readlink("/proc/self", link, sizeof link - 1);
  return size > 0 && std::string(link, static_cast<std::size_t>(size)) == std::to_string(::getpid());
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  unsigned long long value = 0;
  for (const char digit : text) value = value * 10 + static_cast<unsigned>(digit - '0');
  number = static_cast<Number>(value);
  return static_cast<unsigned long long>(number) == value;
}

}  // namespace

ProcessRecord ThisProcess() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return {Field(ReadSystemFile(MachineFile("/etc/machine-id"))),
          Field(ReadSystemFile(MachineFile("/proc/sys/kernel/random/boot_id"))),
          PidSpace(),
          HostField(host),
          ::getpid(),
          // Read through the process's own link: in a pid namespace of its own, its number there
          // is not the one /proc counts it by.
          StartOf("self").value_or(0)};
}

std::string RecordText(const ProcessRecord& process) {
  return "pid " + std::to_string(process.pid) + "\nstart " + std::to_string(process.start) + "\nboot " +
         process.boot + "\nhost " + process.host + "\nmachine " + process.machine + "\npid-space " +
         process.pid_space + "\n";
}

std::optional<ProcessRecord> ParseRecordText(std::string_view text) {
  // A record cut short (its writer ended in the middle) lacks the last line's end.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  ProcessRecord process{std::string(kUnknown), "", std::string(kUnknown), "", 0, 0};
  const std::vector<std::string_view> lines = Split(text.substr(0, text.size() - 1), '\n');
  const char* const keys[] = {"pid ", "start ", "boot ", "host ", "machine ", "pid-space "};
  // An earlier version wrote the first four lines alone.
  if (lines.size() != 4 && lines.size() != 6) return std::nullopt;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with(keys[i])) return std::nullopt;
  }
  const auto value = [&](std::size_t i) { return std::string(lines[i].substr(std::string_view(keys[i]).size())); };
  if (!ReadNumber(value(0), process.pid) || process.pid <= 0 || !ReadNumber(value(1), process.start)) {
    return std::nullopt;
  }
  process.boot = Field(value(2));
  process.host = HostField(value(3));
  if (lines.size() == 6) {
    process.machine = Field(value(4));
    process.pid_space = Field(value(5));
  }
  return process;
}

std::string RecordWord(const ProcessRecord& process) {
  const std::string dot(1, kWordSeparator);
  return process.machine + dot + process.boot + dot + process.pid_space + dot + std::to_string(process.pid) + dot +
         std::to_string(process.start);
}

std::optional<ProcessRecord> ParseRecordWord(std::string_view word) {
  const std::vector<std::string_view> fields = Split(word, kWordSeparator);
  if (fields.size() != 5) return std::nullopt;
  ProcessRecord process{Field(std::string(fields[0])), Field(std::string(fields[1])), Field(std::string(fields[2])),
                        std::string(kUnknown), 0, 0};
  if (!ReadNumber(fields[3], process.pid) || process.pid <= 0 || !ReadNumber(fields[4], process.start)) {
    return std::nullopt;
  }
  return process;
}

std::string Described(const ProcessRecord& process) {
  return "process " + std::to_string(process.pid) + " on " + (Known(process.host) ? process.host : "a machine");
}

ProcessState StateOf(const ProcessRecord& process, const ProcessRecord& self) {
  if (!Known(process.boot) || !Known(self.boot)) return ProcessState::kUnseen;
  // Machines may share a host name (a cloned image, a default name): only the machine's id tells
  // them apart. A boot id is drawn at random at each start, so one that matches is this machine's
  // even in a record that does not name the machine.
  const bool same_machine = Known(process.machine) && Known(self.machine) ? process.machine == self.machine
                                                                          : process.boot == self.boot;
  if (!same_machine) return ProcessState::kUnseen;
  // The machine started again since: every process of its earlier run has ended.
  if (process.boot != self.boot) return ProcessState::kEnded;
  // A number counted in another pid namespace names another process here.
  if (!Known(process.pid_space) || process.pid_space != self.pid_space) return ProcessState::kUnseen;
  if (::kill(process.pid, 0) != 0 && errno == ESRCH) return ProcessState::kEnded;
  const std::optional<unsigned long long> start =
      ProcCountsOwnNumbers() ? StartOf(std::to_string(process.pid)) : std::nullopt;
  if (!start) return ProcessState::kUnseen;
  // Another process has been given the number since.
  return *start == process.start ? ProcessState::kRunning : ProcessState::kEnded;
}

void SetMachineFilesForTests(std::string folder) { MachineFilesForTests() = std::move(folder); }

}  // namespace plat
