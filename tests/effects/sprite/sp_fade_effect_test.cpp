// The sprite fade: its set-up, fades in and out with delays and glides, the end states, the
// priority hooks of a running period, and pauses on its timer manager.
#include <gtest/gtest.h>

#include <memory>

#include "base/system/app_hooks.h"
#include "base/time/timer_manager.h"
#include "effects/sprite/sp_fade_effect.h"
#include "fake_clock.h"
#include "scene/sprites/sprite.h"

namespace {

// Counts of lowering and restoring hook calls; SetUp zeroes them, so each test sees only its own
// calls.
int g_lowered = 0;
int g_restored = 0;

class SpFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lowered = g_restored = 0;
    // Each hook returns its new count; the tests read only the counters.
    g_LowerPriorityHook = [] { return ++g_lowered; };
    g_RestorePriorityHook = [] { return ++g_restored; };
    fade_ = new CSpFadeEffect;
    // The owner reference lets the effect clear fade_ when it goes: after timers_.Remove(fade_)
    // the test finds fade_ null.
    fade_->SetOwnerReference(&fade_);
    // Two entries, so indices 0 and 1 are accepted and 2 is refused. A set-up with 0 as its third
    // value, as in AnUpdateResultOfOne, never calls the lowering hook, unlike this one.
    ASSERT_EQ(fade_->Setup(&timers_, nullptr, PluginArgList{2, 0, 1}.View()), 0);
    // The half-shown 128 of sprite_ and the full 255 of other_ are the starting points the timings
    // below are worked from.
    sprite_.SetOpacity(128);
    other_.SetOpacity(255);
  }
  void TearDown() override {
    // The effect is removed while the hooks are still set, so a restore it makes on removal still
    // reaches the counter.
    timers_.RemoveAll();
    g_LowerPriorityHook = nullptr;
    g_RestorePriorityHook = nullptr;
  }

  // Fades `sprite` in entry `index` through SetParam.
  std::int32_t Fade(std::int32_t mode, std::uint32_t index, CSprite* sprite, std::uint32_t duration,
                    std::uint32_t delay = 0) {
    // Argument order: mode (1 in, 2 out, 0 finish), entry index, sprite address, duration, delay,
    // then four zeros that leave the glide off.
    return fade_->SetParam(
        PluginArgList{static_cast<std::uint32_t>(mode), index, reinterpret_cast<std::uintptr_t>(sprite), duration, delay,
                      0, 0, 0, 0}
            .View());
  }
  std::int32_t Glide(std::uint32_t index, CSprite* sprite, std::uint32_t duration, std::int32_t x, std::int32_t y,
                     std::int32_t power) {
    // A glide is a fade-in (mode 1) whose sixth value is 1, followed by the target x, y and the
    // power of its easing.
    return fade_->SetParam(PluginArgList{1, index, reinterpret_cast<std::uintptr_t>(sprite), duration, 0, 1,
                                         static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                         static_cast<std::uint32_t>(power)}
                               .View());
  }

  ScopedFakeClock clock_;
  CTimerManager timers_;
  CSpFadeEffect* fade_ = nullptr;
  // Declared after the manager, so that a fade still running at the end finds them.
  CSprite sprite_;
  CSprite other_;
  CSprite late_;
};

TEST_F(SpFadeTest, SetupSizesTheEffectAndHandsItToTheManager) {
  EXPECT_EQ(fade_->GetTypeId(), kTimedTaskSpriteEffect);
  EXPECT_TRUE(timers_.Contains(fade_));
  CSpFadeEffect other;
  EXPECT_EQ(other.Setup(nullptr, nullptr, PluginArgList{2}.View()), CSpFadeEffect::kSetupBadArguments);
  EXPECT_EQ(other.Setup(&timers_, nullptr, PluginArgList{0}.View()), CSpFadeEffect::kSetupBadArguments);
  EXPECT_EQ(other.Setup(&timers_, nullptr, PluginArgList{0xFFFFFFFFu}.View()), CSpFadeEffect::kSetupBadArguments);
  EXPECT_EQ(fade_->Setup(&timers_, nullptr, PluginArgList{3}.View()), CSpFadeEffect::kSetupRefused)
      << "already on the manager";
}

