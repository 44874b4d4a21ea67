// The folder an earlier version kept a game's saves in, in the desktop's data folder itself,
// carried over into the game's folder in the engine's own: whole or not at all, however the
// first start ends, only when it is the engine's, and with the player's choice of save folder.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/game/earlier_data_folder.h"
#include "app/game/game_set_up_fixture.h"
#include "base/settings/game_settings.h"
#include "platform/dialogs/wait_notice.h"
#include "platform/encoding/text_encoding.h"
#include "platform/files/exclusive_lock.h"
#include "platform/files/host_path.h"
#include "platform/files/plain_files.h"
#include "platform/files/process_record.h"
#include "platform/files/unique_fd.h"
#include "platform/system/diagnostic_log.h"
#include "support/own_mounts.h"
#include "support/program_run.h"
#include "support/script_only_game.h"

namespace {

namespace fs = std::filesystem;

const std::string kEarlier = "data/Tale SaveData/";
const std::string kCarried = "data/kestrune/Tale SaveData/";
const char* const kCarryLock = ":carrying.lock";

// A file's contents and permission bits.
struct Kept {
  std::string bytes;
  fs::perms perms;
  bool operator==(const Kept&) const = default;
};
void PrintTo(const Kept& kept, std::ostream* out) {
  *out << kept.bytes.size() << " bytes, mode " << std::oct << static_cast<int>(kept.perms) << std::dec;
}
using Files = std::map<std::string, Kept>;

Files FilesIn(const std::string& host_folder) {
  Files files;
  if (!fs::is_directory(host_folder)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(host_folder)) {
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[entry.path().filename().string()] = {bytes.str(), entry.status().permissions()};
  }
  return files;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Starts `body` in a child process that ends with its answer, unless it ends itself.
pid_t StartChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(120);
    _exit(body());
  }
  return child;
}

