// The clock, stopwatch and input built-ins as a game's script calls them: the clock under a
// fake clock, the stopwatches through restart, pause and resume, the action searches and
// binding changes, the skip keys by the settings, the wheel, the cursor's shape and position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/input/game_key_bindings.h"
#include "base/input/input_manager.h"
#include "base/time/elapsed_timer_array.h"
#include "fake_clock.h"
#include "gfx/display/ddraw_picture.h"
#include "gfx/images/image_base.h"
#include "support/fake_app_services.h"
#include "support/game_host_fixture.h"
#include "support/input_events.h"
#include "support/script_calls.h"
#include "ui/text_objects/text_object.h"

namespace {

using test_support::KeyEvent;
using test_support::ScriptCalls;
using test_support::ScriptCallsRun;

// The all-ones word the built-ins answer when nothing is found. That covers an action search past
// the last action, and the position written when the cursor is outside the game screen.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// Runs script built-in calls on a game host whose keyboard, mouse, key bindings and settings are
// reached through globals. SetUp fills those globals before any call can read them, and TearDown
// empties them again, shrinking the global stopwatch array to none so stopwatches made in one test
// don't carry into the next.
class InputClockBuiltinsTest : public game_test::GameScriptHostTest {
 protected:
  void SetUp() override {
    GameScriptHostTest::SetUp();
    // g_UserConfig points at this test's own settings block, so a byte the test changes is what
    // the next built-in call sees.
    g_UserConfig = &settings_;
    manager_.Create(kInputMethodMessages, kInputMethodMessages);
    manager_.Activate();
    g_Keyboard = manager_.GetKeyboard();
    g_Mouse = manager_.GetMouse();
    // The bindings are built last, from the manager and settings set up just above.
    g_KeyBindings = CreateGameBindings(manager_, settings_);
  }
  void TearDown() override {
    g_KeyBindings = nullptr;
    g_Mouse = nullptr;
    g_Keyboard = nullptr;
    g_UserConfig = nullptr;
    // Stopwatches made by built-in 543 live in the global array, not in the fixture, so they are
    // dropped here.
    g_ElapsedTimers.Allocate(0);
    GameScriptHostTest::TearDown();
  }
  ScriptCallsRun Run(const ScriptCalls& calls) { return ScriptCallsRun(game_, host_, calls); }
  // One call of one built-in: its arguments are written as script text, empty for none, and its
  // result word is returned.
  std::uint32_t Call(std::uint32_t id, const std::string& args = "") { return Run({{{id, args}}}).Result(0); }
  // One frame in which the key goes down.
  void Press(SDL_Scancode scancode, SDL_Keycode key) {
    // The event is only queued; Update turns it into this frame's state, where the key reads as
    // newly pressed until the next Update.
    feed_.Feed(manager_, KeyEvent(scancode, key, true));
    manager_.Update();
  }

