// The script text box printing a fake message against the fake clock, on the fake face at size
// 20 (every character advances 20), with the game's keyboard fed by key messages: Return is the
// decide action and Ctrl the skip key. Unread text prints one character per 30 ms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/input/input_manager.h"
#include "base/lifetime/ref_counted.h"
#include "base/settings/game_settings.h"
#include "base/time/timer_manager.h"
#include "fake_clock.h"
#include "pixel/kernels/pixel_tables.h"
#include "platform/events/window_messages.h"
#include "scene/animations/cell_sheet.h"
#include "scene/drawables/draw_list.h"
#include "support/fake_font_face.h"
#include "support/fake_message_text.h"
#include "support/scoped_pixel_library.h"
#include "ui/dialogs/script_text_box.h"
#include "ui/dialogs/text_anim_task.h"
#include "ui/fonts/font.h"
#include "ui/gui/gui_test_support.h"

namespace {

using Stop = FakeMessageText::Stop;
constexpr char kThree[] = "\x82\xA0\x82\xA2\x82\xA4";  // あいう
// CharactersOnLine divides the pen's travel past the margin by this, so a pen_x of 48 reads as (48
// - 8) / 20 = 2 characters.
constexpr int32_t kAdvance = 20;
// The inset where the pen starts on an empty page; the page test expects pen_y back at this value
// once a new page begins.
constexpr int32_t kMargin = 8;
// This is Frame's default step, so each default Frame lets one unread character print; the skip
// test also writes it as the read-text interval.
constexpr uint32_t kUnreadInterval = 30;

// Control stops for FakeMessageText, given as kind, string and value; only Size uses the value, as
// a delta on the face size, so Size(10) gives a 30-pixel line.
Stop Wait() { return {IMessageText::kWaitStop, "", 0}; }
Stop End() { return {IMessageText::kEnd, "", 0}; }
Stop Size(int32_t value) { return {IMessageText::kSizeChange, "", value}; }

class ScriptTextBoxTest : public ::testing::Test {
 protected:
  // Points the game's global bindings, devices and config at this fixture's window and settings;
  // TearDown nulls them again, so they never point into a destroyed fixture.
  void SetUp() override {
    BuildPixelTables();
    ASSERT_EQ(font_.SetFont(kAdvance, 0, 0, "face"), 0U);
    g_KeyBindings = window_.GetInputBindings();
    g_Keyboard = window_.GetKeyboard();
    g_Mouse = window_.GetMouse();
    settings_ = DefaultGameSettings();
    g_UserConfig = &settings_;
  }
  void TearDown() override {
    g_KeyBindings = nullptr;
    g_Keyboard = nullptr;
    g_Mouse = nullptr;
    g_UserConfig = nullptr;
  }
  // Call this after SetUp, because the box uses font_, and before StartAnimation; the page test
  // passes a height of 60 so that a page fills quickly.
  void CreateBox(int32_t width = 200, int32_t height = 100) {
    ASSERT_EQ(box_->Create(&list_, 10, width, height, 0, 0, &font_, nullptr, 0), 0U);
  }
  void Hold(std::initializer_list<uint32_t> keys) { window_.PressKeys(keys); }
  // One frame `ms` later.
  void Frame(uint32_t ms = kUnreadInterval) {
    clock_.Advance(ms);
    // Dispatch runs the timers that are due at the advanced clock, and that is what moves the text
    // task; advancing the clock alone prints nothing.
    timers_.Dispatch(0);
  }
  // Assumes a single line of size-20 characters; for example, a pen_x of 68 gives 3.
  int32_t CharactersOnLine() const { return (box_->pen_x() - kMargin) / kAdvance; }
  const CTextAnimTask& task() const { return *box_->animation(); }

