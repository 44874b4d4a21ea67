// A process as a lock names it: its record reads back as written, as a holder file's text and as a
// folder name's word, and so do the records of earlier versions; and whether it has ended, seen
// from here: a child that runs, one that ended (reaped or a zombie), a number given to another, a
// start in a time namespace whose boot time is shifted, and a start in a pid namespace of its own,
// gone or not.
#include "platform/files/process_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include "platform/files/unique_fd.h"

namespace {

using plat::ProcessRecord;
using plat::ProcessState;

}  // namespace

namespace plat {

void PrintTo(ProcessState state, std::ostream* out) {
  *out << (state == ProcessState::kRunning ? "running" : state == ProcessState::kEnded ? "ended" : "unseen");
}

}  // namespace plat

namespace {

auto Fields(const ProcessRecord& record) {
  return std::tie(record.machine, record.boot, record.pid_space, record.host, record.pid, record.start);
}

// The fields of a record, to be compared and shown; nothing for no record.
std::optional<std::tuple<std::string, std::string, std::string, std::string, pid_t, unsigned long long>> FieldsOf(
    const std::optional<ProcessRecord>& record) {
  if (!record) return std::nullopt;
  return Fields(*record);
}

TEST(ProcessRecordTest, ARecordReadsBackAsWrittenInTextAndInAWord) {
  for (const ProcessRecord& record :
       {plat::ThisProcess(), ProcessRecord{"0123456789abcdef", "b0-1_2", "4026531836", "host.example.net", 123, 4567},
        ProcessRecord{"-", "-", "-", "-", 1, 0},
        ProcessRecord{"m", "b", "s", "h", 2147483647, 18446744073709551615ull}}) {
    SCOPED_TRACE(plat::RecordText(record));
    EXPECT_EQ(FieldsOf(plat::ParseRecordText(plat::RecordText(record))), Fields(record));
    ProcessRecord named = record;
    named.host = "-";  // a word leaves the host name out
    const std::string word = plat::RecordWord(record);
    EXPECT_EQ(word.find('/'), std::string::npos);
    EXPECT_EQ(FieldsOf(plat::ParseRecordWord(word)), Fields(named)) << word;
  }
}

// A record of an earlier version, without the machine and the pid namespace, has them unknown; a
// record cut short, with a line too many or too few, out of order, or with a number that is none,
// is no record; a field that is not plain is unknown.
TEST(ProcessRecordTest, EarlierAndDamagedRecordsAreReadForWhatTheyTell) {
  using Expected = std::optional<ProcessRecord>;
  struct Case {
    const char* text;
    Expected expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"pid 12\nstart 34\nboot b-1\nhost h.x\n", ProcessRecord{"-", "b-1", "-", "h.x", 12, 34}},
           {"pid 12\nstart 34\nboot b 1\nhost h x\nmachine m/1\npid-space 5\n",
            ProcessRecord{"-", "-", "5", "-", 12, 34}},
           {"pid 12\nstart 34\nboot b\nhost h\nmachine m\npid-space 5", std::nullopt},
           {"pid 12\nstart 34\nboot b\nhost h\nmachine m\n", std::nullopt},
           {"pid 12\nstart 34\nboot b\nhost h\nmachine m\npid-space 5\nmore 1\n", std::nullopt},
           {"start 34\npid 12\nboot b\nhost h\n", std::nullopt},
           {"pid 0\nstart 34\nboot b\nhost h\n", std::nullopt},
           {"pid 12\nstart -34\nboot b\nhost h\n", std::nullopt},
           {"pid 99999999999\nstart 34\nboot b\nhost h\n", std::nullopt},
           {"", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldsOf(plat::ParseRecordText(c.text)), FieldsOf(c.expected));
  }
  for (const Case& c : std::initializer_list<Case>{{"m.b.s.12.34", ProcessRecord{"m", "b", "s", "-", 12, 34}},
                                                   {"m.b!.s.12.34", ProcessRecord{"m", "-", "s", "-", 12, 34}},
                                                   {"m.b.s.12", std::nullopt},
                                                   {"m.b.s.12.34.5", std::nullopt},
                                                   {"m.b.s.0.34", std::nullopt},
                                                   {"m.b.s.12.x", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldsOf(plat::ParseRecordWord(c.text)), FieldsOf(c.expected));
  }
}

// The end status of a process that refused what a test asked of the system.
constexpr int kRefused = 99;

bool WriteProcFile(const char* name, const std::string& text) {
  const plat::UniqueFd file(open(name, O_WRONLY | O_CLOEXEC));
  return file.IsOpen() && write(file.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Puts this process into a user namespace of its own with the namespaces `flags` that it lets it
// have (the pid and time ones for its children): false where the system refuses.
bool EnterNamespaces(int flags) {
  const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
  return unshare(CLONE_NEWUSER | flags) == 0 && WriteProcFile("/proc/self/setgroups", "deny") &&
         WriteProcFile("/proc/self/uid_map", uid + " " + uid + " 1") &&
         WriteProcFile("/proc/self/gid_map", gid + " " + gid + " 1");
}

int EndStatus(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A process that sends its record and runs until it is let go, then ends with what `after`
// answers; started by `start`, which gets the body to run in the process it starts, from the
// process this one forks (so that it may enter namespaces of its own first).
class RecordedProcess {
 public:
  using Body = std::function<int()>;
  explicit RecordedProcess(const std::function<int(const Body&)>& start, const Body& after = [] { return 0; }) {
    int record[2], release[2];
    if (pipe(record) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      alarm(60);
      close(record[0]);
      close(release[1]);
      _exit(start([&] {
        const std::string text = plat::RecordText(plat::ThisProcess());
        char byte = 0;
        if (write(record[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
        close(record[1]);
        return read(release[0], &byte, 1) == 1 ? after() : 1;
      }));
    }
    close(record[1]);
    close(release[0]);
    release_ = plat::UniqueFd(release[1]);
    // Up to its last line: the processes between may keep the pipe open.
    std::string text;
    char byte = 0;
    while (std::ranges::count(text, '\n') < 6 && read(record[0], &byte, 1) == 1) text += byte;
    close(record[0]);
    record_ = plat::ParseRecordText(text);
  }
  ~RecordedProcess() { End(); }
  RecordedProcess(const RecordedProcess&) = delete;
  RecordedProcess& operator=(const RecordedProcess&) = delete;

  // Nothing where the process ended before it sent its record: `End` tells why.
  const std::optional<ProcessRecord>& Record() const { return record_; }
  pid_t Pid() const { return pid_; }
  void LetGo() {
    const char byte = 0;
    // A process that ended before it was let go has closed its end: the write fails, and must not
    // end this process.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    if (release_.IsOpen()) (void)!write(release_.get(), &byte, 1);
    std::signal(SIGPIPE, previous);
    release_.Reset();
  }
  // Lets it go and reaps the process this one forked; its end status.
  int End() {
    LetGo();
    if (pid_ > 0) status_ = EndStatus(std::exchange(pid_, -1));
    return status_;
  }

 private:
  pid_t pid_ = -1;
  plat::UniqueFd release_;
  std::optional<ProcessRecord> record_;
  int status_ = -1;
};

int InThisProcess(const RecordedProcess::Body& body) { return body(); }

// Waits, with a generous bound, until the process `pid` has ended and is left unreaped.
bool AwaitZombie(pid_t pid) {
  for (int i = 0; i < 3000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    if (line.size() > line.rfind(')') + 2 && line[line.rfind(')') + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Whether `record` is taken for ended, seen from `self`, within a generous bound: the threads of a
// zombie besides its first (a sanitizer's own, say) end a moment after it.
bool TakenForEnded(const ProcessRecord& record, const ProcessRecord& self) {
  for (int i = 0; i < 3000; ++i) {
    if (plat::StateOf(record, self) == ProcessState::kEnded) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Records of this process and of what it makes up from its own: another machine, another start
// of this one, a record of an earlier version, a number given to another.
TEST(ProcessRecordTest, AProcessIsJudgedByItsMachineItsStartAndItsNumber) {
  const ProcessRecord self = plat::ThisProcess();
  ASSERT_NE(self.pid_space, "-");
  const auto with = [&](const std::function<void(ProcessRecord&)>& change) {
    ProcessRecord record = self;
    change(record);
    return record;
  };
  struct Case {
    const char* how;
    ProcessRecord record;
    ProcessState expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"this process", self, ProcessState::kRunning},
           {"its number given to another", with([](ProcessRecord& r) { ++r.start; }), ProcessState::kEnded},
           {"another machine", with([](ProcessRecord& r) { r.machine = "fedcba"; }), ProcessState::kUnseen},
           {"this machine before it started again", with([](ProcessRecord& r) { r.boot = "another"; }),
            ProcessState::kEnded},
           {"an earlier version's of this start of the machine",
            with([](ProcessRecord& r) { r.machine = r.pid_space = "-"; }), ProcessState::kUnseen},
           {"an earlier version's of another start",
            with([](ProcessRecord& r) {
              r.machine = r.pid_space = "-";
              r.boot = "another";
            }),
            ProcessState::kUnseen},
           {"without its start", with([](ProcessRecord& r) { r.boot = "-"; }), ProcessState::kUnseen}}) {
    SCOPED_TRACE(c.how);
    EXPECT_EQ(plat::StateOf(c.record, self), c.expected);
  }
}

// A child runs until it ends; once ended it has, whether its parent has reaped it or not (a
// zombie, as under a launcher that does not wait for its games). One whose first thread ended
// while another runs shows a zombie's state, and runs.
TEST(ProcessRecordTest, AChildRunsUntilItEndsReapedOrNot) {
  const ProcessRecord self = plat::ThisProcess();
  RecordedProcess threaded(InThisProcess, [] {
    std::thread([] {
      for (;;) pause();
    }).detach();
    return static_cast<int>(syscall(SYS_exit, 0));
  });
  ASSERT_TRUE(threaded.Record());
  threaded.LetGo();
  ASSERT_TRUE(AwaitZombie(threaded.Pid()));
  EXPECT_EQ(plat::StateOf(*threaded.Record(), self), ProcessState::kRunning) << "its first thread ended";
  kill(threaded.Pid(), SIGKILL);
  RecordedProcess child(InThisProcess);
  ASSERT_TRUE(child.Record());
  EXPECT_EQ(plat::StateOf(*child.Record(), self), ProcessState::kRunning);
  const pid_t pid = child.Pid();
  child.LetGo();
  ASSERT_TRUE(AwaitZombie(pid));
  EXPECT_TRUE(TakenForEnded(*child.Record(), self)) << "a zombie";
  EXPECT_EQ(child.End(), 0);
  EXPECT_EQ(plat::StateOf(*child.Record(), self), ProcessState::kEnded) << "reaped";
}

// How far the boot time of the time namespace of the test is shifted.
constexpr int kShiftedSeconds = 1000;

// A start in a time namespace whose boot time is shifted, where /proc shows every start time
// shifted too, and a start outside it judge each other as they are: running while they run, and a
// number given to another process ended.
TEST(ProcessRecordTest, StartsInTimeNamespacesOfOtherBootTimesJudgeEachOtherAsTheyAre) {
  const ProcessRecord self = plat::ThisProcess();
  ProcessRecord reused = self;
  ++reused.start;
  // Bit 1: the start inside took this process for ended; 2: a number given to another for running.
  RecordedProcess inside(
      [](const RecordedProcess::Body& body) {
        if (!EnterNamespaces(CLONE_NEWTIME) ||
            !WriteProcFile("/proc/self/timens_offsets", "7 " + std::to_string(kShiftedSeconds) + " 0")) {
          return kRefused;
        }
        const pid_t child = fork();
        if (child == 0) _exit(body());
        return EndStatus(child);
      },
      [&] {
        return (plat::StateOf(self, plat::ThisProcess()) == ProcessState::kRunning ? 0 : 1) |
               (plat::StateOf(reused, plat::ThisProcess()) == ProcessState::kEnded ? 0 : 2);
      });
  if (!inside.Record() && inside.End() == kRefused) {
    std::cout << "skipped: this system gives a process no time namespace of its own" << std::endl;
    GTEST_SKIP() << "this system gives a process no time namespace of its own";
  }
  ASSERT_TRUE(inside.Record());
  EXPECT_EQ(plat::StateOf(*inside.Record(), self), ProcessState::kRunning);
  ProcessRecord inside_reused = *inside.Record();
  ++inside_reused.start;
  EXPECT_EQ(plat::StateOf(inside_reused, self), ProcessState::kEnded);
  EXPECT_EQ(inside.End(), 0) << "1 this process taken for ended, 2 a number given to another for running";
}

// A start that was the first process of a pid namespace of its own, which no process is in any
// more, has ended, also when it is left unreaped; while the namespace has a process, a start of
// it cannot be told from here. Known only where this process sees every pid namespace's.
TEST(ProcessRecordTest, AStartOfAPidNamespaceOfItsOwnHasEndedOnceTheNamespaceIsGone) {
  const ProcessRecord self = plat::ThisProcess();
  if (self.pid_space != "4026531836") {
    std::cout << "skipped: this process is not in the first pid namespace, and sees not every process" << std::endl;
    GTEST_SKIP() << "this process is not in the first pid namespace";
  }
  for (const bool reaped : {true, false}) {
    SCOPED_TRACE(reaped ? "reaped" : "a zombie");
    // The first process of the namespace, reaped once it has ended, or left a zombie until the
    // pipe `reap` is closed; its number outside the namespace is told through `told`.
    int told[2], reap[2];
    ASSERT_EQ(pipe(told) | pipe(reap), 0);
    RecordedProcess first([&](const RecordedProcess::Body& body) {
      close(told[0]);
      close(reap[1]);
      if (!EnterNamespaces(CLONE_NEWPID)) return kRefused;
      const pid_t child = fork();
      if (child == 0) _exit(body());
      char byte = 0;
      if (write(told[1], &child, sizeof child) != sizeof child || (!reaped && read(reap[0], &byte, 1) < 0)) return 1;
      return EndStatus(child);
    });
    // Closed before `first` is reaped, which waits for it.
    const plat::UniqueFd number_told(told[0]);
    plat::UniqueFd reaping(reap[1]);
    close(told[1]);
    close(reap[0]);
    pid_t number = 0;
    const bool known = read(number_told.get(), &number, sizeof number) == sizeof number;
    if (!first.Record() && first.End() == kRefused) {
      std::cout << "skipped: this system gives a process no pid namespace of its own" << std::endl;
      GTEST_SKIP() << "this system gives a process no pid namespace of its own";
    }
    ASSERT_TRUE(first.Record());
    ASSERT_TRUE(known);
    EXPECT_EQ(first.Record()->pid, 1);
    ProcessRecord another = *first.Record();
    another.pid = 2;
    EXPECT_EQ(plat::StateOf(*first.Record(), self), ProcessState::kUnseen) << "running";
    EXPECT_EQ(plat::StateOf(another, self), ProcessState::kUnseen) << "another process of a namespace that runs";
    first.LetGo();
    if (reaped) {
      EXPECT_EQ(first.End(), 0);
    } else {
      EXPECT_TRUE(AwaitZombie(number));
    }
    EXPECT_TRUE(TakenForEnded(*first.Record(), self));
    EXPECT_TRUE(TakenForEnded(another, self));
    reaping.Reset();
    EXPECT_EQ(first.End(), 0);
  }
}

}  // namespace