// The status the child ended with, 128 + the signal's number for one a signal ended (its alarm,
// should it hang).
int EndStatus(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  // The child read the file-change notifications it shares with this process: the listings start over.
  plat::ForgetFolderListings();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int ChildStatus(const std::function<int()>& body) { return EndStatus(StartChild(body)); }

// The bits of the expectations that do not hold, the first the lowest: a child's answer.
int Unheld(std::initializer_list<bool> held) {
  int failed = 0;
  int bit = 1;
  for (const bool expectation : held) {
    failed |= expectation ? 0 : bit;
    bit <<= 1;
  }
  return failed;
}

// Whether the child ends within `bound`, by the clock; one that has not by then is ended.
bool EndsWithin(pid_t child, std::chrono::seconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  for (;;) {
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    if (ended.si_pid == child) return true;
    if (std::chrono::steady_clock::now() >= until) {
      kill(child, SIGKILL);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool WriteProcFile(const char* name, const std::string& text) {
  const plat::UniqueFd file(open(name, O_WRONLY | O_CLOEXEC));
  return file.IsOpen() && write(file.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Puts a file system of 64 KiB over `folder` for this process alone: false where the system lets
// it have no namespaces of its own.
bool MountSmallDisk(const std::string& folder) {
  const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteProcFile("/proc/self/setgroups", "deny") &&
         WriteProcFile("/proc/self/uid_map", uid + " " + uid + " 1") &&
         WriteProcFile("/proc/self/gid_map", gid + " " + gid + " 1") &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// Makes the system refuse every write of 4 KiB or more of this process, as a disk whose room is
// taken does, and lets smaller ones through: false where the system lets a process filter its
// own calls no further.
bool RefuseLargeWrites() {
  constexpr std::uint32_t kRoom = 4096;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      // The count's lower half: a write never asks for 4 GiB here.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kRoom, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

constexpr int kNoFullDisk = 99;

// While it lives, flock answers `error` as on a file system that keeps no locks.
class ScopedLockFailure {
 public:
  explicit ScopedLockFailure(int error) { plat::SetLockFailureForTests(error); }
  ~ScopedLockFailure() { plat::SetLockFailureForTests(0); }
  ScopedLockFailure(const ScopedLockFailure&) = delete;
  ScopedLockFailure& operator=(const ScopedLockFailure&) = delete;
};

// While it lives, a holder whose end cannot be seen from here is waited for `wait` alone.
class ScopedUnseenHolderWait {
 public:
  explicit ScopedUnseenHolderWait(std::chrono::milliseconds wait) { plat::SetUnseenHolderWaitForTests(wait); }
  ~ScopedUnseenHolderWait() { plat::SetUnseenHolderWaitForTests({}); }
  ScopedUnseenHolderWait(const ScopedUnseenHolderWait&) = delete;
  ScopedUnseenHolderWait& operator=(const ScopedUnseenHolderWait&) = delete;
};

std::string SystemFileLine(const char* path) {
  std::string line;
  std::getline(std::ifstream(path), line);
  return line;
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// The number of this process's pid namespace.
std::string PidSpace() {
  const std::string link = fs::read_symlink("/proc/self/ns/pid").string();
  return link.substr(link.find('[') + 1, link.find(']') - link.find('[') - 1);
}

// A holder file's record, as the lock writes it; of this machine (as the test names it) and pid
// namespace unless the record says otherwise.
std::string HolderRecord(pid_t pid, unsigned long long start, const std::string& boot, const std::string& host,
                         const std::string& machine = "0123456789abcdef0123456789abcdef",
                         const std::string& pid_space = PidSpace()) {
  return "pid " + std::to_string(pid) + "\nstart " + std::to_string(start) + "\nboot " + boot + "\nhost " + host +
         "\nmachine " + machine + "\npid-space " + pid_space + "\n";
}

// A process number that no process has now: one of a child that ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// The first line read from `fd` that holds `text`; empty when none came in half a minute.
std::string LineSaying(int fd, std::string_view text) {
  std::string line;
  for (pollfd ready{fd, POLLIN, 0}; poll(&ready, 1, 30000) == 1;) {
    char byte = 0;
    if (read(fd, &byte, 1) != 1) break;
    if (byte != '\n') {
      line += byte;
    } else if (line.find(text) != std::string::npos) {
      return line;
    } else {
      line.clear();
    }
  }
  return {};
}

// A process that holds the carry-over's lock from when it is started until a byte is written to
// `release`.
struct LockHolder {
  pid_t pid = -1;
  int release = -1;
};

// While it lives, the lock takes this process for one of the machine `id` (started as `boot`, by
// default as this machine was), named by files of a folder in `folder`.
class ScopedMachineId {
 public:
  ScopedMachineId(const std::string& folder, const std::string& id, std::string boot = "") {
    const std::string files = folder + "machine-" + id;
    if (boot.empty()) boot = SystemFileLine("/proc/sys/kernel/random/boot_id");
    fs::create_directories(files);
    std::ofstream(files + "/machine-id") << id << "\n";
    std::ofstream(files + "/boot_id") << boot << "\n";
    plat::SetMachineFilesForTests(files);
  }
  ~ScopedMachineId() { plat::SetMachineFilesForTests(""); }
  ScopedMachineId(const ScopedMachineId&) = delete;
  ScopedMachineId& operator=(const ScopedMachineId&) = delete;
};

class EarlierDataFolderTest : public GameSetUpTest {
 protected:
  const ScopedMachineId machine_{game_.HostPath(), "0123456789abcdef0123456789abcdef"};
  // Where a game's SAVEDATA link leads, out of its folder.
  const test_support::TempGameFolder outside_;
  std::string Host(const std::string& relative) const { return game_.HostPath() + relative; }
  // The folder an earlier version kept for the game Tale (or the one of `earlier`): its settings
  // files as the engine writes them (USER.CFG naming `chosen`), a save of one byte and one of
  // several reads' worth.
  Files MakeEarlierFolder(const std::string& chosen = "", const std::string& earlier = kEarlier) {
    kvxtools::UserConfigFile user_config;
    user_config.chosen_folder = chosen;
    game_.WriteFile(earlier + "USER.CFG", Text(kvxtools::WriteUserConfigFile(user_config)));
    const std::vector<uint8_t> settings(kGameSettingsSize, 3);
    game_.WriteFile(earlier + "APP_CFG.DAT", Text(kvxtools::WriteGameSettings(kGameSettingsSize, settings)));
    game_.WriteFile(earlier + "SAVE01.DAT", "1");
    std::string long_save(200000, '\0');
    for (std::size_t i = 0; i < long_save.size(); ++i) long_save[i] = static_cast<char>(i * 7 / 5);
    game_.WriteFile(earlier + "SAVE02.DAT", long_save);
    return FilesIn(Host(earlier));
  }
  // The game Tale of save-folder kind 3, or of kind 1 shipping SAVEDATA as a link out of its
  // folder, whose saves go to the application data folder all the same: the set-up's answer when
  // the carry-over does not let it go on.
  int WriteGameOnItsRoadToTheDataFolder(uint8_t kind) {
    WriteGame(kind);
    if (kind == 1 && !fs::is_symlink(Host("SAVEDATA"))) fs::create_symlink(outside_.HostPath(), Host("SAVEDATA"));
    return kind == 1 ? 4 : 3;
  }
  // What lies in the engine's data folder beside the lock the copies are made under.
  std::set<std::string> EntriesOfDataFolder() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Host("data/kestrune"))) {
      if (entry.path().filename() != kCarryLock) names.insert(entry.path().filename().string());
    }
    return names;
  }
  // Starts a process that takes the carry-over's lock, and returns once it holds it.
  LockHolder HoldTheLock() {
    int held[2], release[2];
    if (pipe(held) != 0 || pipe(release) != 0) return {};
    const pid_t pid = StartChild([&] {
      const plat::ExclusiveLock lock(game_.EnginePath("data\\kestrune\\") + kCarryLock);
      char byte = 0;
      if (!lock.Holds() || write(held[1], &byte, 1) != 1) return 1;
      return read(release[0], &byte, 1) == 1 ? 0 : 2;
    });
    // Only the child writes: a child that fails is read as the end of the pipe.
    close(held[1]);
    char byte = 0;
    const bool holds = read(held[0], &byte, 1) == 1;
    for (const int fd : {held[0], release[0]}) close(fd);
    return {holds ? pid : -1, release[1]};
  }
  // A first start on a disk that `fill` makes fill up during the copy, in a child: 0 when it
  // ended with the message that the game's folder could not be made, left no folder, and
  // said why in one line; kNoFullDisk when `fill` could not be had. The earlier folder is left as
  // it was, and the next start copies it all.
  int ExpectAFullDiskLeavesNoFolder(const std::function<bool()>& fill) {
    game_.MakeFolder("data/kestrune");
    const Files earlier = MakeEarlierFolder();
    const int status = ChildStatus([&] {
      if (!fill()) return kNoFullDisk;
      SetUpGame game(game_.EnginePath());
      const bool held[] = {
          game.SetUp() == 3,
          boxes_.size() == 1 && plat::MessageBoxText(boxes_[0]).find("フォルダの作成に失敗しました") != std::string::npos &&
              plat::MessageBoxText(boxes_[0]).find(Host(kCarried)) != std::string::npos,
          EntriesOfDataFolder().empty(),
          std::count_if(log_.Lines().begin(), log_.Lines().end(), [](const std::string& line) {
            return line.find("No space left on device") != std::string::npos &&
                   line.find("the next start tries again") != std::string::npos;
          }) == 1};
      int failed = 0;
      for (std::size_t i = 0; i < std::size(held); ++i) failed |= held[i] ? 0 : 1 << i;
      return failed;
    });
    if (status == kNoFullDisk) return status;
    EXPECT_EQ(status, 0) << "1 the start went on, 2 no message, another, or one that does not name the game's "
                            "folder, 4 a folder was made, 8 not one line";
    EXPECT_EQ(FilesIn(Host(kEarlier)), earlier);
    SetUpGame next(game_.EnginePath());
    EXPECT_EQ(next.SetUp(), 0);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    return status;
  }
};

// A first start that ends at any step of the copy (before each file, before the rename) leaves
// no folder of the game's: the next start clears what it left, copies every file whole, asks
// nothing and puts no template over the player's settings. So is a folder of copies left with a
// folder in it that its owner may not write.
TEST_F(EarlierDataFolderTest, AStartEndedAtAnyStepOfTheCopyLeavesTheNextStartToCopyAllWhole) {
  WriteGame(3);
  const Files earlier = MakeEarlierFolder();
  game_.WriteFile("data/kestrune/:carrying/within/SAVE01.DAT", "left");
  fs::permissions(Host("data/kestrune/:carrying/within"), fs::perms::owner_read | fs::perms::owner_exec);
  constexpr int kEnded = 77;
  // Steps 0 to n - 1 copy the n files, step n renames; there is no step n + 1.
  for (std::size_t step = 0; step <= earlier.size() + 1; ++step) {
    SCOPED_TRACE(step);
    fs::remove_all(Host(kCarried));
    const int status = ChildStatus([&] {
      plat::SetCarryFaultForTests([&](std::size_t at) {
        if (at == step) _exit(kEnded);
        return 0;
      });
      SetUpGame game(game_.EnginePath());
      return game.SetUp();
    });
    EXPECT_EQ(status, step <= earlier.size() ? kEnded : 0);
    SetUpGame next(game_.EnginePath());
    ASSERT_EQ(next.SetUp(), 0);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"}) << "no folder left beside it";
  }
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(FilesIn(Host(kEarlier)), earlier);
}

// A disk that fills at the first file, at a later one or at the rename, as the fault makes the
// step fail; one whose room the system finds taken in the middle of a file, the copy's own
// writes refused; and one too small for the copy, where the system gives a process a disk of its
// own.
TEST_F(EarlierDataFolderTest, ADiskThatFillsAtAnyStepOfTheCopyLeavesNoFolderForTheNextStart) {
  WriteGame(3);
  for (const std::size_t step : {0, 2, 4}) {
    SCOPED_TRACE(step);
    fs::remove_all(Host(kCarried));
    ExpectAFullDiskLeavesNoFolder([step] {
      plat::SetCarryFaultForTests([step](std::size_t at) { return at == step ? ENOSPC : 0; });
      return true;
    });
  }
  fs::remove_all(Host(kCarried));
  EXPECT_NE(ExpectAFullDiskLeavesNoFolder(RefuseLargeWrites), kNoFullDisk) << "no filter of the system's calls";
}

TEST_F(EarlierDataFolderTest, ADiskTooSmallForTheCopyLeavesNoFolderForTheNextStart) {
  WriteGame(3);
  if (ExpectAFullDiskLeavesNoFolder([&] { return MountSmallDisk(Host("data/kestrune")); }) == kNoFullDisk) {
    GTEST_SKIP() << "this system gives a process no mount namespace of its own";
  }
}

// The copies keep the permission bits of the files and of the folder; a file of the bound is
// copied, one a byte larger is left where it is, unread, and one that comes to more than the
// bound while it is copied is left too, its copy removed; both are named in the log.
TEST_F(EarlierDataFolderTest, TheCopyKeepsPermissionsAndLeavesFilesOverTheBoundUnread) {
  WriteGame(3);
  MakeEarlierFolder();
  fs::permissions(Host(kEarlier + "SAVE01.DAT"), fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(Host(kEarlier + "USER.CFG"), fs::perms::owner_read | fs::perms::group_read);
  const fs::perms folder_perms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(Host(kEarlier), folder_perms);
  const Files earlier = FilesIn(Host(kEarlier));
  for (const auto& [name, size] : std::initializer_list<std::pair<const char*, std::uint64_t>>{
           {"BOUND.DAT", kLargestCarriedFile}, {"LARGE.DAT", kLargestCarriedFile + 1}, {"GROWN.DAT", 1}}) {
    std::ofstream(Host(kEarlier + name)).close();
    fs::resize_file(Host(kEarlier + name), size);
  }
  // GROWN.DAT grows past the bound once it was looked at, as its copy starts: at the step of the
  // files copied before it, in the order of the folder's listing.
  std::size_t grown_step = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Host(kEarlier))) {
    if (entry.path().filename() == "GROWN.DAT") break;
    grown_step += entry.path().filename() == "LARGE.DAT" ? 0 : 1;
  }
  plat::SetCarryFaultForTests([&](std::size_t at) {
    if (at == grown_step) fs::resize_file(Host(kEarlier + "GROWN.DAT"), kLargestCarriedFile + 1);
    return 0;
  });
  const plat::UniqueFd reads(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_GE(inotify_add_watch(reads.get(), Host(kEarlier + "LARGE.DAT").c_str(), IN_ACCESS), 0);

  SetUpGame game(game_.EnginePath());
  ASSERT_EQ(game.SetUp(), 0);
  plat::SetCarryFaultForTests({});
  EXPECT_EQ(fs::status(Host(kCarried)).permissions(), folder_perms);
  EXPECT_EQ(fs::file_size(Host(kCarried + "BOUND.DAT")), kLargestCarriedFile);
  fs::remove(Host(kCarried + "BOUND.DAT"));
  EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
  EXPECT_TRUE(Logged("(5 of 7 files; the earlier folder is left as it was; larger than 64 MiB, and left there: "
                     "GROWN.DAT, LARGE.DAT)")) << log_.Last();
  char event[sizeof(inotify_event) + 256];
  EXPECT_EQ(read(reads.get(), event, sizeof event), -1) << "LARGE.DAT was read";
}

// Each entry of the earlier folder that is not carried over is named in the log with why, and
// counted among its files.
TEST_F(EarlierDataFolderTest, TheLogNamesEachEntryLeftBehind) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* why;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"run.sh",
            [](const std::string& path) {
              std::ofstream(path) << "saved";
              fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
            },
            "with an execute bit"},
           {"within", [](const std::string& path) { fs::create_directory(path); }, "not a plain file"},
           {"LINK.DAT", [](const std::string& path) { fs::create_symlink("SAVE01.DAT", path); }, "not a plain file"},
           {"PIPE.DAT", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "not a plain file"}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Host("data"));
    WriteGame(3);
    MakeEarlierFolder();
    c.make(Host(kEarlier + c.name));
    SetUpGame game(game_.EnginePath());
    ASSERT_EQ(game.SetUp(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host(kCarried + c.name))));
    EXPECT_TRUE(Logged("(4 of 5 files; the earlier folder is left as it was; " + std::string(c.why) +
                       ", and left there: " + c.name + ")"))
        << log_.Last();
  }
}

// Two or three starts of the game at once on the first start after the update, the first held
// in the middle of its copy while the others start: they wait for it, then find every save and
// the settings whole, ask nothing, and nothing is left beside the folder; also where the lock is
// a holder file.
TEST_F(EarlierDataFolderTest, StartsAtOnceCarryTheFolderOverOnceAndWhole) {
  WriteGame(3);
  MakeEarlierFolder();
  for (int i = 0; i < 200; ++i) {
    game_.WriteFile(kEarlier + "SAVE" + std::to_string(100 + i) + ".DAT", std::string(1000 + i, static_cast<char>(i)));
  }
  const Files earlier = FilesIn(Host(kEarlier));
  const auto start = [&](const std::function<int(std::size_t)>& fault) {
    return StartChild([&] {
      plat::SetCarryFaultForTests(fault);
      SetUpGame game(game_.EnginePath());
      return (game.SetUp() != 0 ? 1 : 0) | (boxes_.empty() ? 0 : 2);
    });
  };
  for (const auto& [starts, lock_failure] : {std::pair{2, 0}, std::pair{3, 0}, std::pair{3, ENOLCK}}) {
    SCOPED_TRACE(starts);
    SCOPED_TRACE(lock_failure);
    const ScopedLockFailure failure(lock_failure);
    fs::remove_all(Host("data/kestrune"));
    // Each child reads the file-change notifications of its own.
    plat::ForgetFolderListings();
    int held[2], copying[2], go[2];
    ASSERT_EQ(pipe(held) | pipe(copying) | pipe(go), 0);
    char byte = 0;
    std::vector<pid_t> children{start([&](std::size_t at) {
      if (at == 100 && write(held[1], &byte, 1) == 1) (void)!read(go[0], &byte, 1);
      return 0;
    })};
    close(held[1]);
    ASSERT_EQ(read(held[0], &byte, 1), 1) << "the first start failed";
    for (int i = 1; i < starts; ++i) {
      children.push_back(start([&](std::size_t) {
        (void)!write(copying[1], &byte, 1);
        return 0;
      }));
    }
    // The first goes on once the others had the time to reach the lock, or at once when one of
    // them copies beside it.
    pollfd copy{copying[0], POLLIN, 0};
    poll(&copy, 1, 300);
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    for (const pid_t child : children) EXPECT_EQ(EndStatus(child), 0) << "1 the start failed, 2 it asked";
    for (const int fd : {held[0], copying[0], copying[1], go[0], go[1]}) close(fd);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"});
  }
}

// Runs `body` as the first process of a pid namespace of its own (and a user namespace, which
// lets it have one), and answers with its end status; kNoNamespace where the system refuses.
constexpr int kNoNamespace = 98;
int InPidSpaceOfItsOwn(const std::function<int()>& body) {
  const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
  if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0 || !WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
      !WriteProcFile("/proc/self/gid_map", gid + " " + gid + " 1")) {
    return kNoNamespace;
  }
  int status = 0;
  const pid_t first = fork();
  if (first == 0) {
    // Its own alarm: the caller's is not handed down, and a hang would outlive the test.
    alarm(120);
    _exit(body());
  }
  return first > 0 && waitpid(first, &status, 0) == first && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// How one of two starts at once runs: its machine, its flock, its pid namespace.
struct StartAs {
  std::string machine;
  std::string boot;  // empty for this machine's
  int lock_failure;
  bool own_pid_space;
};

// Two first starts after the update at once, the first held in the middle of its copy until the
// second waits for the lock (or, where the test hook lets both hold it, has ended): the game's
// folder holds every save byte-equal, and nothing is left beside it. Where flock fails, two
// machines of one host name share the home; a start in a pid namespace of its own meets one
// outside it; and a start with flock meets one without. The log line of the second's wait is what
// lets the first go on: a second start that took the lock over would never wait.
TEST_F(EarlierDataFolderTest, TwoStartsAtOnceLeaveTheFolderWholeWhateverTheLockSees) {
  WriteGame(3);
  MakeEarlierFolder();
  for (int i = 0; i < 200; ++i) {
    game_.WriteFile(kEarlier + "SAVE" + std::to_string(100 + i) + ".DAT", std::string(1000 + i, static_cast<char>(i)));
  }
  const Files earlier = FilesIn(Host(kEarlier));
  struct Case {
    const char* how;
    StartAs first, second;
    bool shared = false;  // both hold the lock at once
  };
  const std::string here = "0123456789abcdef0123456789abcdef", other = "fedcba9876543210fedcba9876543210";
  const StartAs plain{here, "", ENOLCK, false}, flock{here, "", 0, false}, own_space{here, "", ENOLCK, true};
  const bool pid_spaces_given = ChildStatus([] { return InPidSpaceOfItsOwn([] { return 0; }); }) != kNoNamespace;
  for (const Case& c : {Case{"two machines of one host name", plain, {other, "another-start", ENOLCK, false}},
                        Case{"the second in a pid namespace of its own", plain, own_space},
                        Case{"the first in a pid namespace of its own", own_space, plain},
                        Case{"one with flock and one without", flock, plain},
                        Case{"one without flock and one with", plain, flock},
                        Case{"both made to hold the lock at once", plain, plain, true}}) {
    SCOPED_TRACE(c.how);
    if ((c.first.own_pid_space || c.second.own_pid_space) && !pid_spaces_given) {
      std::cout << "skipped: " << c.how << ": this system gives a process no pid namespace of its own" << std::endl;
      continue;
    }
    fs::remove_all(Host("data/kestrune"));
    plat::ForgetFolderListings();
    plat::SetLockSharedForTests(c.shared);
    int held[2], go[2], lines[2];
    ASSERT_EQ(pipe(held) | pipe(go) | pipe(lines), 0);
    const auto start = [&](const StartAs& as, const std::function<int(std::size_t)>& fault) {
      return StartChild([&, as, fault] {
        const auto body = [&] {
          const plat::ScopedDiagnosticSink sink([&](std::string_view line) {
            const std::string text = std::string(line) + '\n';
            (void)!write(lines[1], text.data(), text.size());
          });
          const ScopedMachineId machine(game_.HostPath(), as.machine, as.boot);
          const ScopedLockFailure failure(as.lock_failure);
          plat::SetCarryFaultForTests(fault);
          SetUpGame game(game_.EnginePath());
          return (game.SetUp() != 0 ? 1 : 0) | (boxes_.empty() ? 0 : 2);
        };
        return as.own_pid_space ? InPidSpaceOfItsOwn(body) : body();
      });
    };
    char byte = 0;
    const pid_t first = start(c.first, [&](std::size_t at) {
      if (at == 100 && write(held[1], &byte, 1) == 1) (void)!read(go[0], &byte, 1);
      return 0;
    });
    close(held[1]);
    const bool first_holds = read(held[0], &byte, 1) == 1;
    const pid_t second = start(c.second, [](std::size_t) { return 0; });
    close(lines[1]);
    int second_status = -1;
    if (c.shared) {
      second_status = EndStatus(second);
    } else {
      EXPECT_NE(LineSaying(lines[0], "waited a second for the lock"), "") << "the second start did not wait";
    }
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    const int first_status = EndStatus(first);
    if (!c.shared) second_status = EndStatus(second);
    plat::SetLockSharedForTests(false);
    for (const int fd : {held[0], go[0], go[1], lines[0]}) close(fd);
    EXPECT_TRUE(first_holds) << "the first start failed before its copy";
    EXPECT_EQ(first_status, 0) << "1 the start failed, 2 it showed a box";
    EXPECT_EQ(second_status, 0) << "1 the start failed, 2 it showed a box";
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"}) << "no folder of copies, no holder file";
  }
}

// A holder file that the lock cannot take over (a folder left where it is moved aside, a pipe, a
// folder in its place) ends the start with the box that names the file to remove and a line of
// the log, never a start that goes on looking; nothing of the game's is made.
TEST_F(EarlierDataFolderTest, AHolderFileThatCannotBeTakenOverEndsTheStartWithTheBoxNamingIt) {
  const std::string lock = "data/kestrune/" + std::string(kCarryLock);
  const std::string holder = plat::HolderFileName(lock);
  struct Case {
    const char* how;
    std::function<void()> make;
    std::string named;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"a folder where the ended one is moved aside",
            [&] {
              game_.WriteFile(holder, HolderRecord(EndedProcess(), 0, SystemFileLine("/proc/sys/kernel/random/boot_id"),
                                                   HostName()));
              game_.MakeFolder(holder + ".ended/kept");
            },
            holder + ".ended"},
           {"a pipe", [&] { mkfifo(Host(holder).c_str(), 0600); }, holder},
           {"a folder", [&] { game_.MakeFolder(holder + "/kept"); }, holder}}) {
    SCOPED_TRACE(c.how);
    fs::remove_all(Host("data"));
    WriteGame(3);
    MakeEarlierFolder();
    game_.MakeFolder("data/kestrune");
    c.make();
    const int status = ChildStatus([&] {
      const ScopedLockFailure failure(ENOLCK);
      SetUpGame game(game_.EnginePath());
      const bool ended = game.SetUp() == 3;
      const bool named = boxes_.size() == 1 && plat::MessageBoxText(boxes_[0]).find(Host(c.named)) != std::string::npos;
      const bool held[] = {ended, named};
      return (held[0] ? 0 : 1) | (held[1] ? 0 : 2);
    });
    EXPECT_EQ(status, 0) << "1 the start went on, 2 no box or one that does not name " << c.named
                         << " (142 it did not end)";
    EXPECT_FALSE(game_.Exists(kCarried));
  }
}

