// The scripts' dialogs in a whole game run: the text-input parameters that a script sets reach
// the dialog that the next text-input call shows through the main window's menu command, and a
// dialog closed without OK answers as closed, after which the script goes on to the folder
// chooser, which it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/system_message_box.h"
#include "platform/files/host_path.h"
#include "support/ends_within.h"
#include "support/fixed_step_game.h"
#include "support/game_in_mode.h"
#include "support/game_settings_files.h"
#include "support/input_events.h"
#include "support/log_capture.h"
#include "support/script_only_game.h"
#include "support/temp_game_folder.h"
#include "support/test_row_name.h"
#include "support/test_window.h"

namespace {

using Clock = std::chrono::steady_clock;

using test_support::PushWindowClose;

// 74 sets the parameters, 73 shows the text input; only when it answers "empty" (1) does the
// script open the folder chooser (160).
constexpr const char* kMain =
    ".kind script\n"
    "  CallNative native(74), params, result\n"
    "  CallNative native(73), input, result\n"
    "  Copy result, check+4\n"
    "check:\n"
    "  JumpIfZero 0, done\n"
    "  CallNative native(160), folder_args, result\n"
    "done:\n"
    "  Return\n"
    "params: .word title, prompt, 0, 16, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF\n"
    "input: .word entry\n"
    "folder_args: .word 0, folder_title, folder, 0\n"
    "title: .string \"Player name\"\n"
    "prompt: .string \"Who are you?\"\n"
    "folder_title: .string \"Pick a folder\"\n"
    "entry: .word 0, 0, 0, 0, 0, 0, 0, 0\n"
    "folder: .word 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
    "       .word 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
    "       .word 0, 0, 0\n"
    "result: .word 0\n";

class ScriptDialogsGuiTest : public WindowTestBase {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_support::WriteScriptOnlyGame(game_, kMain, error)) << error;
  }

  test_support::TempGameFolder game_;
};

TEST_F(ScriptDialogsGuiTest, TheTextInputShowsTheScriptsTitleAndAClosedOneLeadsToTheFolderChooser) {
  LogCapture log;
  std::vector<std::string> titles;
  const plat::ScopedDialogWatcher watcher([&titles](const plat::DialogShot& shot) {
    if (shot.frame == 1) titles.push_back(shot.title);
    return shot.frame >= 1;
  });
  test_support::FixedStepGame run;
  run.SetLastFrame(200);
  EXPECT_EQ(run.Run(game_), 0) << log.Last();
  EXPECT_FALSE(run.GaveUp());
  EXPECT_EQ(titles, (std::vector<std::string>{"Player name", "Pick a folder"}));
}

// The box a script waits for over the window, the player's answer after the window's close
// (yes: the game ends) and whether the script's box answers the way a yes would (1 for a
// question, a given text for the text input).
struct ScriptBox {
  const char* name;
  const char* title;  // the dialog's, as the player sees it
  const char* call;   // the source that shows the box and leaves its answer in `result`
  bool asks;          // a question: its close must not answer yes
  // Where the answer leads (`ask` shows the box again): by default frames after the close, a
  // made YES.TXT after a yes.
  const char* answered = "  JumpIfZero 0, loop\n";
};

// A game whose script shows a box and then runs frames; YES.TXT is made when the box answers as
// a yes would. Its settings are written back at its end.
std::string ScriptShowing(const ScriptBox& box) {
  return std::string(".kind script\nask:\n") + box.call +
         "  Copy result, check+4\n"
         "check:\n" +
         box.answered +
         "  CallNative native(124), none, file\n"
         "  Copy file, create\n"
         "  Copy file, close\n"
         "  CallNative native(130), create, made\n"
         "  CallNative native(132), close, made\n"
         "loop:\n"
         "  Yield\n"
         "  Jump loop\n"
         "box: .word title, text, 0\n"
         "dialog: .word 1, title, text\n"
         "params: .word title, text, 0, 16, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF\n"
         "input: .word entry\n"
         "entry: .word 0, 0, 0, 0, 0, 0, 0, 0\n"
         "title: .string \"Box\"\n"
         "text: .string \"Go on?\"\n"
         "result: .word 0\n"
         "made: .word 0\n"
         "none: .word 0\n"
         "file: .word 0\n"
         "create: .word 0, yes_name, 1\n"
         "close: .word 0\n"
         "yes_name: .string \"YES.TXT\"\n";
}

