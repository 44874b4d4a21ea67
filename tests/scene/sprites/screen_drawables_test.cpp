// The screen's drawable list: the drawable id stamped, a failing create step that keeps
// nothing, deletion singly and by id, and the motions that end with a deleted drawable.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/time/timer_manager.h"
#include "fake_clock.h"
#include "scene/motions/move_motion.h"
#include "scene/sprites/color_box.h"
#include "scene/sprites/screen_drawables.h"
#include "scene/sprites/sprite.h"
#include "support/sprite_device_screen.h"

namespace {

class ScreenDrawablesTest : public testing::Test {
 protected:
  // Sets the screen's drawable id before creating, so the new 4x4 box carries `id` as Ids() reads
  // it back; it expects status 0 and returns the box the create call filled in.
  CColorBox* AddBox(uint32_t id) {
    screen_.Screen().SetDrawableId(id);
    CColorBox* box = nullptr;
    EXPECT_EQ(drawables_.CreateColorBox(&box, 4, 4, 0xFF000000, 0, 0), 0u);
    return box;
  }
  // Gives the ids in list order, so the tests below check the order left after a deletion as well
  // as which drawables remain.
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const auto& drawable : drawables_.GetDrawables()) ids.push_back(drawable->GetId());
    return ids;
  }

  SpriteDeviceScreen screen_;
  // screen_ is declared before this reference, so it is constructed first and already exists when
  // the list is taken from its screen.
  CScreenDrawables& drawables_ = CScreenDrawables::Of(screen_.Screen());
};

// `stranger` is never added to the list. Deleting null gives 1, and deleting a drawable that is
// not listed gives 2, whether the list is empty or not. DeleteDrawableRef leaves the caller's
// pointer untouched when it fails and nulls it when it succeeds.
TEST_F(ScreenDrawablesTest, DeletingNullGivesOneAndAnUnlistedDrawableTwo) {
  CColorBox stranger;
  CColorBox* unlisted = &stranger;
  EXPECT_EQ(drawables_.DeleteDrawable(nullptr), 1u);
  EXPECT_EQ(drawables_.DeleteDrawable(&stranger), 2u) << "empty list";
  CColorBox* box = AddBox(0);
  EXPECT_EQ(drawables_.DeleteDrawableRef(unlisted), 2u);
  EXPECT_EQ(unlisted, &stranger);
  EXPECT_EQ(drawables_.DeleteDrawableRef(box), 0u);
  EXPECT_EQ(box, nullptr);
  EXPECT_TRUE(drawables_.GetDrawables().empty());
}

// The failing create steps also set the out pointer to null, and the list still holds only the box
// with id 7.
TEST_F(ScreenDrawablesTest, AFailingCreateStepReturnsItsOwnStatusAndKeepsNothing) {
  AddBox(7);
  CSprite empty;
  CSprite* sprite = &empty;
  // The create steps' 1, not the factories' statuses for no memory (3 and 2).
  EXPECT_EQ(drawables_.CreateSprite(&sprite, nullptr, nullptr, 0, 0), 1u);
  EXPECT_EQ(sprite, nullptr);
  EXPECT_EQ(drawables_.CreateSpriteCopy(&sprite, &empty), 1u) << "a sprite without a source";
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{7}));
}

TEST_F(ScreenDrawablesTest, DeleteByIdTakesThoseOfTheIdOrWithInvertAllOthers) {
  // DestroyDrawables empties the list before each round. From ids 1, 2, 1, 3, deleting id 1 leaves
  // {2, 3}, and with invert it leaves {1, 1}.
  for (const bool invert : {false, true}) {
    drawables_.DestroyDrawables();
    for (uint32_t id : {1u, 2u, 1u, 3u}) AddBox(id);
    drawables_.DeleteDrawablesById(1, invert);
    EXPECT_EQ(Ids(), (invert ? std::vector<uint32_t>{1, 1} : std::vector<uint32_t>{2, 3}));
  }
}

// Each box gets its own motion. Once Start has succeeded, the unique_ptr releases the motion, so
// the test no longer deletes it. After boxes[0] is deleted, only one timer is left and the other
// box still moves.
TEST_F(ScreenDrawablesTest, DeletingADrawableEndsTheMotionThatMovesIt) {
  ScopedFakeClock clock;
  CTimerManager timers;
  CColorBox* boxes[] = {AddBox(0), AddBox(0)};
  for (CColorBox* box : boxes) {
    MoveMotionOptions options;
    options.segment_time = 400;
    auto motion = std::make_unique<CMoveMotion>(options);
    ASSERT_EQ(motion->ParsePoints("(40,80,255)"), 0);
    ASSERT_EQ(motion->Start(&timers, box), 0);
    motion.release();
  }
  timers.Dispatch(0);
  ASSERT_EQ(drawables_.DeleteDrawableRef(boxes[0]), 0u);
  // Under the address sanitizer a motion left behind would write into the freed box here.
  clock.SetMilliseconds(1200);
  timers.Dispatch(0);
  EXPECT_EQ(timers.GetCount(), 1u);
  EXPECT_EQ(boxes[1]->GetX(), 20) << "the other drawable's motion goes on";
}

}  // namespace