  // The clock the built-ins read in these tests, in milliseconds; time passes only when a test
  // advances or sets it.
  ScopedFakeClock clock_;
  test_support::FakeAppServices app_;
  GameSettingsBlock settings_ = DefaultGameSettings();
  test_support::InputFeed feed_;
  CInputManager manager_;
};

TEST_F(InputClockBuiltinsTest, TheClockFollowsTheProgramsClockAndTheDateIsWritten) {
  clock_.SetMilliseconds(0xFFFFFFF0);
  EXPECT_EQ(Call(541), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010; only the low 32 bits, 0x10, come back.
  clock_.Advance(0x20);
  EXPECT_EQ(Call(541), 0x10u);  // wrapped
  // 542 writes the year, month, day and hour into the words whose addresses it gets, and the last
  // argument is 0, no address. The hour word starts at 99, so the check that it is at most 23
  // shows it was written.
  const ScriptCallsRun run = Run({{{542, "year, month, day, hour, 0"}}, "year: .word 0\nmonth: .word 0\nday: .word 0\nhour: .word 99\n"});
  EXPECT_EQ(run.Result(0), 0u);
  EXPECT_GE(run.Word("year"), 2000u);
  EXPECT_GE(run.Word("month"), 1u);
  EXPECT_LE(run.Word("month"), 12u);
  EXPECT_GE(run.Word("day"), 1u);
  EXPECT_LE(run.Word("hour"), 23u);
}

TEST_F(InputClockBuiltinsTest, AStopwatchCountsFromItsRestartAndStandsWhilePaused) {
  // 543 answers 1 for a count of 0 and 0 for 0x10002. 544 answers 1 for index 0 and 0 for index 2,
  // which is the count, and 545 reading that missing index answers 0.
  const ScriptCallsRun made = Run({{{543, "0"}, {543, "0x10002"}, {544, "0"}, {544, "2"}, {545, "2"}, {544, "0x10001"}}});
  EXPECT_EQ(made.Result(0), 1u);
  EXPECT_EQ(made.Result(1), 0u);  // the low 16 bits: two stopwatches
  EXPECT_EQ(made.Result(2), 1u);
  EXPECT_EQ(made.Result(3), 0u);  // at the count: none
  EXPECT_EQ(made.Result(4), 0u);
  EXPECT_EQ(made.Result(5), 1u);  // index 1
  clock_.Advance(100);
  EXPECT_EQ(Call(545, "0"), 100u);
  // 547 stands stopwatch 0 alone: 50 ms later it still reads 100, while stopwatch 1, restarted in
  // the same run, reads 150.
  EXPECT_EQ(Call(547, "0"), 0u);
  clock_.Advance(50);
  EXPECT_EQ(Call(545, "0"), 100u);
  EXPECT_EQ(Call(545, "1"), 150u);
  // 548 lets stopwatch 0 run on from 100, so after 30 ms more it reads 130.
  Call(548, "0");
  clock_.Advance(30);
  EXPECT_EQ(Call(545, "0"), 130u);
  // 549, with no argument, stands every stopwatch: stopwatch 1 reached 150 + 30 = 180, and the
  // next 40 ms don't count.
  Call(549);
  clock_.Advance(40);
  EXPECT_EQ(Call(545, "1"), 180u);
  // 550 lifts the pause that 549 set for all.
  Call(550);
  EXPECT_FALSE(g_ElapsedTimers.IsPaused());
  // 546 sets stopwatch 1 to 500 ms; it keeps counting from there, so 5 ms later it reads 505.
  EXPECT_EQ(Call(546, "1, 500"), 0u);
  clock_.Advance(5);
  EXPECT_EQ(Call(545, "1"), 505u);
}

TEST_F(InputClockBuiltinsTest, TheActionSearchesAndTheFixedActionsAnswerForThePressedKey) {
  Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  // 553 searches from a start action on a device for the action the pressed key triggers. From
  // action 0 on device 0 it finds 5; from 20 nothing is left, and on device 3 it finds none. 559
  // and 565 both answer 1 in the frame Escape went down, while 558, 564 and 560 answer 0 for it.
  const ScriptCallsRun run = Run({{{553, "0, 0"},
                                   {553, "20, 0"},
                                   {553, "6, 3"},
                                   {554, "2, 4"},
                                   {559, ""},
                                   {565, ""},
                                   {558, ""},
                                   {564, ""},
                                   {560, ""}}});
  EXPECT_EQ(run.Result(0), 5u);
  EXPECT_EQ(run.Result(1), kNone);  // past the last action
  EXPECT_EQ(run.Result(2), kNone);
  EXPECT_EQ(run.Result(3), 5u);
  EXPECT_EQ(run.Result(4), 1u);
  EXPECT_EQ(run.Result(5), 1u);
  EXPECT_EQ(run.Result(6), 0u);
  EXPECT_EQ(run.Result(7), 0u);
  EXPECT_EQ(run.Result(8), 0u);
  manager_.Update();  // the next frame: held, no longer newly pressed
  // In the held frame only 565 still answers 1; 559 answers just for the frame the key went down.
  const ScriptCallsRun later = Run({{{559, ""}, {565, ""}}});
  EXPECT_EQ(later.Result(0), 0u);
  EXPECT_EQ(later.Result(1), 1u);
}

TEST_F(InputClockBuiltinsTest, BindingChangesAnswerBadActionMissingDeviceAndMissingBinding) {
  // 555 adds key 0x10 to an action on a device, 557 replaces 0x10 with 0x11 and 556 removes a key.
  // Each answers 0 on success, 1 for action 20 (out of range), 2 for a device that isn't there (3
  // or 5) and 3 for a binding that isn't there. So 557 fails before 0x10 is added and succeeds
  // after, and the second removal of 0x11 finds nothing.
  const ScriptCallsRun run = Run({{{555, "20, 0, 0x10"},
                                   {555, "6, 3, 0x10"},
                                   {556, "6, 5, 0x10"},
                                   {557, "6, 0, 0x10, 0x11"},
                                   {555, "6, 0, 0x10"},
                                   {557, "6, 0, 0x10, 0x11"},
                                   {556, "6, 0, 0x11"},
                                   {556, "6, 0, 0x11"}}});
  EXPECT_EQ(run.Result(0), 1u);
  EXPECT_EQ(run.Result(1), 2u);  // no joystick 1
  EXPECT_EQ(run.Result(2), 2u);
  EXPECT_EQ(run.Result(3), 3u);
  EXPECT_EQ(run.Result(4), 0u);
  EXPECT_EQ(run.Result(5), 0u);
  EXPECT_EQ(run.Result(6), 0u);
  EXPECT_EQ(run.Result(7), 3u);
}

TEST_F(InputClockBuiltinsTest, TheSkipKeyIsCtrlWhenTheSettingsByteIsSetAndShiftWhenNot) {
  Press(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
  // The byte takes effect at the next call, so flipping it between calls changes which modifier
  // counts as the skip key.
  settings_[kSettingSkipKeyModifier] = 1;
  EXPECT_EQ(Call(570), 1u);
  EXPECT_EQ(Call(571), 1u);
  settings_[kSettingSkipKeyModifier] = 0;
  // Ctrl is still down, but with the byte at 0 only Shift counts.
  EXPECT_EQ(Call(570), 0u);
  Press(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  EXPECT_EQ(Call(570), 1u);
  // 570 answers for the frame the key went down and 571 for as long as it is held, so one frame
  // later only 571 still answers 1.
  manager_.Update();
  EXPECT_EQ(Call(570), 0u);
  EXPECT_EQ(Call(571), 1u);
  const ScriptCallsRun keys = Run({{{572, "0x12A"}, {573, "0x12A"}, {578, "0x2A"}}});
  // Only the low byte counts: Shift (the window's key messages give either Shift the left one's
  // code), held since the frame before.
  EXPECT_EQ(keys.Result(0), 0u);
  EXPECT_EQ(keys.Result(1), 1u);
  EXPECT_EQ(keys.Result(2), 0u);
  // 577 with 0 turns the keyboard's repeat reports off.
  EXPECT_EQ(Call(577, "0"), 0u);
  EXPECT_FALSE(g_Keyboard->GetReportRepeats());
}

TEST_F(InputClockBuiltinsTest, TheWheelUpAnswersAlsoWithoutAnAddressForItsDelta) {
  feed_.Feed(manager_, test_support::WheelEvent(1));
  manager_.Update();
  // 591 answers 1 for the wheel going up whether or not it gets an address. Given one, it writes
  // the delta there: 120 for a notch of 1. 592 answers 0, since the wheel did not go down.
  const ScriptCallsRun run = Run({{{591, "0"}, {591, "delta"}, {592, "0"}, {588, ""}}, "delta: .word 0\n"});
  EXPECT_EQ(run.Result(0), 1u);
  EXPECT_EQ(run.Result(1), 1u);
  EXPECT_EQ(run.Word("delta"), 120u);
  EXPECT_EQ(run.Result(2), 0u);
  EXPECT_EQ(run.Result(3), 0u);
  // The middle button goes down in a new frame; 587 and 590 answer 1 for it.
  feed_.Feed(manager_, test_support::ButtonEvent(SDL_BUTTON_MIDDLE, true));
  manager_.Update();
  const ScriptCallsRun buttons = Run({{{587, ""}, {590, ""}, {585, ""}, {593, ""}, {594, "4"}, {595, "4"}}});
  EXPECT_EQ(buttons.Result(0), 1u);
  EXPECT_EQ(buttons.Result(1), 1u);
  EXPECT_EQ(buttons.Result(2), 0u);
  EXPECT_EQ(buttons.Result(3), 0u);  // no joystick
  EXPECT_EQ(buttons.Result(4), 0u);
  EXPECT_EQ(buttons.Result(5), 0u);
}

TEST_F(InputClockBuiltinsTest, CursorShapeThirteenIsThePointingHandAndShapeTwentyLeavesTheCursor) {
  EXPECT_EQ(Call(579, "0x103"), 0u);  // the low byte: system cursor 3
  EXPECT_EQ(g_Mouse->GetCursorIndex(), 3);
  // A system cursor shape sets no cursor resource: it reads 0.
  EXPECT_EQ(g_Mouse->GetCursorResource(), 0);
  EXPECT_EQ(Call(579, "13"), 0u);
  EXPECT_EQ(g_Mouse->GetCursorResource(), 120);
  // The log is cleared so the one line counted below comes from shape 20, which leaves resource
  // 120 in place.
  log_.Clear();
  EXPECT_EQ(Call(579, "20"), 0u);
  EXPECT_EQ(g_Mouse->GetCursorResource(), 120);
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_NE(log_.Lines()[0].find("127"), std::string::npos);
}

TEST_F(InputClockBuiltinsTest, TheCursorIsShownHiddenPutAndReadInTheGameScreen) {
  // 581 with 0 hides the cursor, 583 puts it at (100, 50) and 582 reads it back into x and y. 584
  // answers 1 while the cursor is in the game screen, and 582 with no addresses answers 0.
  const ScriptCallsRun run = Run({{{581, "0"}, {583, "100, 50"}, {582, "x, y"}, {584, ""}, {582, "0, 0"}}, "x: .word 0\ny: .word 0\n"});
  EXPECT_FALSE(app_.cursor_visible);
  EXPECT_EQ(run.Word("x"), 100u);
  EXPECT_EQ(run.Word("y"), 50u);
  EXPECT_EQ(run.Result(3), 1u);
  EXPECT_EQ(run.Result(4), 0u);
  // The fake services now report the cursor outside the game screen: 581 with 2 shows it, 584
  // answers 0 and 582 writes kNone into both words.
  app_.in_game = {-1, -1};
  const ScriptCallsRun outside = Run({{{581, "2"}, {584, ""}, {582, "x, y"}}, "x: .word 0\ny: .word 0\n"});
  EXPECT_TRUE(app_.cursor_visible);
  EXPECT_EQ(outside.Result(1), 0u);
  EXPECT_EQ(outside.Word("x"), kNone);
  EXPECT_EQ(outside.Word("y"), kNone);
  app_.in_game = {kCursorAxisUntested, 10};  // beside a scaled full screen's picture: not over it
  EXPECT_EQ(Call(584), 0u);
}

TEST_F(InputClockBuiltinsTest, ACursorPictureTurnsToItsSecondFrameAfterOneFrameTime) {
  CImageBase strip;  // two 2x1 frames: red, then a keyed green
  ASSERT_EQ(strip.Create(4, 1, 32, false), 0u);
  // Pixels left to right: frame 0 is two reds, frame 1 is the key colour green, then blue.
  const std::uint32_t colours[] = {0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF};
  std::memcpy(strip.GetRowPointer(0), colours, sizeof colours);
  strip.SetColorKeyValue(0x00FF00);
  const std::string handle = std::to_string(strip.ScriptHandle(host_.Handles()));
  // The arguments give the strip, 2 frames, 100 ms per frame and the hot spot (1, 5); 4 pixels
  // over 2 frames makes each frame 2 wide.
  EXPECT_EQ(Call(580, handle + ", 2, 100, 0, 1, 5"), 0u);
  const CCursorImage* image = g_Mouse->GetCursorImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetFrameWidth(), 2);
  EXPECT_EQ(image->GetHotSpot().x, 1);
  EXPECT_EQ(image->GetHotSpot().y, 5);
  // In frame 1 the keyed green comes out as 0, fully transparent, and the blue gains a full alpha
  // byte: 0x0000FF becomes 0xFF0000FF.
  EXPECT_EQ(image->FramePixels(1), (std::vector<std::uint32_t>{0, 0xFF0000FF}));
  EXPECT_EQ(g_Mouse->GetCursorImageFrame(), 0);
  // 99 ms is one short of the frame time, so frame 0 stays; the 100th ms turns it.
  clock_.Advance(99);
  manager_.Update();
  EXPECT_EQ(g_Mouse->GetCursorImageFrame(), 0);
  clock_.Advance(1);
  manager_.Deactivate();  // the picture goes on while the program is inactive
  manager_.Update();
  EXPECT_EQ(g_Mouse->GetCursorImageFrame(), 1);
  EXPECT_EQ(Call(579, "3"), 0u);  // a shape drops the picture
  EXPECT_EQ(g_Mouse->GetCursorImage(), nullptr);
  EXPECT_EQ(g_Mouse->GetCursorImageFrame(), -1);
}

TEST_F(InputClockBuiltinsTest, ACursorPictureTheCursorCannotTakeGivesItsStatusAndKeepsTheCursor) {
  // Objects built-in 580 can't take as a cursor: a picture with no surface, an image with no
  // pixels, a text object, a 1-pixel-wide image split into 2 frames, and an 8-bit image.
  CDDrawPicture no_surface;
  CImageBase no_pixels;
  CImageBase narrow;
  ASSERT_EQ(narrow.Create(1, 1, 32, false), 0u);
  CImageBase paletted;
  ASSERT_EQ(paletted.Create(2, 2, 8, false), 0u);
  CTextObject text;
  // Each case pairs an object and its remaining arguments with the status 580 answers; after each,
  // the cursor must still have no picture.
  const struct {
    CImageInterface& object;
    std::string rest;
    std::uint32_t status;
  } cases[] = {{no_surface, ", 1, 10, 0, 0, 0", 1u}, {no_pixels, ", 1, 10, 0, 0, 0", 2u},
               {text, ", 1, 10, 0, 0, 0", 3u},       {narrow, ", 2, 10, 0, 0, 0", 3u},
               {paletted, ", 1, 10, 0, 0, 0", 3u}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(580, std::to_string(c.object.ScriptHandle(host_.Handles())) + c.rest), c.status) << c.status;
    EXPECT_EQ(g_Mouse->GetCursorImage(), nullptr);
  }
  // A handle naming no object answers 3, as the unusable kinds do.
  EXPECT_EQ(Call(580, "0x7654321, 1, 10, 0, 0, 0"), 3u);  // no such object
  // A handle of 0 answers 0, the status of the successful call in the test above.
  EXPECT_EQ(Call(580, "0, 1, 10, 0, 0, 0"), 0u);
}

}  // namespace