// A box of the script's waits over the window, in a run mode.
struct BoxInMode {
  ScriptBox box;
  bool threaded;
};

std::vector<BoxInMode> BoxesInEachMode() {
  const ScriptBox boxes[] = {
      {"796", "Box", "  CallNative native(796), box, result\n", false},
      {"797", "Box", "  CallNative native(797), box, result\n", true},
      {"798", "Box", "  CallNative native(798), box, result\n", true},
      {"799", "Box", "  CallNative native(799), dialog, result\n", true},
      {"text input", "Box", "  CallNative native(74), params, result\n  CallNative native(73), input, result\n", false},
      {"version", "バージョン情報", "  CallNative native(24), version, result\n  Copy one, result\n", false},
      {"settings", "入力・その他設定", "  CallNative native(24), settings, result\n  Copy one, result\n", false},
      // Asked until it is answered yes, or until a name is typed (73 answers 0 then).
      {"797 asked again", "Box", "  CallNative native(797), box, result\n", true, "  JumpIfZero 0, ask\n"},
      {"text input asked again", "Box", "  CallNative native(74), params, result\n  CallNative native(73), input, result\n",
       false, "  JumpIfZero 0, loop\n  Jump ask\n"},
  };
  std::vector<BoxInMode> rows;
  for (const bool threaded : {false, true}) {
    for (const ScriptBox& box : boxes) rows.push_back({box, threaded});
  }
  return rows;
}

// A row of its own for each box and mode, which bounds its own time.
class QuitOverAScriptsBoxGuiTest : public ScriptDialogsGuiTest, public ::testing::WithParamInterface<BoxInMode> {};

INSTANTIATE_TEST_SUITE_P(EachBox, QuitOverAScriptsBoxGuiTest, ::testing::ValuesIn(BoxesInEachMode()),
                         [](const ::testing::TestParamInfo<BoxInMode>& row) {
                           return test_support::TestRowName(std::string(row.param.box.name) +
                                                            (row.param.threaded ? " threaded" : " single thread"));
                         });

// The window's close asks whether to end over the box, and yes ends the box as its close would
// (the script never hears a yes) and the game in order, with its settings written, in either run
// mode: single-threaded the window goes under the box, threaded the game thread that waits for
// the box is let go.
TEST_P(QuitOverAScriptsBoxGuiTest, YesToTheQuitQuestionEndsTheBoxAsClosedAndTheGame) {
  const ScriptBox& box = GetParam().box;
  const bool threaded = GetParam().threaded;
  std::string source = ScriptShowing(box);
  // The menu commands' words: index and synchronous; a zero result to skip YES.TXT.
  source += "version: .word 5, 1\nsettings: .word 0, 1\none: .word 0\n";
  test_support::WriteMainScript(game_, source);
  kvxtools::AppDefinitionFile definition;
  definition.save_folder_mode = 1;
  definition.single_instance = 0;
  test_support::WriteGameSettingsFiles(game_, definition);
  // The template holds four empty parts; the written file holds the blocks.
  const std::size_t template_size = game_.ReadFile("USER.CFG").size();
  LogCapture log;
  test_support::GameInMode game(threaded);
  Clock::time_point answered_yes = Clock::time_point::max();
  const plat::ScopedDialogWatcher player([&](const plat::DialogShot& shot) {
    const uint32_t window = game.GetMainWindow().GetHandle();
    if (shot.frame != 1) return false;
    if (shot.title == box.title) {
      PushWindowClose(window);
    } else {
      answered_yes = std::min(answered_yes, Clock::now());
      test_support::PushKeyPress(window, SDL_SCANCODE_RETURN, SDLK_RETURN);
    }
    return false;
  });
  {
    const test_support::EndsWithin bound(test_support::kHangSeconds, box.name);
    EXPECT_EQ(game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1), 0) << log.Last();
  }
  const auto ending = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - answered_yes);
  EXPECT_LT(ending, std::chrono::seconds(test_support::kEndSeconds)) << ending.count() << " ms";
  // Asked again and again, a box is refused each time, and the log tells it once.
  EXPECT_LE(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const std::string& line) { return line.find(plat::kNotShownWhileEnding) != std::string::npos; }),
            1);
  EXPECT_FALSE(game.GetMainWindow().IsWindow());
  EXPECT_GT(game_.ReadFile("USER.CFG").size(), template_size) << "the settings are written at the end";
  if (box.asks) {
    EXPECT_FALSE(game_.Exists("YES.TXT")) << "the box answered as its close does";
  }
}

