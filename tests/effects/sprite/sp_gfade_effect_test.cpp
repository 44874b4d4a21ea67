// "sp_gfade": its set-up results, the half-revealed sprite with its gradient edge, the four
// directions, the end that shows the sprite whole, and pauses.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/time/timer_manager.h"
#include "effects/sprite/sp_gfade_effect.h"
#include "fake_clock.h"
#include "gfx/image_operations/color_ramp.h"
#include "gfx/images/image.h"
#include "pixel/kernels/pixel_tables.h"
#include "scene/sprites/color_box.h"
#include "scene/sprites/sprite.h"
#include "support/scoped_pixel_library.h"

namespace {

// The alpha of every picture pixel, against which the ramp and the restored picture are checked.
constexpr std::uint8_t kAlpha = 200;
constexpr std::int32_t kWidth = 100;
constexpr std::int32_t kHeight = 50;
constexpr std::int32_t kSpriteX = 30;
constexpr std::int32_t kSpriteY = 40;

// Passes a pointer as one plugin argument word.
std::uintptr_t Word(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// A 100 x 50 sprite at (30, 40) whose picture carries alpha 200 everywhere.
class SpGfadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPixelTables();
    ASSERT_EQ(picture_.Create(kWidth, kHeight, 32, 0), 0u);
    for (std::int32_t y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(picture_.GetRowPointer(y));
      // The top byte holds the alpha; the lower 24 bits are the same colour in every pixel.
      for (std::int32_t x = 0; x < kWidth; ++x) row[x] = std::uint32_t{kAlpha} << 24 | 0x112233;
    }
    ASSERT_EQ(sprite_.SetImage(&picture_, nullptr, kSpriteX, kSpriteY), 0u);
  }
  void TearDown() override { timers_.RemoveAll(); }

  // Sets the effect up at 1000 ms and gives it its first update there: the Setup result.
  std::int32_t Start(std::uint32_t duration, std::uint32_t direction, std::uint32_t gradient, const void* target,
                     const char* acceleration = nullptr) {
    effect_ = new CSpGfadeEffect;
    // The owner reference lets a finished effect clear effect_, which the tests check for null.
    effect_->SetOwnerReference(reinterpret_cast<CEffect**>(&effect_));
    // Arguments: target drawable, duration in ms, direction, gradient width, and an acceleration
    // text or null.
    const std::int32_t result = effect_->Setup(
        &timers_, nullptr, PluginArgList{Word(target), duration, direction, gradient, Word(acceleration)}.View());
    // A refused or at-once set-up is deleted here, so only a running effect stays on the manager.
    if (result != CEffect::kRunning) {
      delete effect_;
      return result;
    }
    // This first update is time zero of the fade.
    timers_.Dispatch(1000);
    return result;
  }
  std::uint8_t AlphaAt(std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(picture_.GetRowPointer(y))[x] >> 24);
  }
  // The sprite shows the whole picture at its own place, every alpha as it was.
  void ExpectWhole() const {
    EXPECT_TRUE(sprite_.IsEnabled());
    // The full source rectangle at the sprite's own place, with every alpha back at 200, shows
    // that each ramp strip was put back.
    const plat::Rect& rect = sprite_.GetSourceRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, kWidth);
    EXPECT_EQ(rect.bottom, kHeight);
    EXPECT_EQ(sprite_.GetX(), kSpriteX);
    EXPECT_EQ(sprite_.GetY(), kSpriteY);
    for (std::int32_t y = 0; y < kHeight; ++y) {
      for (std::int32_t x = 0; x < kWidth; ++x) ASSERT_EQ(AlphaAt(x, y), kAlpha) << x << ", " << y;
    }
  }

  ScopedFakeClock clock_;
  ScopedPixelLibrary library_;
  CTimerManager timers_;
  CSpGfadeEffect* effect_ = nullptr;
  CImage picture_;
  CSprite sprite_;
};

TEST_F(SpGfadeTest, SetupRefusesAnythingButAPlainSprite) {
  CColorBox box;
  // A colour box and a null target are refused as bad arguments; a gradient of 1 is refused for
  // its ramp.
  EXPECT_EQ(Start(1000, 0, 10, &box), CSpGfadeEffect::kSetupBadArguments);
  EXPECT_EQ(Start(1000, 0, 10, nullptr), CSpGfadeEffect::kSetupBadArguments);
  EXPECT_EQ(Start(1000, 0, 1, &sprite_), CSpGfadeEffect::kSetupNoRamp) << "a ramp needs two steps";
  // None of the refused set-ups leaves anything on the manager or hides the sprite.
  EXPECT_EQ(timers_.GetCount(), 0u);
  EXPECT_TRUE(sprite_.IsEnabled());
}

