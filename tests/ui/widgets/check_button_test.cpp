// Check boxes and radio groups: clicks and their values, the frame table, selection within a
// group, locking by Commit, focus passing over a selected radio button, and group membership
// when buttons go.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "fake_clock.h"
#include "ui/gui/gui_test_support.h"
#include "ui/widgets/check_button.h"

namespace {

using gui_test::MakeStrip;
using gui_test::TestDrawList;
using gui_test::TestWindow;

// Width and height of every frame in the strips these tests build, so a button made at x 0 covers
// x 0 to 9 and one at x 20 covers x 20 to 29, which is why points such as (5, 5) and (25, 5) land
// on the first and second buttons.
constexpr int32_t kSide = 10;
constexpr uint32_t kVkTab = 0x09;
// Virtual-key code of Return, pressed while a box has focus to run its decide action.
constexpr uint32_t kVkReturn = 0x0D;

// Each test gets a fresh fake clock, window, draw list and eight-frame strip; values_ starts at 9
// in every slot so a test can tell the slots a button wrote from those no button touched.
class CheckButtonTest : public testing::Test {
 protected:
  // A button of the kind at (x, 0) with its value in values_[slot], in the window.
  std::unique_ptr<CCheckButton> Make(uint8_t kind, int32_t x, size_t slot, CCheckButton* leader = nullptr,
                                     bool has_disabled_frames = false) {
    // The create and add results use EXPECT rather than ASSERT, so a failed create is reported and
    // the button is still returned; create also writes the button's starting value into its slot,
    // which is why values_[0] reads 0 right after a check box is made.
    auto button = std::make_unique<CCheckButton>();
    EXPECT_EQ(button->CreateFromImage(&list_, 1, &values_[slot], &strip_, kind, has_disabled_frames, leader, x, 0, 0,
                                      255, 0),
              0u);
    EXPECT_EQ(window_.AddChild(button.get(), -1), 0u);
    return button;
  }
  // A leader at x 0 and two members at 20 and 40.
  void MakeGroup() {
    // The leader is made first because both members pass its pointer; it starts as the selected
    // button, so its slot reads 1 and the members' slots read 0.
    group_[0] = Make(CCheckButton::kRadio, 0, 0);
    group_[1] = Make(CCheckButton::kRadio, 20, 1, group_[0].get());
    group_[2] = Make(CCheckButton::kRadio, 40, 2, group_[0].get());
  }
  // Runs one input step at time 0 with the pointer at the given point and returns the window's
  // result code.
  int32_t Frame(plat::Point pointer) {
    window_.pointer = pointer;
    return window_.ProcessInput(0);
  }
  // Hover, press and release at one point over three steps; the checks after Click in the first
  // test show that the command and the value change are seen once the release step has run.
  void Click(plat::Point point) {
    Frame(point);
    window_.SetLeftButton(true);
    Frame(point);
    window_.SetLeftButton(false);
    Frame(point);
  }

  // Eight frames, the most any kind in the frame table uses (a check box with disabled frames).
  void SetUp() override { MakeStrip(strip_, 8, kSide, kSide); }