// A first start killed in the middle of its copy in a pid namespace of its own (a sandboxed game)
// leaves its folder of copies and its holder file; once no process is in that namespace, the next
// start knows that its maker has ended: it removes both and carries the folder over, without
// waiting for a holder whose end it cannot see. While a process is left there (the sandbox's
// first), that folder is never removed: the next start, the holder file removed as the box that
// names it says, carries the folder over beside it. This is known only where this process sees
// the processes of every pid namespace.
TEST_F(EarlierDataFolderTest, AStartKilledInAPidNamespaceOfItsOwnIsClearedAwayByTheNext) {
  if (PidSpace() != "4026531836") {
    std::cout << "skipped: this process is not in the first pid namespace, and sees not every process" << std::endl;
    GTEST_SKIP() << "this process is not in the first pid namespace";
  }
  WriteGame(3);
  constexpr int kEnded = 77;
  for (const bool space_stays : {false, true}) {
    SCOPED_TRACE(space_stays ? "a process left in the namespace" : "the namespace gone");
    fs::remove_all(Host("data"));
    const Files earlier = MakeEarlierFolder();
    int killed[2], release[2];
    ASSERT_EQ(pipe(killed) | pipe(release), 0);
    const pid_t sandbox = StartChild([&] {
      return InPidSpaceOfItsOwn([&] {
        const int start = ChildStatus([&] {
          plat::SetCarryFaultForTests([](std::size_t at) {
            if (at == 2) _exit(kEnded);
            return 0;
          });
          SetUpGame game(game_.EnginePath());
          return game.SetUp();
        });
        char byte = 0;
        if (space_stays && write(killed[1], &byte, 1) == 1) (void)!read(release[0], &byte, 1);
        return start;
      });
    });
    close(killed[1]);
    char byte = 0;
    const bool held = space_stays && read(killed[0], &byte, 1) == 1;
    const int status = held ? kEnded : EndStatus(sandbox);
    if (status == kNoNamespace) GTEST_SKIP() << "this system gives a process no pid namespace of its own";
    ASSERT_EQ(status, kEnded);
    std::set<std::string> left = EntriesOfDataFolder();
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(left.erase(plat::HolderFileName(kCarryLock)), 1u);
    const std::string copies = *left.begin();
    ASSERT_TRUE(copies.starts_with(":carrying.0123456789abcdef0123456789abcdef.")) << copies;
    if (held) fs::remove(Host("data/kestrune/" + plat::HolderFileName(kCarryLock)));
    // A start that took the holder for one whose end it cannot see would end with the box.
    const ScopedUnseenHolderWait wait(std::chrono::seconds(1));
    SetUpGame next(game_.EnginePath());
    ASSERT_EQ(next.SetUp(), 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), (held ? std::set<std::string>{copies, "Tale SaveData"}
                                           : std::set<std::string>{"Tale SaveData"}));
    (void)!write(release[1], &byte, 1);
    if (held) {
      EXPECT_EQ(EndStatus(sandbox), kEnded);
    }
    for (const int fd : {killed[0], release[0], release[1]}) close(fd);
  }
}