TEST_F(SpGfadeTest, DirectionZeroAtHalfTimeShowsTheLeftHalfBehindARamp) {
  constexpr std::uint32_t kGradient = 10;
  ASSERT_EQ(Start(1000, 0, kGradient, &sprite_), CEffect::kRunning);
  EXPECT_FALSE(sprite_.IsEnabled()) << "nothing drawn before the first step";
  timers_.Dispatch(1500);
  // The travel is the width plus the gradient: half of 110 columns is 55, the ramp's 10
  // columns end there.
  ASSERT_TRUE(sprite_.IsEnabled());
  EXPECT_EQ(sprite_.GetSourceRect().left, 0);
  EXPECT_EQ(sprite_.GetSourceRect().right, 55);
  EXPECT_EQ(sprite_.GetX(), kSpriteX);
  CColorRamp ramp;
  // Ten entries from 255 down to 0; each alpha under the ramp is 200 × entry / 255, rounded to
  // nearest by the +127.
  ASSERT_EQ(ramp.Build(kGradient, 255, 0, 8), 0u);
  for (std::int32_t y : {0, kHeight - 1}) {
    // Column 44, just before the ramp's columns 45 to 54, keeps its alpha.
    EXPECT_EQ(AlphaAt(44, y), kAlpha);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kGradient); ++i) {
      const std::uint32_t expected = (kAlpha * ramp.GetEntry(static_cast<std::uint32_t>(i)) + 127) / 255;
      EXPECT_EQ(AlphaAt(45 + i, y), expected) << i;
    }
    EXPECT_EQ(AlphaAt(55, y), kAlpha) << "past the edge the picture is untouched";
  }
  EXPECT_GT(AlphaAt(45, 0), AlphaAt(54, 0)) << "the ramp clears towards the edge";

  // The next step puts the strip back before it fades the next one.
  timers_.Dispatch(1600);
  // 600 of 1000 ms is 66 of the 110 columns; the earlier strip 45–54 is back at 200 and the new
  // ramp lies over 56–65.
  EXPECT_EQ(sprite_.GetSourceRect().right, 66);
  EXPECT_EQ(AlphaAt(45, 0), kAlpha);
  EXPECT_LT(AlphaAt(65, 0), AlphaAt(56, 0));

  timers_.Dispatch(2000);
  // At the full duration the effect ends, deletes itself and clears effect_ through the owner
  // reference.
  EXPECT_EQ(effect_, nullptr) << "ended and deleted";
  ExpectWhole();
}

TEST_F(SpGfadeTest, FarSidesMoveTheSpriteSoThatTheShownPartStays) {
  struct Case {
    std::uint32_t direction;
    plat::Rect shown;
    std::int32_t x, y;
  };
  // Half of the width (height) plus a gradient of 10; directions above 3 count as 3.
  const Case cases[] = {
      {1, {45, 0, kWidth, kHeight}, kSpriteX + 45, kSpriteY},
      {2, {0, 0, kWidth, 30}, kSpriteX, kSpriteY},
      {3, {0, 20, kWidth, kHeight}, kSpriteX, kSpriteY + 20},
      {9, {0, 20, kWidth, kHeight}, kSpriteX, kSpriteY + 20},
  };
  // Direction 1 shows the columns from 45 and moves the sprite right by 45 so they stay where they
  // were drawn; directions 2 and 3 do the same with the 50 rows, half of 60 being 30.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    ASSERT_EQ(Start(1000, c.direction, 10, &sprite_), CEffect::kRunning);
    timers_.Dispatch(1500);
    const plat::Rect& rect = sprite_.GetSourceRect();
    EXPECT_EQ(rect.left, c.shown.left);
    EXPECT_EQ(rect.top, c.shown.top);
    EXPECT_EQ(rect.right, c.shown.right);
    EXPECT_EQ(rect.bottom, c.shown.bottom);
    EXPECT_EQ(sprite_.GetX(), c.x);
    EXPECT_EQ(sprite_.GetY(), c.y);
    // The far sides' ramps clear towards the edge, which is on their near side.
    if (c.direction == 1) {
      EXPECT_LT(AlphaAt(45, 0), AlphaAt(54, 0));
    } else if (c.direction != 2) {
      EXPECT_LT(AlphaAt(0, 20), AlphaAt(0, 29));
    }
    // Stop restores the whole picture; RemoveAll then empties the manager before the next case.
    effect_->Stop();
    ExpectWhole();
    timers_.RemoveAll();
  }
}

TEST_F(SpGfadeTest, ShortDurationsEndAtOnce) {
  // Duration 0 shows the whole sprite during Setup and returns a result other than kRunning, so
  // Start deletes the effect.
  ASSERT_EQ(Start(0, 0, 10, &sprite_), CSpGfadeEffect::kEndedAtOnce);
  ExpectWhole();
  // Duration 1 still runs: hidden at time zero, ended and deleted one millisecond later.
  ASSERT_EQ(Start(1, 0, 10, &sprite_), CEffect::kRunning);
  EXPECT_FALSE(sprite_.IsEnabled());
  timers_.Dispatch(1001);
  EXPECT_EQ(effect_, nullptr);
  ExpectWhole();
}

TEST_F(SpGfadeTest, APauseHoldsTheEdgeWhereItWas) {
  // Gradient 0 has no ramp, so the travel is the 100 columns alone and 200 ms shows 20.
  ASSERT_EQ(Start(1000, 0, 0, &sprite_), CEffect::kRunning);
  timers_.Dispatch(1200);
  EXPECT_EQ(sprite_.GetSourceRect().right, 20) << "a hard edge travels the width alone";
  // The fake clock follows the dispatch times because the pause is measured on it: 500 ms here.
  clock_.SetMilliseconds(1200);
  timers_.PauseAll(kTimedTaskSpriteEffect);
  timers_.Dispatch(1500);
  clock_.SetMilliseconds(1700);
  timers_.ResumeAll(kTimedTaskSpriteEffect);
  timers_.Dispatch(1700);
  EXPECT_EQ(sprite_.GetSourceRect().right, 20);
  // 1800 is 300 running ms after the start, so 30 columns; the end moves from 2000 to 2500.
  timers_.Dispatch(1800);
  EXPECT_EQ(sprite_.GetSourceRect().right, 30);
  timers_.Dispatch(2400);
  EXPECT_NE(effect_, nullptr) << "the paused half second is added to the end";
  timers_.Dispatch(2500);
  EXPECT_EQ(effect_, nullptr);
  ExpectWhole();
}

}  // namespace