  ScopedFakeClock clock_;
  ScopedPixelLibrary pixels_;
  GameSettingsBlock settings_{};
  // Its devices are the game's; Return is its decide action.
  gui_test::TestWindow window_;
  CDrawList list_;
  CTimerManager timers_;
  CFont font_{FakeFontFace::Factory(std::make_shared<FakeFontFaceLog>())};
  FakeMessageText message_;
  // Held by pointer so a test can destroy the box early or rebuild it for each case; it is
  // declared after timers_ and message_, so it is destroyed before both.
  std::unique_ptr<CScriptTextBox> box_ = std::make_unique<CScriptTextBox>(&message_, &timers_);
};

TEST_F(ScriptTextBoxTest, AWaitMarkHoldsTheTextAndShowsTheIconUntilTheDecideAction) {
  CreateBox();
  CImage cells;
  // Two 10×10 cells side by side, all red, so whichever cell is showing, the sampled pixel reads
  // 0xFFFF0000.
  ASSERT_EQ(cells.Create(2 * 10, 10, 32, 0), 0U);
  cells.FillRectArgb(0xFFFF0000, nullptr);
  RefPtr<CCellSheet> sheet = MakeRef<CCellSheet>();
  CellSheetSetup setup;
  setup.cell_count = 2;
  setup.frame_time = 100;
  setup.target = &box_->text_image();
  // At 180,80 in the 200×100 page, the icon's 10×10 cell covers the pixel at 185,85 that the test
  // samples.
  setup.x = 180;
  setup.y = 80;
  setup.background_mode = CellSheetSetup::kKeepBackground;
  ASSERT_EQ(sheet->Attach(&cells, setup), 0U);
  box_->SetPictureSet(sheet.get());
  message_.Set({FakeMessageText::Text("\x82\xA0\x82\xA2"), {Wait()}, FakeMessageText::Text("\x82\xA4"), {End()}});
  ASSERT_EQ(box_->StartAnimation(true), 0U);
  // Sampled before anything prints or the icon appears, so the final check compares against the
  // untouched page.
  const uint32_t background = box_->text_image().GetPixel(185, 85);

  // Six 30 ms frames are more than the two characters before the mark need, so these checks also
  // show that the task holds at the mark.
  for (int frame = 0; frame < 6; ++frame) Frame();
  EXPECT_EQ(task().state(), CTextAnimTask::kWaiting);
  EXPECT_EQ(task().last_stop(), IMessageText::kWaitStop);
  EXPECT_EQ(CharactersOnLine(), 2);
  EXPECT_TRUE(box_->wait_icon_shown());
  EXPECT_EQ(box_->text_image().GetPixel(185, 85), 0xFFFF0000u) << "the icon's cell is on the page";

  // Four frames with only this key down must leave both the state and the pen where they were.
  Hold({plat::VK_SPACE});  // a key bound to nothing
  for (int frame = 0; frame < 4; ++frame) Frame();
  EXPECT_EQ(task().state(), CTextAnimTask::kWaiting);
  EXPECT_EQ(CharactersOnLine(), 2);

  // Return is held for one frame and then released; the three frames after that print the last
  // character and reach the end.
  Hold({plat::VK_RETURN});
  Frame();
  Hold({});
  for (int frame = 0; frame < 3; ++frame) Frame();
  EXPECT_EQ(CharactersOnLine(), 3);
  EXPECT_EQ(task().state(), CTextAnimTask::kEnded);
  EXPECT_FALSE(box_->wait_icon_shown());
  EXPECT_EQ(box_->text_image().GetPixel(185, 85), background) << "the hidden icon left the background";
  box_.reset();
  // The count is taken after one more dispatch, so it reflects the manager once it has run with
  // the box gone.
  Frame();
  EXPECT_EQ(timers_.GetCount(), 0U) << "the box took its task and icon with it";
}

TEST_F(ScriptTextBoxTest, AClickAdvancesUnlessItLandsOnAnotherWidgetOfTheWindow) {
  CreateBox();
  std::vector<std::string> log;
  // The button is added before the box and covers 0,0 to 50,50, which contains the first pointer
  // position.
  gui_test::LoggingElement button("button", log, {0, 0, 50, 50});
  ASSERT_EQ(window_.AddChild(&button, -1), 0U);
  ASSERT_EQ(window_.AddChild(box_.get(), -1), 0U);
  message_.Set({{Wait()}, FakeMessageText::Text(kThree), {End()}});
  ASSERT_EQ(box_->StartAnimation(true), 0U);
  Frame();
  ASSERT_EQ(task().state(), CTextAnimTask::kWaiting);

  window_.pointer = {10, 10};
  // The pointer position is processed before the button goes down, so the press is matched to
  // whatever is under the pointer.
  window_.ProcessInput(clock_.PreciseMilliseconds());
  window_.SetLeftButton(true);
  Frame();
  EXPECT_EQ(task().state(), CTextAnimTask::kWaiting) << "the click was the button's";

  window_.SetLeftButton(false);
  // 300,300 lies outside both the button and the 200×100 box, yet this click advances: only a
  // click that lands on another widget is held back.
  window_.pointer = {300, 300};
  window_.ProcessInput(clock_.PreciseMilliseconds());
  window_.SetLeftButton(true);
  Frame();
  EXPECT_EQ(task().state(), CTextAnimTask::kPrinting);
  // Detaches the stack button and the box from the window before they are destroyed.
  window_.RemoveAll();
}

TEST_F(ScriptTextBoxTest, TheSkipKeyFinishesReadTextButUnreadTextPrintsWhenOnlyReadTextMaySkip) {
  struct Case {
    bool read;
    int32_t on_line_at_start;
    uint8_t state;
  };
  // With Ctrl held, unread text ignores the skip (nothing is placed at the start, then one
  // character per frame), while read text is all placed at once and reports kSkipped.
  for (const Case& c : {Case{false, 0, CTextAnimTask::kStarted}, Case{true, 3, CTextAnimTask::kSkipped}}) {
    SCOPED_TRACE(c.read ? "read" : "unread");
    // A fresh box for each case, so the previous case's task and page do not carry over.
    box_ = std::make_unique<CScriptTextBox>(&message_, &timers_);
    CreateBox();
    settings_[kSettingSkipKeyReadTextOnly] = 1;
    settings_[kSettingReadTextAtOnce] = 0;
    settings_[kSettingReadTextInterval] = kUnreadInterval;
    Hold({plat::VK_CONTROL});
    // The third argument marks the message as already read.
    message_.Set({FakeMessageText::Text(kThree), {End()}}, "", c.read);
    ASSERT_EQ(box_->StartAnimation(true), 0U);
    EXPECT_EQ(CharactersOnLine(), c.on_line_at_start);
    EXPECT_EQ(task().state(), c.state);
    Frame();
    Frame();
    EXPECT_EQ(CharactersOnLine(), c.read ? 3 : 2) << "one character per interval while unread";
    Hold({});
  }
}

TEST_F(ScriptTextBoxTest, AFullPageStopsOnTheCharacterThatDidNotFitAndTheNextPageStartsWithIt) {
  // A 60-pixel-high box holds only a few 20-pixel lines, so the 36 characters below cannot fit on
  // one page.
  CreateBox(200, 60);
  std::string long_text;
  for (int i = 0; i < 12; ++i) long_text += kThree;
  message_.Set({FakeMessageText::Text(long_text), {End()}});
  ASSERT_EQ(box_->StartAnimation(true), 0U);
  // kPrintToWait runs the printing without frames until the next stop, here the full page.
  ASSERT_EQ(box_->ControlAnimation(CTextAnimTask::kPrintToWait), 0U);
  ASSERT_EQ(task().state(), CTextAnimTask::kWaiting);
  EXPECT_EQ(task().last_stop(), IMessageText::kPageStop);
  const size_t unplaced = message_.cursor();
  // Loose bounds: they only require that the page stopped after some text was placed and before
  // all of it was.
  EXPECT_GT(unplaced, 8U);
  EXPECT_LT(unplaced, 36U);

  Hold({plat::VK_RETURN});
  Frame();
  EXPECT_EQ(box_->pen_y(), kMargin) << "a new page";
  EXPECT_EQ(CharactersOnLine(), 1);
  EXPECT_EQ(message_.cursor(), unplaced + 1) << "the first character on it is the one that did not fit";
}

TEST_F(ScriptTextBoxTest, ASizeChangeLastsUntilTheNextMessage) {
  CreateBox();
  // Prints unread text at once, so a single frame reaches the wait mark.
  settings_[kSettingUnreadTextAtOnce] = 1;
  message_.Set({{Size(10)}, FakeMessageText::Text("\x82\xA0"), {Wait()}});
  ASSERT_EQ(box_->StartAnimation(true), 0U);
  Frame();
  ASSERT_EQ(task().state(), CTextAnimTask::kWaiting);
  EXPECT_EQ(std::abs(font_.logical_font().height), kAdvance + 10);
  EXPECT_EQ(box_->line_size(), kAdvance + 10);
  message_.Set({FakeMessageText::Text(kThree), {End()}});
  // Starting the next message restores the font's own size and line height.
  ASSERT_EQ(box_->StartAnimation(true), 0U);
  EXPECT_EQ(std::abs(font_.logical_font().height), kAdvance);
  EXPECT_EQ(box_->line_size(), kAdvance);
}

TEST_F(ScriptTextBoxTest, AVoicePartThatDoesNotFitTheVoiceNameGivesTwoAndTheMessageStillPrints) {
  CreateBox();
  struct Case {
    std::string voice;
    uint32_t result;
    std::string kept;
  };
  // The first voice part, 15 characters long, is kept whole; a 20-character part is refused with
  // result 2 and an empty name, yet the text still runs to its end.
  for (const Case& c : {Case{"v0123456789abcd", 0, "v0123456789abcd"}, Case{std::string(20, 'v'), 2, ""}}) {
    message_.Set({FakeMessageText::Text(kThree), {End()}}, "name\\" + c.voice);
    EXPECT_EQ(box_->StartAnimation(true), c.result) << c.voice.size();
    EXPECT_EQ(std::string(box_->voice_name()), c.kept);
    for (int frame = 0; frame < 4; ++frame) Frame();
    EXPECT_EQ(task().state(), CTextAnimTask::kEnded);
  }
  // 7 is not one of the task's operations.
  EXPECT_EQ(box_->ControlAnimation(7), CTextAnimTask::kBadOperation);
  CScriptTextBox without_message(nullptr, &timers_);
  EXPECT_EQ(without_message.StartAnimation(true), CScriptTextBox::kNoTimersOrMessage);
  // No task exists, because the start just above failed.
  EXPECT_EQ(without_message.ControlAnimation(0), CScriptTextBox::kNoTask);
}

}  // namespace
