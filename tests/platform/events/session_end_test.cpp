// A request to end the program waits, blocked, for the window thread, and the programs this one
// starts get none of that. Each test catches the requests on a thread of its own, which the
// request is raised on: the other threads of the test's process keep the signals as they were.
#include "platform/events/session_end.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files/file_system_ops.h"
#include "platform/files/process.h"
#include "platform/system/hang_ups.h"
#include "platform/window/display_wait.h"
#include "support/temp_game_folder.h"
#include "support/thread_status.h"

namespace {

void OnCatchingThread(const std::function<void()>& body) {
  std::thread([&body] {
    plat::CatchEndRequests();
    body();
  }).join();
}

TEST(SessionEndTest, ARequestWakesTheWaitOnTheDisplayAndIsTakenOnce) {
  int silent[2];
  ASSERT_EQ(pipe(silent), 0);
  OnCatchingThread([&] {
    plat::WaitOnConnection(silent[0]);
    raise(SIGTERM);
    EXPECT_TRUE(plat::WaitForDisplay(10000)) << "the wait ran out";
    plat::WaitOnConnection(-1);
    EXPECT_TRUE(plat::TakeEndRequest());
    EXPECT_FALSE(plat::TakeEndRequest());
  });
  close(silent[0]);
  close(silent[1]);
}

// A copy of its own /proc status tells what the program started with: no signal blocked or
// ignored (this program ignores SIGPIPE and SIGXFSZ), but a hang-up this one was started to ignore.
TEST(SessionEndTest, AProgramStartedMeanwhileStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
  const test_support::TempGameFolder folder;
  OnCatchingThread([&] {
    plat::LetFileSizeLimitFailWrites();
    const std::optional<plat::ProgramFile> copy = plat::ProgramFile::Open("Z:\\bin\\cp");
    ASSERT_TRUE(copy);
    std::optional<plat::StartedProgram> started = copy->Start({"/proc/self/status", folder.HostPath() + "status"});
    ASSERT_TRUE(started);
    while (!started->EndsWithin(1000)) {
    }
  });
  const std::string status = folder.ReadFile("status");
  const auto signals = [&status](std::string_view field) { return test_support::StatusSignals(status, field); };
  // The C library keeps the signals from 32 to below SIGRTMIN for itself, and ignores them in
  // what it starts.
  const unsigned long long library_own = ((1ull << (SIGRTMIN - 1)) - 1) & ~((1ull << 31) - 1);
  EXPECT_EQ(signals("SigBlk"), 0u);
  EXPECT_EQ(signals("SigIgn") & ~library_own, plat::HangUpsIgnored() ? 1ull << (SIGHUP - 1) : 0u);
}

// A process that a library forks (a helper it starts) is not this program: no end request waits
// in it for a window thread.
TEST(SessionEndTest, AProcessForkedMeanwhileHasTheEndSignalsUnblocked) {
  OnCatchingThread([] {
    const pid_t child = fork();
    if (child == 0) {
      sigset_t blocked;
      pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
      _exit(sigismember(&blocked, SIGTERM) + 2 * sigismember(&blocked, SIGINT) + 4 * sigismember(&blocked, SIGHUP));
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0) << "1 SIGTERM, 2 SIGINT and 4 SIGHUP blocked, times 256";
  });
}

}  // namespace
