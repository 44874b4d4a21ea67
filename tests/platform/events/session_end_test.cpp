// A request to end the program waits, blocked, for the window thread, and the programs this one
// starts get none of that. Each test catches the requests on a thread of its own, which the
// request is raised on: the other threads of the test's process keep the signals as they were.
#include "platform/events/session_end.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/files/process.h"
#include "platform/window/display_wait.h"
#include "support/temp_game_folder.h"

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

// A copy of its own /proc status tells what the program started with.
TEST(SessionEndTest, AProgramStartedMeanwhileStartsWithNoSignalBlockedAndSigpipesDefault) {
  const test_support::TempGameFolder folder;
  OnCatchingThread([&] {
    const std::optional<plat::ProgramFile> copy = plat::ProgramFile::Open("Z:\\bin\\cp");
    ASSERT_TRUE(copy);
    std::optional<plat::StartedProgram> started = copy->Start({"/proc/self/status", folder.HostPath() + "status"});
    ASSERT_TRUE(started);
    while (!started->EndsWithin(1000)) {
    }
  });
  const std::string status = folder.ReadFile("status");
  const auto signals = [&status](const std::string& line) {
    const std::size_t at = status.find(line + ":\t");
    return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + line.size() + 2, 16), nullptr, 16);
  };
  EXPECT_EQ(signals("SigBlk"), 0u);
  EXPECT_EQ(signals("SigIgn") & (1ull << (SIGPIPE - 1)), 0u);
}

}  // namespace