  CImage strip_;
  ScopedFakeClock clock_;
  TestWindow window_;
  TestDrawList list_;
  std::array<uint32_t, 4> values_{9, 9, 9, 9};
  // Owns the group's three buttons; tests reset entries to destroy a member or the leader while
  // the others live on.
  std::array<std::unique_ptr<CCheckButton>, 3> group_;
};

TEST_F(CheckButtonTest, ClickingAnUncheckedBoxChecksItHotAndWritesOne) {
  auto box = Make(CCheckButton::kCheckBox, 0, 0);
  box->SetId(5);
  EXPECT_EQ(values_[0], 0u);
  Click({5, 5});
  EXPECT_EQ(box->GetState(), CCheckButton::kCheckedHot);
  EXPECT_EQ(values_[0], 1u);
  EXPECT_EQ(box->GetShownFrame(), 4);
  // One command carrying the box's id 5, from the first click.
  EXPECT_EQ(window_.commands, std::vector<int32_t>{5});
  Click({5, 5});
  EXPECT_EQ(box->GetState(), CCheckButton::kUncheckedHot);
  EXPECT_EQ(values_[0], 0u);
}

TEST_F(CheckButtonTest, FrameTableByKindWithAndWithoutDisabledFrames) {
  struct Case {
    uint8_t kind;
    bool disabled_frames;
    int32_t frame_count;
    std::array<int32_t, 8> frames;
  };
  // Each row lists the frame shown for states 0 to 7; kinds with fewer frames reuse neighbouring
  // ones, e.g. the six-frame no-press check box shows frame 1 for states 1 and 2, and a radio
  // without disabled frames shows frame 3 for states 4 and 5 and frame 0 for state 6.
  const Case cases[] = {
      {CCheckButton::kCheckBox, true, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {CCheckButton::kCheckBoxNoPress, true, 6, {0, 1, 1, 2, 3, 3, 4, 5}},
      {CCheckButton::kRadioNoPress, true, 5, {0, 1, 1, 2, 2, 2, 3, 4}},
      {CCheckButton::kRadio, false, 4, {0, 1, 2, 3, 3, 3, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CImage strip;
    MakeStrip(strip, c.frame_count, kSide, kSide);
    CCheckButton button;
    ASSERT_EQ(button.CreateFromImage(&list_, 1, nullptr, &strip, c.kind, c.disabled_frames, nullptr, 0, 0, 0, 255, 0),
              0u);
    // The width is one frame's width whatever the number of frames in the strip.
    EXPECT_EQ(button.GetWidth(), kSide);
    for (uint8_t state = 0; state < 8; ++state) {
      button.SetState(state);
      EXPECT_EQ(button.GetShownFrame(), c.frames[state]) << static_cast<int>(state);
    }
  }
  CCheckButton bad;
  // A kind value of 4 is refused and create returns 1.
  EXPECT_EQ(bad.CreateFromImage(&list_, 1, nullptr, &strip_, 4, false, nullptr, 0, 0, 0, 255, 0), 1u);
}

TEST_F(CheckButtonTest, AGroupStartsWithItsLeaderAndUncheckingAMemberSelectsTheNext) {
  MakeGroup();
  // Right after MakeGroup the leader is checked and has written 1; member 1 has written 0.
  EXPECT_EQ(values_[0], 1u);
  EXPECT_EQ(values_[1], 0u);
  EXPECT_EQ(group_[0]->GetState(), CCheckButton::kChecked);
  // Checking a member returns true, moves the selection to index 1 and writes 0 to the leader's
  // slot.
  EXPECT_TRUE(group_[1]->SetChecked(true));
  EXPECT_EQ(group_[0]->GetSelectedIndex(), 1);
  EXPECT_EQ(values_[0], 0u);
  // Checking the member that is already selected changes nothing and returns false.
  EXPECT_FALSE(group_[1]->SetChecked(true));
  // Unchecking the selected member passes the selection on to the next member, index 2.
  EXPECT_TRUE(group_[1]->SetChecked(false));
  EXPECT_EQ(group_[2]->GetSelectedIndex(), 2);
  EXPECT_TRUE(group_[2]->SetChecked(false));  // past the last member: back to the leader
  EXPECT_EQ(group_[1]->GetSelectedIndex(), 0);
  EXPECT_EQ(values_, (std::array<uint32_t, 4>{1, 0, 0, 9}));
}

TEST_F(CheckButtonTest, SelectIndexRefusesIndexesOutsideTheGroup) {
  MakeGroup();
  for (const int32_t index : {-1, -100, 3}) {
    // Each out-of-range index (negative, or 3 in a three-button group) returns 2 and leaves the
    // selection on the leader.
    EXPECT_EQ(group_[2]->SelectIndex(index), 2u) << index;
    EXPECT_EQ(group_[0]->GetSelectedIndex(), 0);
  }
  EXPECT_EQ(group_[2]->SelectIndex(2), 0u);
  EXPECT_EQ(group_[2]->GetState(), CCheckButton::kChecked);
  auto box = Make(CCheckButton::kCheckBox, 60, 3);
  // A check box belongs to no group, so SelectIndex returns 1.
  EXPECT_EQ(box->SelectIndex(0), 1u);
}

TEST_F(CheckButtonTest, TheSelectedRadioIsNeverHoveredAndFocusPassesOverIt) {
  MakeGroup();
  // The pointer is over the selected leader, yet nothing is hovered.
  Frame({5, 5});
  EXPECT_EQ(window_.GetHovered(), nullptr);
  Frame({25, 5});
  EXPECT_EQ(window_.GetHovered(), group_[1].get());
  Click({25, 5});
  EXPECT_EQ(group_[0]->GetSelectedIndex(), 1);
  EXPECT_EQ(group_[0]->GetState(), CCheckButton::kUnchecked);
  EXPECT_EQ(window_.GetHovered(), nullptr);
  // SetFocusTo returns 0 even though the requested member is now selected and focus moves on to
  // group_[2], which then shows unchecked hot.
  EXPECT_EQ(window_.SetFocusTo(group_[1].get()), 0);
  EXPECT_EQ(window_.GetFocused(), group_[2].get());
  EXPECT_EQ(group_[2]->GetState(), CCheckButton::kUncheckedHot);
}

TEST_F(CheckButtonTest, FocusPassingRoundSelectedRadiosEndsWithNoFocus) {
  // Made without a leader, each radio is selected, so focus passes over both and ends on nothing
  // while SetFocusTo still returns 0.
  auto first = Make(CCheckButton::kRadio, 0, 0);
  auto second = Make(CCheckButton::kRadio, 20, 1);
  EXPECT_EQ(window_.SetFocusTo(first.get()), 0);
  EXPECT_EQ(window_.GetFocused(), nullptr);
}

TEST_F(CheckButtonTest, DecideClicksAfterTheFlashOrAtOnceWithoutPressedStep) {
  for (const uint8_t kind : {CCheckButton::kCheckBox, CCheckButton::kCheckBoxNoPress}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TestWindow window;
    CCheckButton box;
    ASSERT_EQ(box.CreateFromImage(&list_, 1, &values_[0], &strip_, kind, false, nullptr, 0, 0, 0, 255, 0), 0u);
    window.AddChild(&box, -1);
    window.SetFocusTo(&box);
    window.PressKeys({kVkReturn});
    window.ProcessInput(0);
    // Only the kind with a pressed step shows the pressed state first; the no-press kind toggles
    // within the same step as the key press.
    if (kind == CCheckButton::kCheckBox) {
      EXPECT_EQ(box.GetState(), CCheckButton::kUncheckedPressed);
      window.PressKeys({});
      // 101 ms is just past the 100 ms flash; the image button test shows nothing fires at exactly
      // 100.
      clock_.Advance(101);
      window.ProcessInput(0);
    }
    EXPECT_EQ(box.GetState(), CCheckButton::kCheckedHot);
    EXPECT_EQ(values_[0], 1u);
  }
}

TEST_F(CheckButtonTest, CommitWritesTheIndexEverywhereAndLocksTheGroup) {
  MakeGroup();
  group_[0]->SelectIndex(2);
  // Focus is put on a member first so the test can see Commit clear it.
  EXPECT_EQ(window_.SetFocusTo(group_[1].get()), 0);
  EXPECT_EQ(group_[1]->Commit(), 0u);
  // Commit writes the selected index, 2, into every member's slot; slot 3 belongs to no button and
  // keeps 9.
  EXPECT_EQ(values_, (std::array<uint32_t, 4>{2, 2, 2, 9}));
  EXPECT_EQ(window_.GetFocused(), nullptr);
  for (const auto& button : group_) {
    EXPECT_TRUE(button->IsLocked());
    EXPECT_FALSE(button->IsEnabled());
    // A point inside each locked button's frame is not hit.
    EXPECT_FALSE(button->HitTest(button->GetX() + 1, 1));
    EXPECT_FALSE(button->SetEnabled(true));
  }
  // Unlocking a single member re-enables the whole group.
  group_[2]->SetLocked(false);
  for (const auto& button : group_) EXPECT_TRUE(button->IsEnabled());
  EXPECT_TRUE(group_[1]->HitTest(21, 1));
}

TEST_F(CheckButtonTest, DisablingTheLeaderDisablesTheGroupAndMovingItMovesTheMembers) {
  MakeGroup();
  // Disabling the leader disables every member as well, and the leader keeps its checked state as
  // checked disabled.
  EXPECT_TRUE(group_[0]->SetEnabled(false));
  EXPECT_EQ(group_[0]->GetState(), CCheckButton::kCheckedDisabled);
  EXPECT_EQ(group_[0]->GetShownFrame(), 3);  // no disabled frames: the checked frame
  EXPECT_EQ(group_[1]->GetState(), CCheckButton::kUncheckedDisabled);
  EXPECT_EQ(values_[1], 2u);
  // The selection can still move while the group is disabled; the newly selected member shows
  // checked disabled.
  group_[0]->SelectIndex(1);
  EXPECT_EQ(group_[1]->GetState(), CCheckButton::kCheckedDisabled);
  EXPECT_TRUE(group_[0]->SetEnabled(true));
  EXPECT_EQ(group_[1]->GetState(), CCheckButton::kChecked);
  // Members keep their offset from the leader: the member made at x 40 ends at 100 + 40 = 140, and
  // every member takes the new y of 10.
  group_[0]->SetPosition(100, 10);
  EXPECT_EQ(group_[2]->GetX(), 140);
  EXPECT_EQ(group_[2]->GetY(), 10);
}

TEST_F(CheckButtonTest, LeavingMembersKeepTheSelectionAndAGoneLeaderFreesTheMembers) {
  MakeGroup();
  auto last = Make(CCheckButton::kRadio, 60, 3, group_[0].get());
  // Selects the fourth button, index 3.
  group_[0]->SelectIndex(3);
  group_[1].reset();  // a member before the selected one goes
  // Removing member 1, which sits before the selection, shifts the later indexes down, so the same
  // button is now index 2.
  EXPECT_EQ(group_[0]->GetSelectedIndex(), 2);
  EXPECT_TRUE(group_[0]->IsSelected(last.get()));
  last.reset();  // the selected member goes: the leader takes the selection
  EXPECT_EQ(group_[0]->GetSelectedIndex(), 0);
  EXPECT_EQ(group_[0]->GetState(), CCheckButton::kChecked);
  group_[0].reset();
  // Destroying the leader leaves the remaining member with no leader, and SelectIndex then fails
  // with 1 as it does for a check box.
  EXPECT_EQ(group_[2]->GetLeader(), nullptr);
  EXPECT_EQ(group_[2]->SelectIndex(0), 1u);
  CCheckButton stray;
  // A radio that names a former member as its leader fails to create.
  EXPECT_EQ(stray.CreateFromImage(&list_, 1, nullptr, &strip_, CCheckButton::kRadio, false, group_[2].get(), 0, 0, 0,
                                  255, 0),
            1u);
}

}  // namespace
