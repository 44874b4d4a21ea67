#include "platform/files/process_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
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

// Larger than any of the files read here: a process's status lists its groups and processors.
constexpr std::size_t kLargestSystemFile = 16384;

std::string ReadSystemFile(const std::string& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const std::optional<std::vector<std::uint8_t>> bytes =
      file.IsOpen() ? ReadContents(file.get(), kLargestSystemFile) : std::nullopt;
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// What /proc/<process>/stat tells of the process of the /proc folder `process`.
struct ProcStat {
  char state = 0;
  long threads = 0;
  // When it started, in clock ticks after the machine's start, as this process's time namespace
  // shows it.
  unsigned long long start = 0;
};

std::optional<ProcStat> StatOf(const std::string& process) {
  const std::string stat = ReadSystemFile("/proc/" + process + "/stat");
  // The name may hold anything and ends at the last ')'; after it come the state, the line's 3rd
  // field, and the others up to the number of threads, its 20th, and the start time, its 22nd.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  ProcStat facts;
  const int read = std::sscanf(stat.c_str() + name_end + 1,
                               " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %ld %*d %llu",
                               &facts.state, &facts.threads, &facts.start);
  if (read != 3) return std::nullopt;
  return facts;
}

// Whether the process has ended though it is not yet reaped (its parent does not wait for it):
// a zombie. A process whose first thread ended while others run shows the state too, with
// threads left.
bool Ended(const ProcStat& facts) { return (facts.state == 'Z' || facts.state == 'X') && facts.threads <= 1; }

// The link of the namespace of the kind of the process of the /proc folder `process`,
// "pid:[4026531836]"; empty when it cannot be read.
std::string NamespaceLink(const std::string& process, const char* kind) {
  char link[64] = {};
  const ssize_t size = ::readlink(("/proc/" + process + "/ns/" + kind).c_str(), link, sizeof link - 1);
  return std::string(link, size > 0 ? static_cast<std::size_t>(size) : 0);
}

// How many nanoseconds a clock tick of /proc's start times lasts.
std::optional<long long> TickLength() {
  const long per_second = ::sysconf(_SC_CLK_TCK);
  constexpr long long kSecond = 1'000'000'000;
  if (per_second <= 0 || kSecond % per_second != 0) return std::nullopt;
  return kSecond / per_second;
}

// How far, in clock ticks of `tick` nanoseconds, the boot time of this process's time namespace
// is ahead of the machine's: /proc adds it to every start time it shows this process.
std::optional<long long> BootOffset(long long tick) {
  const std::string active = NamespaceLink("self", "time");
  if (active.empty()) {
    // A system without time namespaces has no offsets; a /proc that does not show this process
    // tells nothing.
    const bool none = ::access("/proc/self/ns/pid", F_OK) == 0 && ::access("/proc/self/ns/time", F_OK) != 0 &&
                      errno == ENOENT;
    return none ? std::optional<long long>(0) : std::nullopt;
  }
  // The offsets file tells those of the namespace the process's children start in: its own only
  // when that is the one it is in (until its next exec, a process that made a time namespace
  // is not in it).
  if (NamespaceLink("self", "time_for_children") != active) return std::nullopt;
  const std::string offsets = ReadSystemFile("/proc/self/timens_offsets");
  const std::size_t line = offsets.find("boottime ");
  long long seconds = 0, nanoseconds = 0, ticks = 0;
  if (line == std::string::npos ||
      std::sscanf(offsets.c_str() + line, "boottime %lld %lld", &seconds, &nanoseconds) != 2) {
    return std::nullopt;
  }
  // /proc adds the offset before it counts in ticks: with a part of a tick in the offset, some
  // start times move a tick further than others, and the start cannot be had back.
  if (nanoseconds < 0 || nanoseconds % tick != 0 ||
      __builtin_mul_overflow(seconds, 1'000'000'000 / tick, &ticks) ||
      __builtin_add_overflow(ticks, nanoseconds / tick, &ticks)) {
    return std::nullopt;
  }
  return ticks;
}

// A start time as /proc showed it to this process, `shown`, counted as the machine's first time
// namespace counts it: what a record keeps, so that starts in time namespaces of other boot
// times read one process's start alike. Recording the time namespace instead, and taking a
// record of another for unseen, would leave a start in a namespace of its own unable to see any
// other start end, and need a field that the parsers of earlier versions refuse (and take for a
// record cut short, of a start that ended). So the record keeps its form, and the start of a
// process outside time namespaces is the number it always was; only a record that an earlier
// version wrote in a time namespace of its own is misread, as it was before.
std::optional<unsigned long long> Normalised(unsigned long long shown) {
  const std::optional<long long> tick = TickLength();
  const std::optional<long long> offset = tick ? BootOffset(*tick) : std::nullopt;
  // A start before the namespace's boot time began wraps around in /proc's sum.
  if (!offset || shown > static_cast<unsigned long long>(LLONG_MAX / *tick)) return std::nullopt;
  const long long start = static_cast<long long>(shown) - *offset;
  if (start < 0) return std::nullopt;
  return static_cast<unsigned long long>(start);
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

// The number of a namespace, from its link "pid:[4026531836]".
std::string SpaceNumber(const std::string& link) {
  const std::size_t open = link.find('['), close = link.find(']');
  if (open == std::string::npos || close == std::string::npos || close <= open + 1) return std::string(kUnknown);
  return Field(link.substr(open + 1, close - open - 1));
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

// The words of the line of a /proc status file that starts with `key` and a colon, after them.
std::vector<std::string_view> StatusWords(std::string_view status, std::string_view key) {
  const std::size_t at = status.find("\n" + std::string(key) + ":\t");
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + key.size() + 3;
  return Split(status.substr(from, status.find('\n', from) - from), '\t');
}

// The number of the first pid namespace, 0xEFFFFFFC: a process in it sees the processes of every
// pid namespace in a /proc that counts its own numbers.
constexpr std::string_view kFirstPidSpace = "4026531836";

bool Gone(const std::string& process) {
  pid_t pid = 0;
  return ReadNumber(process, pid) && ::kill(pid, 0) != 0 && errno == ESRCH;
}

enum class Membership { kOutside, kInside, kUncertain };

// Whether the process of the /proc folder `process` runs in the pid namespace `space`, as far as
// a start of the engine there could be told: a zombie has ended, a process of the first
// namespace (one number alone) is in no other, and one of another user is no start of this
// one's, which reads and writes the same folders.
Membership MembershipOf(const std::string& process, const std::string& space) {
  const std::optional<ProcStat> facts = StatOf(process);
  const std::string status = ReadSystemFile("/proc/" + process + "/status");
  const std::vector<std::string_view> numbers = StatusWords(status, "NSpid"), users = StatusWords(status, "Uid");
  if (!facts || numbers.empty() || users.empty()) return Gone(process) ? Membership::kOutside : Membership::kUncertain;
  const std::string real = std::to_string(::getuid()), effective = std::to_string(::geteuid());
  const bool of_this_user =
      std::ranges::any_of(users, [&](std::string_view user) { return user == real || user == effective; });
  if (Ended(*facts) || numbers.size() == 1 || !of_this_user) return Membership::kOutside;
  const std::string link = NamespaceLink(process, "pid");
  if (link.empty()) return Gone(process) ? Membership::kOutside : Membership::kUncertain;
  return SpaceNumber(link) == space ? Membership::kInside : Membership::kOutside;
}

// The first process found of `space`, or of which that cannot be told.
Membership AnyIn(const std::string& space) {
  const std::unique_ptr<DIR, int (*)(DIR*)> processes(::opendir("/proc"), ::closedir);
  if (!processes) return Membership::kUncertain;
  while (const dirent* entry = ::readdir(processes.get())) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const Membership found = MembershipOf(name, space); found != Membership::kOutside) return found;
  }
  return Membership::kOutside;
}

// Whether no start of the engine runs in the pid namespace `space` any more, seen from `self`:
// known only where this process sees the processes of every namespace and reads the namespace
// of each of its user's, and none names `space`; a process of `space` whose namespace cannot be
// read leaves it unknown. One look over the processes tells, however many start meanwhile: a
// namespace gains processes only while its first lives, and that first ends only after every
// other of it; a look that passed the first (living before the look, as the record's maker was
// in it) without finding it alive saw the namespace already empty, and a namespace once without
// processes never has one again.
bool PidSpaceIsGone(const std::string& space, const ProcessRecord& self) {
  if (self.pid_space != kFirstPidSpace || !ProcCountsOwnNumbers()) return false;
  return AnyIn(space) == Membership::kOutside;
}

}  // namespace

ProcessRecord ThisProcess() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  // Read through the process's own link: in a pid namespace of its own, its number there is not
  // the one /proc counts it by.
  const std::optional<ProcStat> facts = StatOf("self");
  const std::optional<unsigned long long> start = facts ? Normalised(facts->start) : std::nullopt;
  // Without a start that others can compare, the record names no pid namespace, which this
  // version and earlier ones alike take for a process whose end cannot be seen.
  return {Field(ReadSystemFile(MachineFile("/etc/machine-id"))),
          Field(ReadSystemFile(MachineFile("/proc/sys/kernel/random/boot_id"))),
          start ? SpaceNumber(NamespaceLink("self", "pid")) : std::string(kUnknown),
          HostField(host),
          ::getpid(),
          start.value_or(0)};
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
  if (!Known(process.pid_space)) return ProcessState::kUnseen;
  // A number counted in another pid namespace names another process here; once no process is in
  // that namespace, every one of it has ended.
  if (process.pid_space != self.pid_space) {
    return PidSpaceIsGone(process.pid_space, self) ? ProcessState::kEnded : ProcessState::kUnseen;
  }
  if (::kill(process.pid, 0) != 0 && errno == ESRCH) return ProcessState::kEnded;
  const std::optional<ProcStat> facts = ProcCountsOwnNumbers() ? StatOf(std::to_string(process.pid)) : std::nullopt;
  const std::optional<unsigned long long> start = facts ? Normalised(facts->start) : std::nullopt;
  if (!start) return ProcessState::kUnseen;
  // Another process has been given the number since, or the process has ended and is not reaped.
  return *start == process.start && !Ended(*facts) ? ProcessState::kRunning : ProcessState::kEnded;
}

void SetMachineFilesForTests(std::string folder) { MachineFilesForTests() = std::move(folder); }

}  // namespace plat
