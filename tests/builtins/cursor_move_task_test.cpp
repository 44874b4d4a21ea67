// The cursor glide for the scripts: when it does nothing, what its end argument means and what it
// hands back.
#include "builtins/cursor_move_task.h"

#include <gtest/gtest.h>

#include "base/settings/framework_settings.h"
#include "base/time/timer_manager.h"
#include "fake_clock.h"
#include "support/fake_app_services.h"
#include "support/scoped_frame_timers.h"

namespace {

// The timers run on a fake clock, so each Dispatch decides exactly how far the glide has moved.
class CursorMoveTaskTest : public testing::Test {
 protected:
  ScopedFakeClock clock_;
  CTimerManager timers_;
  test_support::ScopedFrameTimers frame_timers_{timers_};
  test_support::FakeAppServices app_;
};

TEST_F(CursorMoveTaskTest, ACursorParkedInTheCornerOrTheSettingOffStartsNothing) {
  // Starts with a non-null value so the test can see that the call writes nullptr when it starts
  // nothing.
  CCursorMotion* task = reinterpret_cast<CCursorMotion*>(&app_);
  app_.in_game = {639, 479};
  EXPECT_EQ(StartCursorMoveTask(100, 100, 500, false, 0, &task), 0);
  EXPECT_EQ(task, nullptr);
  EXPECT_EQ(timers_.GetCount(), 0u);

  app_.in_game = {10, 10};
  // With the cursor-move setting off, neither a normal nor a forced call starts a task or moves
  // the cursor.
  app_.window[kWinCursorMoves] = 0;
  for (const bool force : {false, true}) EXPECT_EQ(StartCursorMoveTask(100, 100, 500, force, 0, &task), 0);
  EXPECT_EQ(timers_.GetCount(), 0u);
  EXPECT_EQ(app_.cursor.x, 0);
}

TEST_F(CursorMoveTaskTest, ForceMovesAParkedCursorAndTheTaskGlidesToItsTarget) {
  app_.in_game = {639, 479};
  CCursorMotion* task = nullptr;
  ASSERT_EQ(StartCursorMoveTask(200, 100, 1000, true, 0, &task), 0);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->GetTypeId(), 20000u);
  EXPECT_TRUE(timers_.Contains(task));
  // The first dispatch starts the glide at 1000. At 1500, halfway through the 1000 ms, the cursor
  // is at half of (200, 100).
  timers_.Dispatch(1000);
  timers_.Dispatch(1500);
  EXPECT_EQ(app_.cursor.x, 100);
  EXPECT_EQ(app_.cursor.y, 50);
  timers_.Dispatch(2000);
  EXPECT_EQ(app_.cursor.x, 200);
  EXPECT_FALSE(timers_.Contains(task));
}

TEST_F(CursorMoveTaskTest, TheEndArgumentDecidesWhetherAnEarlyEndPutsTheCursorOnTheTarget) {
  struct Case {
    uint32_t end;
    int32_t x_after_end;
  };
  // 0 and anything unknown leave the cursor where the glide had it; 1 and 2 finish the move.
  for (const Case c : {Case{0, 100}, Case{1, 200}, Case{2, 200}, Case{3, 100}, Case{0xFFFFFFFF, 100}}) {
    app_.cursor = {0, 0};
    // The caller does not ask for the task pointer here.
    ASSERT_EQ(StartCursorMoveTask(200, 0, 1000, false, c.end), 0) << c.end;
    timers_.Dispatch(1000);
    timers_.Dispatch(1500);
    // Removing the task halfway ends the glide early with x at 100, so only the end argument
    // decides whether it jumps to 200.
    timers_.RemoveByKind(kTimedTaskCursorMove);
    EXPECT_EQ(app_.cursor.x, c.x_after_end) << c.end;
  }
}

}  // namespace