TEST_F(SpFadeTest, AFadeOutOfAHalfShownSpriteTakesHalfTheTimeAndEndsDisabledAndOpaque) {
  // From 128 at 255 per 400 ms the fade-out needs about 200 ms; the first update at 1000 starts
  // its clock, so at 1100 the opacity is 128 minus about 64, which is 64, and it ends at 1200.
  ASSERT_EQ(Fade(2, 0, &sprite_, 400), 0);
  // GetParam gives 1 while a period runs; starting the period called the lowering hook once.
  EXPECT_EQ(fade_->GetParam({}), 1);
  EXPECT_EQ(g_lowered, 1);
  timers_.Dispatch(1000);
  timers_.Dispatch(1100);
  EXPECT_EQ(sprite_.GetOpacity(), 64);
  timers_.Dispatch(1199);
  EXPECT_TRUE(sprite_.IsEnabled());
  timers_.Dispatch(1200);
  EXPECT_FALSE(sprite_.IsEnabled());
  EXPECT_EQ(sprite_.GetOpacity(), 255) << "shown whole when enabled again";
  EXPECT_EQ(fade_->GetParam({}), 1) << "idle from the next update on";
  EXPECT_EQ(g_restored, 0);
  // Only the update after the last fade ends the period, and that is when the restore hook runs.
  timers_.Dispatch(1210);
  EXPECT_EQ(fade_->GetParam({}), 0);
  EXPECT_EQ(g_restored, 1);
  EXPECT_NE(fade_, nullptr) << "the effect waits for the next fade";
}

TEST_F(SpFadeTest, AFadeInOfADisabledSpriteStartsFromZeroAndShowsItWhenItsDelayHasPassed) {
  sprite_.SetEnabled(false);
  other_.SetEnabled(false);
  // A duration of 255 makes one opacity step per millisecond, so the values read below are elapsed
  // milliseconds.
  ASSERT_EQ(Fade(1, 0, &sprite_, 255), 0);
  ASSERT_EQ(Fade(1, 1, &other_, 255, 50), 0);
  EXPECT_EQ(g_lowered, 1) << "one lowering for the running period";
  // A fade-in of a disabled sprite drops its opacity to 0 at SetParam, before any update.
  EXPECT_EQ(sprite_.GetOpacity(), 0);
  EXPECT_EQ(other_.GetOpacity(), 0);
  timers_.Dispatch(1000);
  EXPECT_TRUE(sprite_.IsEnabled());
  EXPECT_FALSE(other_.IsEnabled());
  timers_.Dispatch(1050);
  EXPECT_EQ(sprite_.GetOpacity(), 50);
  EXPECT_FALSE(other_.IsEnabled()) << "the delay has not passed";
  // other_ shows 10 at 1060, so its fade counted from 1050, the end of its 50 ms delay, and it
  // ends 255 ms later at 1305, after sprite_ ended at 1255.
  timers_.Dispatch(1060);
  EXPECT_TRUE(other_.IsEnabled());
  EXPECT_EQ(other_.GetOpacity(), 10);
  timers_.Dispatch(1305);
  EXPECT_EQ(sprite_.GetOpacity(), 255);
  EXPECT_EQ(other_.GetOpacity(), 255);
  EXPECT_TRUE(sprite_.IsEnabled());
  EXPECT_TRUE(other_.IsEnabled());
}