// While the quit question shows (the close pressed while the game runs), the box the script asks
// for meanwhile waits for the question's answer: yes ends the game, and the box answers as
// closed without showing; no leaves the game going, and the box opens then and takes the
// player's own answer. Shown at once, the box would take the answer meant for the question.
TEST_F(ScriptDialogsGuiTest, ABoxAskedWhileTheQuitQuestionShowsWaitsForItsAnswer) {
  // Frames until the question is asked (builtin 25 says 4), then 797; a yes makes YES.TXT.
  const ScriptBox asked_under_question{
      "797 under the question", "Box",
      "  Yield\n  CallNative native(25), none, made\n  Copy made, asking+4\n"
      "asking:\n  Eq 0, 4, result\n  Copy result, question+4\n"
      "question:\n  JumpIfZero 0, ask\n  CallNative native(797), box, result\n",
      true};
  test_support::WriteMainScript(game_, ScriptShowing(asked_under_question));
  kvxtools::AppDefinitionFile definition;
  definition.single_instance = 0;
  test_support::WriteGameSettingsFiles(game_, definition);
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    LogCapture log;
    test_support::GameInMode game(true);
    int questions = 0;
    bool box_under_question = false;
    bool box_shown = false;
    Clock::time_point answered_yes = Clock::time_point::max();
    const plat::ScopedDialogWatcher player([&](const plat::DialogShot& shot) {
      const uint32_t window = game.GetMainWindow().GetHandle();
      if (shot.title == "Box") {
        box_under_question = box_under_question || questions % 2 == 1;
        if (shot.frame == 1) {
          box_shown = true;
          test_support::PushKeyPress(window, SDL_SCANCODE_RETURN, SDLK_RETURN);
        }
        return false;
      }
      if (shot.frame == 1) ++questions;
      // Idle frames come every half second: by the third the script has long asked for its box.
      if (shot.frame != 3) return false;
      if (yes || questions > 1) {
        answered_yes = Clock::now();
        test_support::PushKeyPress(window, SDL_SCANCODE_RETURN, SDLK_RETURN);
      } else {
        test_support::PushKeyPress(window, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      }
      ++questions;
      return false;
    });
    std::atomic<bool> returned{false};
    std::thread player_close([&] {
      // The close once the game runs, and after a no, once the script's box was answered.
      for (int closes = 0; closes < (yes ? 1 : 2) && !returned; ++closes) {
        while (!returned && !(closes == 0 ? game.GetFramePacer().GetMeasuredFramesPerSecond() != 0 : game_.Exists("YES.TXT"))) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!returned) PushWindowClose(game.GetMainWindow().GetHandle());
      }
    });
    {
      const test_support::EndsWithin bound(test_support::kHangSeconds, "the quit question over a held box");
      EXPECT_EQ(game.Run("/L" + plat::ToEnginePath(game_.HostPath()), 1), 0) << log.Last();
    }
    returned = true;
    player_close.join();
    EXPECT_LT(Clock::now() - answered_yes, std::chrono::seconds(test_support::kEndSeconds));
    EXPECT_FALSE(box_under_question);
    EXPECT_EQ(box_shown, !yes);
    EXPECT_EQ(game_.Exists("YES.TXT"), !yes) << "after no the box is answered yes; after yes never";
    std::filesystem::remove(game_.HostPath() + "YES.TXT");
  }
}

}  // namespace
