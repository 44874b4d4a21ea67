// The built program, started on a copy of the demo as a player starts it, ended from outside by
// a request to end the program (SIGTERM, as a log-off sends it) at moments of the opening movie.
// It ends with status 0 and, built with the sanitizers, without a report of theirs: no paint into
// the window that went, no leak of what the movie libraries loaded. Copied with its movie
// libraries into a folder named in half-width kana, it plays the opening movie from there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "demo_game_copy.h"
#include "support/game_settings_files.h"
#include "support/half_width_names.h"
#include "support/outside_client.h"
#include "support/spawned_process.h"

namespace {

class DemoProgramGuiTest : public DemoGameCopyTest {
 protected:
  // A file of the build folder (the fixture has checked that it is named).
  static std::string Built(const char* file) { return std::string(std::getenv("KESTRUNE_TOOLS_DIR")) + "/" + file; }

  // Starts `program` on the game's copy, and once `until` answers true for the program's pid ends
  // it with `end` (by default a request to end) and waits for its end: its wait status; `printed`
  // what it wrote on both streams.
  int RunAndEnd(const std::string& program, const std::function<bool(pid_t)>& until, std::string& printed,
                const std::function<void(pid_t)>& end = [](pid_t child) { kill(child, SIGTERM); }) {
    const std::string argument = "/L" + game_.HostPath();
    const std::string log = game_.HostPath() + "printed.log";
    const pid_t child = fork();
    if (child == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    while (!until(child)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    end(child);
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream stream(log);
    std::stringstream text;
    text << stream.rdbuf();
    printed = text.str();
    return status;
  }

  // Whether the program has loaded the movie player `player`, as it does with its first movie.
  static bool PlayerLoaded(pid_t child, const std::string& player) {
    std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(player) != std::string::npos;
  }
};

// The request comes once the movie has come (the program catches requests by then, however slow
// a loaded machine's start), at its start and a few looks of RunAndEnd's into it.
TEST_F(DemoProgramGuiTest, ARequestToEndDuringTheOpeningMovieEndsTheProgramCleanly) {
  for (const int looks_into_the_movie : {0, 15, 30}) {
    SCOPED_TRACE("SIGTERM " + std::to_string(looks_into_the_movie) + " looks into the movie");
    std::string printed;
    int looks_in_the_movie = 0;
    const auto in_the_movie = [&](pid_t child) {
      if (looks_in_the_movie == 0 && !PlayerLoaded(child, "movie_player.so")) return false;
      return looks_in_the_movie++ >= looks_into_the_movie;
    };
    const int status = RunAndEnd(Built("kestrune"), in_the_movie, printed);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << printed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    EXPECT_EQ(printed.find("Sanitizer"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("runtime error"), std::string::npos) << printed;
  }
}

// The movie player comes in with the first movie, from beside the movie library the program
// loaded from its own folder: ﾃｽﾄ, whose ﾄ a reading of two bytes joins with the separator after it.
TEST_F(DemoProgramGuiTest, CopiedIntoAFolderNamedInHalfWidthKanaTheProgramPlaysTheOpeningMovie) {
  const test_support::TempGameFolder program_folder(test_support::kTesuto);
  for (const char* file : {"kestrune", "DS_SPRITE.DLL", "DS_PRIM.DLL", "DS_MOVIE.DLL", "movie_player.so"}) {
    std::filesystem::copy_file(Built(file), program_folder.HostPath() + file);
  }
  const std::string player = program_folder.HostPath() + "movie_player.so";
  // Waited for by the frames of a slow sanitized start, not by the clock: the movie lasts six
  // seconds, and a start that never plays it ends the wait after a minute of polls.
  int polls = 0;
  bool playing = false;
  std::string printed;
  const int status = RunAndEnd(
      program_folder.HostPath() + "kestrune",
      [&](pid_t child) {
        playing = PlayerLoaded(child, player);
        return playing || ++polls > 600;
      },
      printed);
  EXPECT_TRUE(playing) << "the movie player was never loaded\n" << printed;
  EXPECT_EQ(printed.find("movies are not played"), std::string::npos) << printed;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << printed;
  EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
}

// The display lost, or the game's window destroyed by another client, while the opening movie
// draws into the window from its own thread: the program ends in order in either mode, writing
// its settings (USER.CFG, removed before the end). The display is an X server of the test's own,
// killed.
TEST_F(DemoProgramGuiTest, TheWindowGoneDuringTheOpeningMovieEndsTheProgramInOrder) {
  for (const bool threaded : {false, true}) {
    for (const bool display_lost : {true, false}) {
      SCOPED_TRACE(std::string(display_lost ? "display lost" : "window destroyed") +
                   (threaded ? ", threaded" : ", single-thread"));
      test_support::WriteUserSettings(game_, threaded);
      std::optional<test_support::SpawnedProcess> server;
      const std::string display = test_support::StartXvfb(server, "1024x768x24", "demo_program_gone_xvfb.log");
      ASSERT_FALSE(display.empty());
      const ScopedEnvironment own_display("DISPLAY", display.c_str());
      std::optional<ScopedEnvironment> lost_display;
      if (display_lost) lost_display.emplace("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
      // The end comes a second into the movie, the player loaded with it.
      int polls = 0;
      int polls_playing = 0;
      std::string printed;
      const int status = RunAndEnd(
          Built("kestrune"),
          [&](pid_t child) {
            polls_playing += PlayerLoaded(child, Built("movie_player.so")) ? 1 : 0;
            return polls_playing > 10 || ++polls > 600;
          },
          printed,
          [&](pid_t) {
            std::filesystem::remove(game_.HostPath() + "USER.CFG");
            if (display_lost) {
              server->Kill();
            } else {
              EXPECT_TRUE(test_support::ActFromOutside("Kestrune Demo", test_support::ClientAct::kDestroyWindow));
            }
          });
      EXPECT_GT(polls_playing, 10) << printed;
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << printed;
      EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
      EXPECT_TRUE(game_.Exists("USER.CFG")) << printed;
    }
  }
}

}  // namespace