TEST_F(SpFadeTest, ABadEntryChangesNothing) {
  // Each refused entry returns 1, leaves the sprite alone and starts no period.
  EXPECT_EQ(Fade(1, 2, &sprite_, 100), 1) << "an index equal to the count";
  EXPECT_EQ(Fade(1, 0xFFFFFFFFu, &sprite_, 100), 1);
  EXPECT_EQ(Fade(1, 0, nullptr, 100), 1);
  EXPECT_EQ(sprite_.GetOpacity(), 128);
  EXPECT_EQ(fade_->GetParam({}), 0);
  EXPECT_EQ(g_lowered, 0);
}

TEST_F(SpFadeTest, AFadeWithNoDistanceEndsAtOnceAtItsTarget) {
  // other_ is already at 255 and sprite_ is set to 0, so neither fade has any distance to cover.
  ASSERT_EQ(Fade(1, 0, &other_, 200), 0);
  sprite_.SetOpacity(0);
  ASSERT_EQ(Fade(2, 1, &sprite_, 200), 0);
  timers_.Dispatch(1000);
  timers_.Dispatch(1000);
  EXPECT_EQ(other_.GetOpacity(), 255);
  EXPECT_TRUE(other_.IsEnabled());
  EXPECT_FALSE(sprite_.IsEnabled());
  EXPECT_EQ(sprite_.GetOpacity(), 255);
  timers_.Dispatch(1001);
  EXPECT_EQ(fade_->GetParam({}), 0);
}

TEST_F(SpFadeTest, AGlideFollowsItsPower) {
  struct Case {
    std::int32_t power;
    std::int32_t x;
    std::int32_t y;
  };
  // Half way (200 of 400 ms) towards (400, -200): power 2 gives 400 × 0.5² = 100, power -2 gives
  // 400 × (1 − 0.5²) = 300, power 0 gives the linear 200; the fade-in opacity reads 127 in each
  // case.
  for (const Case& c : {Case{2, 100, -50}, Case{-2, 300, -150}, Case{0, 200, -100}}) {
    CSprite sprite;
    sprite.SetEnabled(false);
    ASSERT_EQ(Glide(0, &sprite, 400, 400, -200, c.power), 0);
    timers_.Dispatch(2000);
    timers_.Dispatch(2200);
    EXPECT_EQ(sprite.GetX(), c.x) << c.power;
    EXPECT_EQ(sprite.GetY(), c.y) << c.power;
    EXPECT_EQ(sprite.GetOpacity(), 127) << c.power;
    timers_.Dispatch(2400);
    EXPECT_EQ(sprite.GetX(), 400);
    EXPECT_EQ(sprite.GetY(), -200);
    // One more update after the end lets the period end before the next case starts a new one.
    timers_.Dispatch(2401);
  }
}

TEST_F(SpFadeTest, FinishPutsEveryFadeAtItsEndAtOnce) {
  CSprite waiting;
  waiting.SetEnabled(false);
  sprite_.SetPosition(10, 20);
  // A linear glide from (10, 20) to (110, 70); the second entry is still inside its 1000 ms delay
  // when the finish comes.
  ASSERT_EQ(Glide(0, &sprite_, 400, 110, 70, 0), 0);
  ASSERT_EQ(Fade(1, 1, &waiting, 400, 1000), 0);
  timers_.Dispatch(1000);
  timers_.Dispatch(1050);
  ASSERT_NE(sprite_.GetX(), 110);
  // Mode 0 puts both entries at their ends, ends the period and calls the restore hook at once,
  // without waiting for an update.
  ASSERT_EQ(fade_->SetParam(PluginArgList{0}.View()), 0);
  EXPECT_EQ(sprite_.GetX(), 110);
  EXPECT_EQ(sprite_.GetY(), 70);
  EXPECT_EQ(sprite_.GetOpacity(), 255);
  EXPECT_TRUE(waiting.IsEnabled()) << "a fade-in still in its delay ends shown";
  EXPECT_EQ(waiting.GetOpacity(), 255);
  EXPECT_EQ(fade_->GetParam({}), 0);
  EXPECT_EQ(g_restored, 1);
  sprite_.SetPosition(0, 0);
  // sprite_ is moved back to (0, 0) first; an update must leave it there, since finished entries
  // no longer drive it.
  timers_.Dispatch(1100);
  EXPECT_EQ(sprite_.GetX(), 0) << "the entries let go of their sprites";

  // Stop ends a fade-out the same way.
  ASSERT_EQ(Fade(2, 0, &sprite_, 400), 0);
  // Removing the effect from the manager stops it: the fade-out ends as it would at its end, the
  // period is restored, and the owner reference clears fade_.
  timers_.Remove(fade_);
  EXPECT_EQ(fade_, nullptr);
  EXPECT_FALSE(sprite_.IsEnabled());
  EXPECT_EQ(sprite_.GetOpacity(), 255);
  EXPECT_EQ(g_lowered, 2);
  EXPECT_EQ(g_restored, 2);
}