// A start that took the lock and ended without letting it go, left unreaped (a game started by
// a launcher that does not wait for it), holds nothing: the next start carries the folder over.
TEST_F(EarlierDataFolderTest, AStartThatEndedUnreapedDoesNotHoldUpTheNext) {
  WriteGame(3);
  const Files earlier = MakeEarlierFolder();
  game_.MakeFolder("data/kestrune");
  const pid_t ended = fork();
  if (ended == 0) {
    const plat::ExclusiveLock lock(game_.EnginePath("data\\kestrune\\") + kCarryLock);
    _exit(lock.Holds() ? 0 : 1);
  }
  siginfo_t end{};
  ASSERT_EQ(waitid(P_PID, ended, &end, WEXITED | WNOWAIT), 0);
  ASSERT_EQ(end.si_status, 0) << "the lock was not taken";
  ASSERT_TRUE(game_.Exists("data/kestrune/" + plat::HolderFileName(kCarryLock)));
  const pid_t start = StartChild([&] {
    SetUpGame game(game_.EnginePath());
    return game.SetUp() == 0 && boxes_.empty() ? 0 : 1;
  });
  // A start that waits on the one that ended waits for good: half a minute is beyond any copy.
  int status = -1;
  for (int i = 0; i < 3000 && waitpid(start, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (kill(start, SIGKILL) == 0) waitpid(start, &status, 0);
  plat::ForgetFolderListings();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start failed or asked, or it waited on";
  EXPECT_EQ(EndStatus(ended), 0);
  EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
  EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"});
}

// A start that takes over the holder file of a process that has ended, while another start moves
// a holder file over the one it moved aside, puts that one back only while the process it names
// runs: such a holder keeps the lock until it lets go, and one of a process that has ended is
// not put back to be taken over again.
TEST_F(EarlierDataFolderTest, AHolderFileMovedAsideIsPutBackOnlyWhileItsProcessRuns) {
  const std::string lock = game_.EnginePath("data\\kestrune\\") + kCarryLock;
  const std::string holder = "data/kestrune/" + plat::HolderFileName(kCarryLock);
  const std::string boot = SystemFileLine("/proc/sys/kernel/random/boot_id");
  struct Case {
    const char* how;
    std::string moved_in;
    bool runs;
  };
  for (const Case& c : {Case{"of a process that has ended", HolderRecord(EndedProcess(), 0, boot, HostName()), false},
                        Case{"of a process that runs", plat::RecordText(plat::ThisProcess()), true}}) {
    SCOPED_TRACE(c.how);
    fs::remove_all(Host("data"));
    game_.WriteFile(holder, HolderRecord(EndedProcess(), 0, boot, HostName()));
    game_.WriteFile("data/kestrune/moved-in", c.moved_in);
    const pid_t start = StartChild([&] {
      int steps = 0;
      plat::SetHolderTakeoverStepForTests([&] {
        if (steps++ == 0) fs::rename(Host("data/kestrune/moved-in"), Host(holder + ".ended"));
      });
      const plat::ExclusiveLock taken(lock);
      return taken.Holds() ? steps : 100;
    });
    const auto ended = [&] {
      siginfo_t end{};
      return waitid(P_PID, start, &end, WEXITED | WNOHANG | WNOWAIT) == 0 && end.si_pid == start;
    };
    if (c.runs) {
      // The holder that runs lets go in the end.
      bool put_back = false;
      for (int i = 0; i < 3000 && !put_back && !ended(); ++i) {
        put_back = game_.Exists(holder) && game_.ReadFile(holder) == c.moved_in;
        if (!put_back) usleep(10000);
      }
      EXPECT_TRUE(put_back) << "not put back";
      fs::remove(Host(holder));
    }
    EXPECT_EQ(EndStatus(start), 1) << "2 the holder file moved in was put back and taken over again, 100 no lock";
    EXPECT_FALSE(game_.Exists(holder + ".ended"));
  }
}

// Where the holder's end cannot be seen from here (a start on another machine sharing the home,
// ended in the middle of its copy), the box that ends the start once it has waited names the
// holder file and the folder of copies that start left, both for the player to remove; nothing
// of them is removed.
TEST_F(EarlierDataFolderTest, TheBoxOfAHolderWhoseEndCannotBeSeenNamesTheFolderOfCopiesItLeft) {
  WriteGame(3);
  MakeEarlierFolder();
  const plat::ProcessRecord other{"fedcba9876543210fedcba9876543210", "another-start", PidSpace(), "elsewhere", 4321,
                                  99};
  const std::string holder = "data/kestrune/" + plat::HolderFileName(kCarryLock);
  const std::string copies = "data/kestrune/:carrying." + plat::RecordWord(other);
  game_.WriteFile(holder, plat::RecordText(other));
  game_.WriteFile(copies + "/SAVE01.DAT", "1");
  const ScopedUnseenHolderWait wait(std::chrono::milliseconds(100));
  SetUpGame game(game_.EnginePath());
  EXPECT_EQ(game.SetUp(), 3);
  ASSERT_EQ(boxes_.size(), 1u);
  const std::string box = plat::MessageBoxText(boxes_[0]);
  EXPECT_NE(box.find(Host(holder)), std::string::npos) << box;
  EXPECT_NE(box.find(Host(copies)), std::string::npos) << box;
  EXPECT_TRUE(game_.Exists(copies + "/SAVE01.DAT"));
  EXPECT_FALSE(game_.Exists(kCarried));
}

// A wait of a few seconds is told to the player: a holder file of another machine, waited for
// since its end cannot be seen, shows the notice that says the start waits, under the game's
// name, and the start goes on once the file is gone.
TEST_F(EarlierDataFolderTest, ALongWaitIsToldToThePlayer) {
  WriteGame(3);
  const Files earlier = MakeEarlierFolder();
  game_.WriteFile("data/kestrune/" + plat::HolderFileName(kCarryLock),
                  HolderRecord(getpid(), 1, "another-start", HostName(), "fedcba9876543210fedcba9876543210"));
  int told[2];
  ASSERT_EQ(pipe(told), 0);
  const pid_t start = StartChild([&] {
    const ScopedLockFailure failure(ENOLCK);
    int shown = 0;
    const plat::ScopedWaitNoticeScript notice([&](const plat::WaitNoticeEvent& event) {
      if (event.kind == plat::WaitNoticeEvent::Kind::kShown && event.caption == "Tale") {
        ++shown;
        const std::string text = event.text + '\n';
        (void)!write(told[1], text.data(), text.size());
      }
      return false;
    });
    SetUpGame game(game_.EnginePath());
    return game.SetUp() == 0 && boxes_.empty() && shown == 1 ? 0 : 1;
  });
  close(told[1]);
  const std::string box = LineSaying(told[0], "終わるまで待ちます");
  fs::remove(Host("data/kestrune/" + plat::HolderFileName(kCarryLock)));
  EXPECT_EQ(EndStatus(start), 0) << "1 the start failed, showed a box or not one notice of the game's";
  close(told[0]);
  EXPECT_NE(box, "") << "no notice told of the wait";
  EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
}

// The notice does not hold the wait: with a holder that runs and gives the lock back 5 s after
// the start began waiting, and nobody answering anything (a box would wait for good, as a real
// one left unanswered does), the start goes on within seconds of the holder's end and carries
// the folder over. The notice was shown once, and closed as the wait ended, before the copy.
TEST_F(EarlierDataFolderTest, ANoticeNobodyAnswersLetsTheStartGoOnOnceTheHolderHasEnded) {
  using Kind = plat::WaitNoticeEvent::Kind;
  WriteGame(3);
  for (const int lock_failure : {0, ENOLCK}) {
    SCOPED_TRACE(lock_failure);
    fs::remove_all(Host("data"));
    const Files earlier = MakeEarlierFolder();
    game_.MakeFolder("data/kestrune");
    plat::ForgetFolderListings();
    const ScopedLockFailure failure(lock_failure);
    const LockHolder holder = HoldTheLock();
    ASSERT_GT(holder.pid, 0);
    const auto began = std::chrono::steady_clock::now();
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t start = StartChild([&] {
      const plat::ScopedMessageBoxAnswers unanswered([](const plat::MessageBoxRequest&) -> int {
        for (;;) pause();
      });
      std::vector<Kind> events;
      bool closed_before_the_copy = false;
      const plat::ScopedWaitNoticeScript notice([&](const plat::WaitNoticeEvent& event) {
        if (event.kind == Kind::kPumped) return false;
        events.push_back(event.kind);
        closed_before_the_copy = event.kind == Kind::kClosed && !fs::exists(Host(kCarried));
        (void)!write(told[1], "notice\n", 7);
        return false;
      });
      SetUpGame game(game_.EnginePath());
      return Unheld({game.SetUp() == 0, events == std::vector<Kind>{Kind::kShown, Kind::kClosed},
                     closed_before_the_copy});
    });
    close(told[1]);
    EXPECT_NE(LineSaying(told[0], "notice"), "") << "no notice within half a minute";
    std::this_thread::sleep_until(began + std::chrono::seconds(5));
    char byte = 0;
    EXPECT_EQ(write(holder.release, &byte, 1), 1);
    EXPECT_EQ(EndStatus(holder.pid), 0);
    EXPECT_TRUE(EndsWithin(start, std::chrono::seconds(30))) << "the start still waited half a minute after the "
                                                                "holder's end";
    EXPECT_EQ(EndStatus(start), 0) << "1 the start failed, 2 the notice was not shown once and closed, 4 it closed "
                                      "after the copy";
    for (const int fd : {told[0], holder.release}) close(fd);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
  }
}

// The player gives the wait up from the notice: the start ends without a box, the log says why,
// nothing of the game's is made, the earlier folder is as it was, and the start holds nothing
// once it has ended: when the holder gives the lock back, the next start carries the folder
// over without waiting. So on the road of a game of its own folder whose saves go to the
// application data folder.
TEST_F(EarlierDataFolderTest, APlayerWhoGivesTheWaitUpEndsTheStartAndLosesNothing) {
  using Kind = plat::WaitNoticeEvent::Kind;
  for (const auto& [kind, lock_failure] : {std::pair{3, 0}, std::pair{3, ENOLCK}, std::pair{1, 0}}) {
    SCOPED_TRACE(testing::Message() << kind << " " << lock_failure);
    const int ended = WriteGameOnItsRoadToTheDataFolder(static_cast<uint8_t>(kind));
    fs::remove_all(Host("data"));
    const Files earlier = MakeEarlierFolder();
    game_.MakeFolder("data/kestrune");
    plat::ForgetFolderListings();
    const ScopedLockFailure failure(lock_failure);
    const LockHolder holder = HoldTheLock();
    ASSERT_GT(holder.pid, 0);
    const pid_t start = StartChild([&] {
      std::vector<Kind> events;
      const plat::ScopedWaitNoticeScript notice([&](const plat::WaitNoticeEvent& event) {
        events.push_back(event.kind);
        return event.kind == Kind::kPumped && event.pump == 2;
      });
      SetUpGame game(game_.EnginePath());
      return Unheld({game.SetUp() == ended, boxes_.empty(),
                     events == std::vector<Kind>{Kind::kShown, Kind::kPumped, Kind::kPumped, Kind::kPumped,
                                                 Kind::kClosed},
                     Logged("the player gave up the wait for another start's copy"),
                     Logged("was given up (Operation canceled)")});
    });
    EXPECT_TRUE(EndsWithin(start, std::chrono::seconds(30))) << "the start did not end once the player gave up";
    EXPECT_EQ(EndStatus(start), 0) << "1 the start did not end as one that cannot go on, 2 a box, 4 the notice was "
                                      "not shown, pumped until given up and closed, 8 no line says the player gave "
                                      "up, 16 none says the lock was not taken";
    EXPECT_EQ(FilesIn(Host(kEarlier)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{plat::HolderFileName(kCarryLock)}) << "the holder's alone";
    char byte = 0;
    EXPECT_EQ(write(holder.release, &byte, 1), 1);
    EXPECT_EQ(EndStatus(holder.pid), 0);
    close(holder.release);
    const std::size_t next_from = log_.Lines().size();
    SetUpGame next(game_.EnginePath());
    ASSERT_EQ(next.SetUp(), 0);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"});
    EXPECT_FALSE(Logged("waited a second for the lock", next_from)) << "the lock was left held";
  }
  EXPECT_TRUE(boxes_.empty());
}

// Save folders whose names end in a character whose second byte is a backslash (表, ソ, 十, 能,
// 予, 構), also one named as the start of another's: each first start after the update carries
// every file whole, asks nothing, and leaves nothing beside the games' folders and the lock.
TEST_F(EarlierDataFolderTest, FoldersNamedWithABackslashSecondByteAreCarriedOverWhole) {
  for (const std::vector<std::string>& names : std::initializer_list<std::vector<std::string>>{
           {"テスト表"}, {"代表"}, {"十"}, {"機能"}, {"予"}, {"ソード", "ソ"}, {"構成", "構"}}) {
    SCOPED_TRACE(names.front());
    fs::remove_all(Host("data"));
    std::set<std::string> carried;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      WriteGame(3, plat::Utf8ToSjis(name));
      const Files earlier = MakeEarlierFolder("", "data/" + name + "/");
      SetUpGame game(game_.EnginePath());
      ASSERT_EQ(game.SetUp(), 0);
      EXPECT_EQ(FilesIn(Host("data/kestrune/" + name)), earlier);
      carried.insert(name);
      EXPECT_EQ(EntriesOfDataFolder(), carried);
    }
  }
  EXPECT_TRUE(boxes_.empty());
}

// A first start without an earlier folder takes no lock, and makes no file for one.
TEST_F(EarlierDataFolderTest, AStartWithoutAnEarlierFolderMakesNoLock) {
  WriteGame(3);
  SetUpGame game(game_.EnginePath());
  ASSERT_EQ(game.SetUp(), 0);
  EXPECT_EQ(FilesIn(Host("data/kestrune")).count(kCarryLock), 0u);
  EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"});
}

// A lock that cannot be taken (its file a folder) ends the start with the box that names it, not
// the game's folder, and the log says why, on either road to the application data folder.
TEST_F(EarlierDataFolderTest, ALockThatCannotBeTakenIsNamedInTheBox) {
  MakeEarlierFolder();
  game_.MakeFolder(std::string("data/kestrune/") + kCarryLock);
  for (const uint8_t kind : std::initializer_list<uint8_t>{3, 1}) {
    SCOPED_TRACE(int{kind});
    boxes_.clear();
    const int ended = WriteGameOnItsRoadToTheDataFolder(kind);
    SetUpGame game(game_.EnginePath());
    ASSERT_EQ(game.SetUp(), ended);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(plat::MessageBoxText(boxes_[0]), Host("data/kestrune/") + kCarryLock +
                                                   "\nセーブデータ作成フォルダの作成に失敗しました。\nセーブデータの作成、"
                                                   "アプリケーション設定の保存を行うことができません。");
    EXPECT_TRUE(Logged(" cannot be taken (Is a directory)")) << log_.Last();
    EXPECT_FALSE(game_.Exists(kCarried));
  }
}

// Where flock is not supported (a network home without its lock service), the first start after
// the update carries the folder over all the same, under a holder file that it removes again;
// one left by a process that has ended (its number gone or given to another, or from before the
// machine started again, or never written whole) is taken over.
TEST_F(EarlierDataFolderTest, WhereTheFileSystemKeepsNoLocksTheFirstStartCarriesTheFolderOver) {
  const std::string holder = "data/kestrune/" + plat::HolderFileName(kCarryLock);
  const std::string boot = SystemFileLine("/proc/sys/kernel/random/boot_id");
  struct Case {
    const char* how;
    int error;
    std::string record;
  };
  for (const Case& c : {Case{"no lock service", ENOLCK, ""}, Case{"not supported", EOPNOTSUPP, ""},
                        Case{"no such call", ENOSYS, ""},
                        Case{"a holder that ended", ENOLCK, HolderRecord(EndedProcess(), 0, boot, HostName())},
                        Case{"its number given to another", ENOLCK, HolderRecord(getpid(), 1, boot, HostName())},
                        Case{"from before the start of the machine", ENOLCK,
                             HolderRecord(getpid(), 1, "another-start", HostName())},
                        Case{"never written whole", ENOLCK, "pid 1\nst"}}) {
    SCOPED_TRACE(c.how);
    fs::remove_all(Host("data"));
    WriteGame(3);
    const Files earlier = MakeEarlierFolder();
    if (!c.record.empty()) game_.WriteFile(holder, c.record);
    const std::size_t from = log_.Lines().size();
    const ScopedLockFailure failure(c.error);
    SetUpGame game(game_.EnginePath());
    ASSERT_EQ(game.SetUp(), 0);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"}) << "the holder file is removed";
    EXPECT_TRUE(Logged("keeps no locks", from)) << log_.Last();
  }
  EXPECT_TRUE(boxes_.empty());
}

// A start that waits for the lock (a flock, or a holder file naming a process that runs) says so
// in the log once it has waited about a second, and goes on once the lock is free.
TEST_F(EarlierDataFolderTest, AStartThatHasWaitedASecondForTheLockSaysSoAndGoesOnWhenItIsFree) {
  WriteGame(3);
  for (const int lock_failure : {0, ENOLCK}) {
    SCOPED_TRACE(lock_failure);
    fs::remove_all(Host("data"));
    const Files earlier = MakeEarlierFolder();
    game_.MakeFolder("data/kestrune");
    plat::ForgetFolderListings();
    const ScopedLockFailure failure(lock_failure);
    const LockHolder holder = HoldTheLock();
    ASSERT_GT(holder.pid, 0);
    int lines[2];
    ASSERT_EQ(pipe(lines), 0);
    const pid_t start = StartChild([&] {
      const plat::ScopedDiagnosticSink sink([&](std::string_view line) {
        const std::string text = std::string(line) + '\n';
        (void)!write(lines[1], text.data(), text.size());
      });
      SetUpGame game(game_.EnginePath());
      return game.SetUp() == 0 && boxes_.empty() ? 0 : 1;
    });
    close(lines[1]);
    const std::string said = LineSaying(lines[0], "waited a second for the lock");
    char byte = 0;
    EXPECT_EQ(write(holder.release, &byte, 1), 1);
    // The rest of what the start says, until it ends.
    while (read(lines[0], &byte, 1) == 1) continue;
    EXPECT_EQ(EndStatus(holder.pid), 0);
    EXPECT_EQ(EndStatus(start), 0) << "1 the start failed or asked";
    for (const int fd : {lines[0], holder.release}) close(fd);
    const std::string which = lock_failure == 0 ? "another process" : "process " + std::to_string(holder.pid);
    EXPECT_NE(said.find(Host("data/kestrune/") + kCarryLock), std::string::npos) << said;
    EXPECT_NE(said.find(which), std::string::npos) << said;
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"});
  }
}

// The folder of copies that a start cut short left 3,000 folders deep is removed under an
// open-file limit of 1,024, folders its owner may not write among them, and the start carries
// the folder over (here with no bound on the time its removal takes).
TEST_F(EarlierDataFolderTest, AStaleFolderOfCopiesDeeperThanTheOpenFileLimitIsRemoved) {
  WriteGame(3);
  const Files earlier = MakeEarlierFolder();
  game_.MakeFolder("data/kestrune/:carrying");
  {
    plat::UniqueFd folder(open(Host("data/kestrune/:carrying").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < 3000; ++level) {
      ASSERT_TRUE(folder.IsOpen()) << level;
      ASSERT_EQ(mkdirat(folder.get(), "d", 0700), 0) << level;
      if (level % 1000 == 0) plat::UniqueFd(openat(folder.get(), "SAVE01.DAT", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
      plat::UniqueFd below(openat(folder.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (level % 1000 == 500) fchmod(folder.get(), 0500);
      folder = std::move(below);
    }
  }
  const int status = ChildStatus([&] {
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    plat::SetSweepBoundForTests([](std::size_t) { return false; });
    SetUpGame game(game_.EnginePath());
    return game.SetUp() == 0 && boxes_.empty() ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "1 the start failed or asked, 2 no open-file limit";
  EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
  EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"});
}

// A folder bind-mounted inside a stale folder of copies (the one an earlier version left, one of
// a start that has ended, or both), or over the folder of copies itself, keeps its files and its
// permission bits: the removal stays on its own mount and changes nothing on another, each stale
// folder but a mount itself is claimed under a name of its own, and the start carries the folder
// over all the same.
TEST_F(EarlierDataFolderTest, ABindMountInsideAStaleFolderOfCopiesKeepsItsFiles) {
  WriteGame(3);
  const std::string ended = std::string(":carrying.0123456789abcdef0123456789abcdef.") +
                            SystemFileLine("/proc/sys/kernel/random/boot_id") + "." + PidSpace() + "." +
                            std::to_string(EndedProcess()) + ".0";
  const fs::perms mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  struct Case {
    std::vector<std::string> stales;
    std::string within;
  };
  for (const Case& c : std::initializer_list<Case>{{{":carrying"}, "/within/mounted"},
                                                   {{ended}, "/within/mounted"},
                                                   {{":carrying", ended}, "/within/mounted"},
                                                   {{":carrying"}, ""},
                                                   {{ended}, ""}}) {
    SCOPED_TRACE(c.stales.back() + c.within);
    fs::remove_all(Host("data"));
    fs::remove_all(Host("elsewhere"));
    const Files earlier = MakeEarlierFolder();
    for (const char* name : {"a", "b"}) game_.WriteFile(std::string("elsewhere/") + name, "kept");
    fs::permissions(Host("elsewhere"), mode);
    for (const std::string& stale : c.stales) game_.MakeFolder("data/kestrune/" + stale + c.within);
    const Files kept = FilesIn(Host("elsewhere"));
    const int status = ChildStatus([&] {
      const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteProcFile("/proc/self/setgroups", "deny") ||
          !WriteProcFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
          !WriteProcFile("/proc/self/gid_map", gid + " " + gid + " 1") ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return kNoNamespace;
      }
      for (const std::string& stale : c.stales) {
        const std::string mounted = Host("data/kestrune/" + stale + c.within);
        if (mount(Host("elsewhere").c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0) return kNoNamespace;
      }
      SetUpGame game(game_.EnginePath());
      return game.SetUp() == 0 && boxes_.empty() ? 0 : 1;
    });
    if (status == kNoNamespace) GTEST_SKIP() << "this system gives a process no mount namespace of its own";
    EXPECT_EQ(status, 0) << "1 the start failed or asked";
    EXPECT_EQ(FilesIn(Host("elsewhere")), kept);
    EXPECT_EQ(fs::status(Host("elsewhere")).permissions(), mode);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    for (const std::string& stale : c.stales) {
      EXPECT_EQ(game_.Exists("data/kestrune/" + stale), c.within.empty()) << stale;
    }
  }
}

// The program, started as a player starts it on a kernel whose statx tells no mount's number (the
// library preloaded withholds it), tells the mounts apart by a file handle or by the descriptor's
// fdinfo: a folder bound inside the stale folder of copies that an earlier version left keeps its
// files and its permission bits, and the stale folder's own file is removed. Where none of them
// tells the mount, nothing of the stale folder is gone into or changed. The saves are carried
// over whole either way.
TEST_F(EarlierDataFolderTest, WithoutAMountNumberFromStatxTheProgramGoesIntoNoOtherMount) {
  WriteGame(3);
  test_support::WriteMainScript(game_, ".kind script\n  Return\n");
  const auto saves = [](Files files) {
    for (const char* written_back : {"USER.CFG", "APP_CFG.DAT"}) files.erase(written_back);
    return files;
  };
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::others_read;
  for (const std::string withheld : {"fdinfo", "handle", "handle fdinfo"}) {
    SCOPED_TRACE(withheld);
    for (const char* folder : {"data", "config", "elsewhere"}) fs::remove_all(Host(folder));
    const Files earlier = MakeEarlierFolder();
    for (const char* name : {"a", "b"}) game_.WriteFile(std::string("elsewhere/") + name, "kept");
    game_.WriteFile("data/kestrune/:carrying/LEFT.DAT", "left");
    game_.MakeFolder("data/kestrune/:carrying/within/mounted");
    for (const char* folder : {"elsewhere", "data/kestrune/:carrying/within"}) fs::permissions(Host(folder), mode);
    const Files kept = FilesIn(Host("elsewhere"));
    std::string printed;
    const test_support::OwnMountsRun run = test_support::RunWithBindMounts(
        {{Host("elsewhere"), Host("data/kestrune/:carrying/within/mounted")}}, [&] {
          const int status = test_support::RunProgram(
              "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'XDG_DATA_HOME=" + Host("data") + "' 'XDG_CONFIG_HOME=" +
                  Host("config") + "'",
              "'/L" + game_.HostPath() + "'", Host("printed.log"), printed,
              "timeout 60 env LD_PRELOAD=" KESTRUNE_MOUNT_IDS_WITHHELD " 'MOUNT_IDS_WITHHELD=" + withheld +
                  "' ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
          return status == 0 ? std::string() : "the program ended with " + std::to_string(status) + ":\n" + printed;
        });
    if (!run.refused.empty()) GTEST_SKIP() << run.refused;
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(FilesIn(Host("elsewhere")), kept);
    EXPECT_EQ(fs::status(Host("elsewhere")).permissions(), mode);
    EXPECT_EQ(saves(FilesIn(Host(kCarried))), saves(earlier));
    // The stale folder, claimed under a name of the start's own.
    std::size_t left = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(Host("data/kestrune"))) {
      if (!fs::exists(entry.path() / "LEFT.DAT")) continue;
      ++left;
      EXPECT_EQ(fs::status(entry.path() / "within").permissions(), mode);
      fs::permissions(entry.path() / "within", fs::perms::owner_all);
    }
    EXPECT_EQ(left, withheld == "handle fdinfo" ? 1u : 0u);
    fs::permissions(Host("elsewhere"), fs::perms::owner_all);
  }
}

// Runs `body` in a time namespace of its own (and a user namespace, which lets it have one) whose
// clock since the machine's start is a day ahead, as /proc shows the start of every process to
// it, and answers with its end status; kNoNamespace where the system refuses.
int InTimeSpaceOfItsOwn(const std::function<int()>& body) {
  const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
  if (unshare(CLONE_NEWUSER | CLONE_NEWTIME) != 0 || !WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
      !WriteProcFile("/proc/self/gid_map", gid + " " + gid + " 1") ||
      !WriteProcFile("/proc/self/timens_offsets", "boottime 86400 0")) {
    return kNoNamespace;
  }
  int status = 0;
  // Only the processes it starts are in the new namespace.
  const pid_t first = fork();
  if (first == 0) {
    alarm(120);
    _exit(body());
  }
  return first > 0 && waitpid(first, &status, 0) == first && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Two first starts after the update on one home where flock fails, the second taking the first
// for a start that has ended while it runs: a clone of its machine (one machine id, another boot
// id), or a start in a time namespace of its own. Both run as they come, or the first is held in
// the middle of its copy or at its rename, the second once it has claimed the first's folder of
// copies, until the first, its copy failed, waits for the second's: whatever the second believes,
// the game's folder holds every save byte-equal and the player's USER.CFG, no box names a folder
// of copies, the first goes on with the second's folder where the second claimed its own, and
// once both have ended one more start leaves nothing beside the game's folder but the lock. A
// second start that sees the first runs waits for it instead.
TEST_F(EarlierDataFolderTest, AStartTakenForEndedLosesNothingOfTheFolderThatStands) {
  WriteGame(3);
  MakeEarlierFolder();
  for (int i = 0; i < 200; ++i) {
    game_.WriteFile(kEarlier + "SAVE" + std::to_string(100 + i) + ".DAT", std::string(1000 + i, static_cast<char>(i)));
  }
  const Files earlier = FilesIn(Host(kEarlier));
  const bool time_spaces_given = ChildStatus([] { return InTimeSpaceOfItsOwn([] { return 0; }); }) != kNoNamespace;
  // Besides the steps the first is held at: the first held mid-copy and the second at its rename,
  // both let go at once: the first gives way to the second's folder.
  constexpr std::size_t kAsTheyCome = SIZE_MAX, kGivesWay = SIZE_MAX - 1;
  for (const bool clone : {true, false}) {
    for (const std::size_t held_at : {kAsTheyCome, std::size_t{100}, earlier.size(), kGivesWay}) {
      const std::string how = std::string(clone ? "a clone" : "a time namespace") +
                              (held_at == kAsTheyCome       ? ", both as they come"
                               : held_at == kGivesWay       ? ", the first giving way"
                               : held_at == earlier.size() ? ", the first held at its rename"
                                                           : ", the first mid-copy");
      SCOPED_TRACE(how);
      if (!clone && !time_spaces_given) {
        std::cout << "skipped: " << how << ": this system gives a process no time namespace of its own" << std::endl;
        continue;
      }
      fs::remove_all(Host("data/kestrune"));
      plat::ForgetFolderListings();
      int held[2], go_first[2], go_second[2], said[2], waits[2];
      ASSERT_EQ(pipe(held) | pipe(go_first) | pipe(go_second) | pipe(said) | pipe(waits), 0);
      char byte = 0;
      // 1 the start failed, 2 a box named a folder of copies.
      const auto outcome = [&](SetUpGame& game) {
        const bool failed = game.SetUp() != 0;
        const bool named = std::ranges::any_of(boxes_, [](const plat::MessageBoxRequest& box) {
          return plat::MessageBoxText(box).find(":carrying.") != std::string::npos;
        });
        return (failed ? 1 : 0) | (named ? 2 : 0);
      };
      const pid_t first = StartChild([&] {
        const plat::ScopedDiagnosticSink sink([&](std::string_view line) {
          if (line.find("waits for that start's copy") != std::string_view::npos) (void)!write(waits[1], "waits\n", 6);
        });
        const ScopedLockFailure failure(ENOLCK);
        plat::SetCarryFaultForTests([&](std::size_t at) {
          if (at == (held_at == kGivesWay ? 100 : held_at) && write(held[1], &byte, 1) == 1) {
            (void)!read(go_first[0], &byte, 1);
          }
          return 0;
        });
        SetUpGame game(game_.EnginePath());
        return outcome(game);
      });
      close(held[1]);
      const bool first_held = held_at == kAsTheyCome || read(held[0], &byte, 1) == 1;
      const pid_t second = StartChild([&] {
        close(waits[1]);
        const auto body = [&] {
          const plat::ScopedDiagnosticSink sink([&](std::string_view line) {
            if (line.find("waited a second for the lock") != std::string_view::npos) (void)!write(said[1], "waits\n", 6);
          });
          std::optional<ScopedMachineId> cloned;
          if (clone) cloned.emplace(Host("clone-"), "0123456789abcdef0123456789abcdef", "another-start");
          const ScopedLockFailure failure(ENOLCK);
          if (held_at == kGivesWay) {
            plat::SetCarryFaultForTests([&](std::size_t at) {
              if (at == earlier.size() && write(said[1], "renames\n", 8) == 8) (void)!read(go_second[0], &byte, 1);
              return 0;
            });
          } else if (held_at != kAsTheyCome) {
            plat::SetClaimPauseForTests([&] {
              if (write(said[1], "claimed\n", 8) == 8) (void)!read(go_second[0], &byte, 1);
            });
          }
          SetUpGame game(game_.EnginePath());
          return outcome(game);
        };
        return clone ? body() : InTimeSpaceOfItsOwn(body);
      });
      close(said[1]);
      close(waits[1]);
      const std::string second_did = held_at == kAsTheyCome ? "came" : LineSaying(said[0], "");
      ASSERT_EQ(write(go_first[1], &byte, 1), 1);
      const bool claimed = held_at != kGivesWay && second_did == "claimed";
      const bool first_waited = claimed && LineSaying(waits[0], "waits") != "";
      if (held_at == kGivesWay || claimed) {
        ASSERT_EQ(write(go_second[1], &byte, 1), 1);
      }
      const int first_status = EndStatus(first);
      ASSERT_EQ(write(go_second[1], &byte, 1), 1);
      const int second_status = EndStatus(second);
      for (const int fd : {held[0], go_first[0], go_first[1], go_second[0], go_second[1], said[0], waits[0]}) {
        close(fd);
      }
      EXPECT_TRUE(first_held) << "the first start failed before its copy";
      EXPECT_NE(second_did, "") << "the second start neither claimed the first's folder of copies nor waited";
      EXPECT_EQ(FilesIn(Host(kCarried)), earlier)
          << "the second " << second_did << "; the first ended " << first_status << ", the second " << second_status;
      EXPECT_LE(std::max(first_status, second_status), 1) << "2 a box named a folder of copies, over 3 a start did "
                                                             "not end by itself";
      EXPECT_EQ(first_waited, claimed) << "the first did not wait for the second's copy";
      if (held_at == kGivesWay || claimed) {
        EXPECT_EQ(first_status, 0) << "the first did not go on with the second's folder";
      }
      SetUpGame next(game_.EnginePath());
      EXPECT_EQ(next.SetUp(), 0);
      EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"}) << "left after one more start";
    }
  }
  EXPECT_TRUE(boxes_.empty());
}

// A folder of copies changed before it takes the game's folder's name (moved away and another
// made in its place, a copy removed from it) is not put in place, nor is a file where the game's
// folder goes given way to as another start's folder: the start fails its copy and leaves no
// folder of the game's, and the next start carries the folder over whole.
TEST_F(EarlierDataFolderTest, AFolderOfCopiesChangedBeforeItsRenameIsNotPutInPlace) {
  WriteGame(3);
  const Files earlier = MakeEarlierFolder();
  const std::string in_place = Host("data/kestrune/Tale SaveData");
  struct Case {
    const char* how;
    std::function<void(const std::string& staging)> change;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"another folder in its place",
            [&](const std::string& staging) {
              fs::rename(staging, Host("moved"));
              fs::create_directory(staging);
              fs::copy_file(Host("USER.CFG"), staging + "/USER.CFG");
            }},
           {"a copy removed", [](const std::string& staging) { fs::remove(staging + "/SAVE01.DAT"); }},
           {"a file where the game's folder goes", [&](const std::string&) { std::ofstream(in_place) << "a file"; }}}) {
    SCOPED_TRACE(c.how);
    fs::remove_all(Host("data/kestrune"));
    fs::remove_all(Host("moved"));
    const int status = ChildStatus([&] {
      plat::SetCarryFaultForTests([&](std::size_t at) {
        if (at == earlier.size()) c.change(Host("data/kestrune/:carrying." + plat::RecordWord(plat::ThisProcess())));
        return 0;
      });
      SetUpGame game(game_.EnginePath());
      return (game.SetUp() == 3 ? 0 : 1) | (Logged("by another start") ? 2 : 0);
    });
    EXPECT_EQ(status, 0) << "1 the start went on, 2 it gave way to another start";
    EXPECT_FALSE(fs::is_directory(in_place)) << "a folder was put in place";
    std::error_code ignored;
    fs::remove(in_place, ignored);
    SetUpGame next(game_.EnginePath());
    ASSERT_EQ(next.SetUp(), 0);
    EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Tale SaveData"});
  }
}

// A start that ends while it holds a folder of copies it claimed leaves it under its own name:
// the next start takes it for that start's, claims it in turn, removes it and carries the folder
// over; so does the next start of another game, which has nothing to carry over.
TEST_F(EarlierDataFolderTest, AClaimLeftByAStartThatEndedIsRemovedByTheNextStart) {
  const std::string ended = std::string(":carrying.0123456789abcdef0123456789abcdef.") +
                            SystemFileLine("/proc/sys/kernel/random/boot_id") + "." + PidSpace() + "." +
                            std::to_string(EndedProcess()) + ".0";
  for (const std::string next_game : {"Tale", "Other"}) {
    SCOPED_TRACE(next_game);
    fs::remove_all(Host("data"));
    WriteGame(3);
    const Files earlier = MakeEarlierFolder();
    game_.WriteFile("data/kestrune/" + ended + "/SAVE01.DAT", "left");
    constexpr int kEnded = 77;
    const int status = ChildStatus([&] {
      plat::SetClaimPauseForTests([] { _exit(kEnded); });
      SetUpGame game(game_.EnginePath());
      return game.SetUp();
    });
    EXPECT_EQ(status, kEnded) << "the start claimed nothing";
    std::set<std::string> left = EntriesOfDataFolder();
    left.erase(plat::HolderFileName(kCarryLock));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(game_.Exists("data/kestrune/" + *left.begin() + "/SAVE01.DAT")) << "the claim is not left whole";
    WriteGame(3, "", next_game);
    SetUpGame next(game_.EnginePath());
    ASSERT_EQ(next.SetUp(), 0);
    if (next_game == "Tale") {
      EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
    }
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{next_game + " SaveData"});
  }
}

// A start whose folder of copies another start claimed and removed, with no folder of the game's
// to come (a clone of its machine sweeping what it takes for what a start that has ended left, as
// a start of another game does), waits for no folder that never takes the game's name: a start's
// of another machine and its claim, which no start removes. It ends at once with the box, and the
// next start carries the folder over whole.
TEST_F(EarlierDataFolderTest, AClaimedStartWaitsForNoFolderButItsClaimers) {
  WriteGame(3);
  const Files earlier = MakeEarlierFolder();
  const std::string other = ":carrying." + plat::RecordWord({"fedcba9876543210fedcba9876543210", "another-start",
                                                              PidSpace(), "elsewhere", 4321, 99});
  for (const std::string& name : {other, other + ".1"}) game_.WriteFile("data/kestrune/" + name + "/SAVE01.DAT", "1");
  int held[2], go[2];
  ASSERT_EQ(pipe(held) | pipe(go), 0);
  char byte = 0;
  const pid_t first = StartChild([&] {
    const ScopedLockFailure failure(ENOLCK);
    plat::SetCarryFaultForTests([&](std::size_t at) {
      if (at == 2 && write(held[1], &byte, 1) == 1) (void)!read(go[0], &byte, 1);
      return 0;
    });
    SetUpGame game(game_.EnginePath());
    return game.SetUp() != 0 && boxes_.size() == 1 ? 0 : 1;
  });
  close(held[1]);
  ASSERT_EQ(read(held[0], &byte, 1), 1) << "the first start failed before its copy";
  EXPECT_EQ(ChildStatus([&] {
              const ScopedMachineId cloned(Host("clone-"), "0123456789abcdef0123456789abcdef", "another-start");
              plat::RemoveEndedCarries(game_.EnginePath("data\\kestrune\\:carrying"));
              std::set<std::string> left = EntriesOfDataFolder();
              left.erase(plat::HolderFileName(kCarryLock));
              return left == std::set<std::string>{other, other + ".1"} ? 0 : 1;
            }),
            0)
      << "the clone did not remove the first's folder of copies";
  ASSERT_EQ(write(go[1], &byte, 1), 1);
  EXPECT_TRUE(EndsWithin(first, std::chrono::seconds(8))) << "the start waited for a folder of another";
  EXPECT_EQ(EndStatus(first), 0) << "the start went on, or showed no box";
  for (const int fd : {held[0], go[0], go[1]}) close(fd);
  SetUpGame next(game_.EnginePath());
  EXPECT_EQ(next.SetUp(), 0);
  EXPECT_EQ(FilesIn(Host(kCarried)), earlier);
  EXPECT_EQ(EntriesOfDataFolder(), (std::set<std::string>{other, other + ".1", "Tale SaveData"}));
}

// What starts that have ended left beside the games' folders goes with the next starts of a game
// that carries nothing over, each of which goes on to its window: a holder file of a start killed
// while it held the lock with the next start, and 200 folders of copies of 50 files each over a
// few, whose removals stop at their bound (here 2,000 entries removed, in place of a second).
TEST_F(EarlierDataFolderTest, WhatEndedStartsLeftGoesWithTheNextStartsEachStoppingAtItsBound) {
  const std::string boot = SystemFileLine("/proc/sys/kernel/random/boot_id");
  const std::string ended = ":carrying.0123456789abcdef0123456789abcdef." + boot + "." + PidSpace() + "." +
                            std::to_string(EndedProcess()) + ".";
  struct Case {
    const char* how;
    int folders;
    int fewest_starts, most_starts;
  };
  for (const Case& c : {Case{"a killed holder's file", 0, 1, 1}, Case{"200 folders of copies", 200, 2, 30}}) {
    SCOPED_TRACE(c.how);
    fs::remove_all(Host("data"));
    WriteGame(3, "", "Other");
    if (c.folders == 0) {
      game_.WriteFile("data/kestrune/" + plat::HolderFileName(kCarryLock),
                      HolderRecord(EndedProcess(), 0, boot, HostName()));
    }
    for (int folder = 0; folder < c.folders; ++folder) {
      for (int file = 0; file < 50; ++file) {
        game_.WriteFile("data/kestrune/" + ended + std::to_string(folder) + "/SAVE" + std::to_string(file), "1");
      }
    }
    int starts = 0;
    for (; starts < 30 && EntriesOfDataFolder() != std::set<std::string>{"Other SaveData"}; ++starts) {
      ASSERT_EQ(ChildStatus([&] {
                  plat::SetSweepBoundForTests([](std::size_t removed) { return removed >= 2000; });
                  SetUpGame game(game_.EnginePath());
                  return game.SetUp() == 0 && boxes_.empty() ? 0 : 1;
                }),
                0);
    }
    EXPECT_EQ(EntriesOfDataFolder(), std::set<std::string>{"Other SaveData"});
    EXPECT_GE(starts, c.fewest_starts) << "a start removed all at once";
    EXPECT_LE(starts, c.most_starts);
  }
}

// A save folder named with the longest name the system allows is carried over beside the
// others: the copies are made under a name of their own.
TEST_F(EarlierDataFolderTest, AFolderOfTheLongestNameIsCarriedOver) {
  std::string name;
  for (int i = 0; i < 85; ++i) name += "\u3042";
  ASSERT_EQ(name.size(), 255u);
  WriteGame(3, plat::Utf8ToSjis(name));
  const Files earlier = MakeEarlierFolder("", "data/" + name + "/");
  SetUpGame game(game_.EnginePath());
  ASSERT_EQ(game.SetUp(), 0);
  EXPECT_EQ(FilesIn(Host("data/kestrune/" + name + "/")), earlier);
  EXPECT_TRUE(boxes_.empty());
}

// A folder of another program that has the game's folder name and a file named as a settings
// file, but not as the engine writes it: nothing of it is carried over, the log says why, and
// the game starts afresh from its template.
TEST_F(EarlierDataFolderTest, AFolderWhoseSettingsFileTheEngineDidNotWriteIsNotCarriedOver) {
  const std::string user_config = Text(kvxtools::WriteUserConfigFile({}));
  struct Case {
    const char* folder;
    const char* name;
    std::string contents;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"notes", "user.cfg", "[window]\nwidth=640\n"},
           {"chat", "USER.CFG", Text(kvxtools::WriteUserConfigFile({{}, {}, {}, ""}))},
           {"mail", "User.Cfg", user_config + std::string(2, '\0')},
           {"maps", "app_cfg.dat", Text(kvxtools::WriteGameSettings(kGameSettingsSize, std::vector<uint8_t>(100)))}}) {
    SCOPED_TRACE(c.folder);
    WriteGame(3, c.folder);
    game_.WriteFile(std::string("data/") + c.folder + "/" + c.name, c.contents);
    game_.WriteFile(std::string("data/") + c.folder + "/notes.db", "another program's");
    SetUpGame game(game_.EnginePath());
    ASSERT_EQ(game.SetUp(), 0);
    EXPECT_FALSE(game_.Exists(std::string("data/kestrune/") + c.folder + "/notes.db"));
    EXPECT_EQ(game_.ReadFile(std::string("data/kestrune/") + c.folder + "/USER.CFG"), game_.ReadFile("USER.CFG"));
    EXPECT_TRUE(Logged("the folder " + Host(std::string("data/") + c.folder + "/") + " is not carried over: " + c.name +
                       " there is not a settings file as the engine writes it"))
        << log_.Last();
  }
}

// A game that keeps its folder in the documents folder had none in the data folder: a folder of
// its name there is not its own, and nothing of it is copied.
TEST_F(EarlierDataFolderTest, AGameOfTheDocumentsFolderCarriesNothingOver) {
  const ScopedEnvironment home("HOME", Host("home").c_str());
  game_.MakeFolder("home/Documents");
  WriteGame(0);
  MakeEarlierFolder();
  SetUpGame game(game_.EnginePath());
  ASSERT_EQ(game.SetUp(), 0);
  EXPECT_EQ(std::string(game.GetSaveFolder()), game_.EnginePath("home\\Documents\\Tale SaveData\\"));
  EXPECT_FALSE(game_.Exists("home/Documents/Tale SaveData/SAVE01.DAT"));
  EXPECT_FALSE(game_.Exists("data/kestrune/Tale SaveData"));
}

// The save folder the player chose before the update stays chosen after it: the choice kept for
// the earlier folder's settings file moves to the new one, whether this start carries the
// folder over or a start of the version before this one did (without the choice). A choice
// kept for the new settings file since then stands.
TEST_F(EarlierDataFolderTest, ThePlayersChoiceOfSaveFolderOutlivesTheMove) {
  const test_support::TempGameFolder before, since;
  struct Case {
    const char* how;
    bool carried_before;
    const test_support::TempGameFolder* chosen_since;
  };
  for (const Case& c : {Case{"carried over now", false, nullptr}, Case{"carried over before", true, nullptr},
                        Case{"chosen again since", true, &since}}) {
    SCOPED_TRACE(c.how);
    for (const char* folder : {"data", "config"}) fs::remove_all(Host(folder));
    WriteGame(2);
    MakeEarlierFolder(before.EnginePath());
    // The record as the player's earlier starts kept it: settings file and folder, each ended by a zero.
    std::string record = game_.EnginePath("data\\Tale SaveData\\USER.CFG") + '\0' + before.EnginePath() + '\0';
    if (c.carried_before) {
      fs::create_directories(Host("data/kestrune"));
      fs::copy(Host(kEarlier), Host(kCarried));
    }
    if (c.chosen_since != nullptr) {
      kvxtools::UserConfigFile user_config;
      user_config.chosen_folder = c.chosen_since->EnginePath();
      game_.WriteFile(kCarried + "USER.CFG", Text(kvxtools::WriteUserConfigFile(user_config)));
      record += game_.EnginePath("data\\kestrune\\Tale SaveData\\USER.CFG") + '\0';
      record += c.chosen_since->EnginePath() + '\0';
    }
    game_.WriteFile("config/kestrune/save-folders", record);
    SetUpGame game(game_.EnginePath());
    ASSERT_EQ(game.SetUp(), 0);
    EXPECT_EQ(std::string(game.GetSaveFolder()), (c.chosen_since != nullptr ? *c.chosen_since : before).EnginePath());
  }
}

// The saves that an earlier version kept in the desktop's data folder itself go on in the
// engine's folder: the plain files of a real folder that holds the settings the set-up writes
// are copied once, and the earlier folder keeps them. A link, a program, a folder within, or a
// folder without the settings files is not carried over.
TEST_F(GameSetUpTest, SavesThatAnEarlierVersionKeptInTheDesktopsDataFolderAreCarriedOverOnce) {
  WriteGame(3);
  const test_support::TempGameFolder outside;
  outside.WriteFile("USER.CFG", "not the game's");
  {
    SetUpGame earlier(game_.EnginePath());
    ASSERT_EQ(earlier.SetUp(), 0);
    earlier.GetGameSettings()[29] = 42;
    earlier.SaveSettings(0);
  }
  const std::string kept = game_.HostPath() + "data/Tale SaveData/";
  std::filesystem::rename(game_.HostPath() + "data/kestrune/Tale SaveData", kept);
  game_.WriteFile("data/Tale SaveData/SAVE01.DAT", "saved");
  game_.WriteFile("data/Tale SaveData/run.sh", "#!/bin/sh");
  std::filesystem::permissions(kept + "run.sh", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  game_.WriteFile("data/Tale SaveData/within/SAVE02.DAT", "saved");
  std::filesystem::create_symlink(outside.HostPath() + "USER.CFG", kept + "LINK.CFG");
  std::filesystem::create_symlink(kept, game_.HostPath() + "data/Linked SaveData");
  game_.WriteFile("data/Bare SaveData/SAVE01.DAT", "saved");

  SetUpGame carried(game_.EnginePath());
  ASSERT_EQ(carried.SetUp(), 0);
  EXPECT_EQ(carried.GetGameSettings()[29], 42);
  EXPECT_EQ(game_.ReadFile("data/kestrune/Tale SaveData/SAVE01.DAT"), "saved");
  for (const char* left : {"run.sh", "within", "LINK.CFG"}) {
    EXPECT_FALSE(game_.Exists(std::string("data/kestrune/Tale SaveData/") + left)) << left;
  }
  for (const char* name : {"USER.CFG", "APP_CFG.DAT", "SAVE01.DAT", "run.sh", "within/SAVE02.DAT"}) {
    EXPECT_TRUE(game_.Exists(std::string("data/Tale SaveData/") + name)) << name;
  }
  EXPECT_TRUE(Logged("an earlier version kept in " + kept + " were copied to " + game_.HostPath() +
                     "data/kestrune/Tale SaveData/")) << log_.Last();
  carried.SaveSettings(0);
  std::filesystem::remove(game_.HostPath() + "data/kestrune/Tale SaveData/SAVE01.DAT");
  SetUpGame again(game_.EnginePath());
  ASSERT_EQ(again.SetUp(), 0);
  EXPECT_FALSE(game_.Exists("data/kestrune/Tale SaveData/SAVE01.DAT")) << "carried over once";

  for (const char* application : {"Linked", "Bare"}) {
    SCOPED_TRACE(application);
    WriteGame(3, "", application);
    SetUpGame fresh(game_.EnginePath());
    ASSERT_EQ(fresh.SetUp(), 0);
    EXPECT_FALSE(game_.Exists(std::string("data/kestrune/") + application + " SaveData/SAVE01.DAT"));
  }
}

}  // namespace