TEST_F(SpFadeTest, AnUpdateResultOfOneEndsTheEffectAfterItsFirstUpdate) {
  // No owner reference here, so the test follows this effect only through Contains.
  auto* once = new CSpFadeEffect;
  ASSERT_EQ(once->Setup(&timers_, nullptr, PluginArgList{1, 7, 0}.View()), 0);
  timers_.Dispatch(1000);
  EXPECT_TRUE(timers_.Contains(once)) << "idle: no update result";
  ASSERT_EQ(once->SetParam(PluginArgList{2, 0, reinterpret_cast<std::uintptr_t>(&sprite_), 100}.View()), 0);
  // The first update after a fade has started takes the effect off the manager; with 0 as its
  // third set-up value it never lowered.
  timers_.Dispatch(1010);
  EXPECT_FALSE(timers_.Contains(once));
  EXPECT_EQ(g_lowered, 0) << "no heavy-work flag";
}

TEST_F(SpFadeTest, APauseLeavesEveryFadeWhereItWas) {
  sprite_.SetEnabled(false);
  other_.SetEnabled(false);
  // A 1000 ms fade-in moves 0.255 per ms: sprite_ starts at 1000 and other_ at its first update at
  // 1100, so at 1200 they show 200 × 0.255 = 51 and 100 × 0.255 = 25.
  ASSERT_EQ(Fade(1, 0, &sprite_, 1000), 0);
  timers_.Dispatch(1000);
  ASSERT_EQ(Fade(1, 1, &other_, 1000), 0);
  timers_.Dispatch(1100);
  timers_.Dispatch(1200);
  EXPECT_EQ(sprite_.GetOpacity(), 51);
  EXPECT_EQ(other_.GetOpacity(), 25);
  // Pause and resume measure the paused span on the fake clock: paused at 1200 and resumed at
  // 1500, both fades lose 300 ms, so at 1600 they have run 300 and 200 ms, giving 76 and 51.
  clock_.SetMilliseconds(1200);
  timers_.PauseAll(kTimedTaskSpriteEffect);
  timers_.Dispatch(1350);
  clock_.SetMilliseconds(1500);
  timers_.ResumeAll(kTimedTaskSpriteEffect);
  timers_.Dispatch(1500);
  EXPECT_EQ(sprite_.GetOpacity(), 51);
  EXPECT_EQ(other_.GetOpacity(), 25);
  timers_.Dispatch(1600);
  EXPECT_EQ(sprite_.GetOpacity(), 76);
  EXPECT_EQ(other_.GetOpacity(), 51);

  // An entry that has not started yet starts at its first update after the pause.
  late_.SetEnabled(false);
  // -1 pauses every type; late_'s fade, added during the pause, starts at the update at 1900, so
  // 50 ms later it is half shown at 127.
  timers_.PauseAll(-1);
  ASSERT_EQ(Fade(1, 1, &late_, 100), 0);
  clock_.SetMilliseconds(1900);
  timers_.ResumeAll(-1);
  timers_.Dispatch(1900);
  timers_.Dispatch(1950);
  EXPECT_EQ(late_.GetOpacity(), 127);
}

}  // namespace
