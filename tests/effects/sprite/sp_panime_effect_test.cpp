// The key-frame player through "sp_panime": its easings, swings, timing at any frame rate and
// across pauses, looping, the priority commands; the effect's set-up results, GetParam and its
// assist function; and "bg_panime" moving a layer's view.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/numbers/trig_tables.h"
#include "base/time/timer_manager.h"
#include "effects/background/bg_panime_effect.h"
#include "effects/sprite/sp_panime_effect.h"
#include "fake_clock.h"
#include "gfx/display/image_canvas.h"
#include "scene/drawables/draw_layer.h"
#include "scene/drawables/draw_layer_factory.h"
#include "scene/motions/motion_path_text.h"
#include "scene/sprites/color_box.h"
#include "scene/sprites/sprite.h"
#include "support/scoped_pixel_library.h"

namespace {

std::uintptr_t Word(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Assist functions take a pointer to an argument view, built here from a list that outlives the
// call.
std::int32_t CallAssist(ObjectAssistFunc assist, const PluginArgList& list) {
  const PluginArgs args = list.View();
  return assist(&args);
}

std::uint32_t PixelAt(const CImage& image, std::int32_t x, std::int32_t y) {
  return reinterpret_cast<const std::uint32_t*>(image.GetRowPointer(y))[x];
}

// A 100 x 50 sprite at (0, 0) on an 800 x 600 page.
class SpPanimeTest : public ::testing::Test {
 protected:
  // The 800 × 600 page is the area the paths move in: "r" takes the 100-wide sprite to x 700 and
  // "d" the 50-high one to y 550.
  void SetUp() override {
    ASSERT_EQ(page_.Create(800, 600, 32, 0), 0u);
    ASSERT_EQ(layer_.SetTarget(&page_, false), 0u);
    ASSERT_EQ(picture_.Create(100, 50, 32, 0), 0u);
    ASSERT_EQ(sprite_.SetImage(&picture_, nullptr, 0, 0), 0u);
    // Priority 50 in the layer's own list; the order test adds a second sprite at 40.
    ASSERT_EQ(layer_.GetOwnList().Insert(&sprite_, 50, 0), 0u);
    // The global table pointer is set for each test and cleared only after every effect has been
    // removed.
    g_TrigTable = &trig_;
  }
  void TearDown() override {
    timers_.RemoveAll();
    g_TrigTable = nullptr;
  }

  // Starts "sp_panime" on the sprite at 1000 ms: its Setup result.
  std::int32_t Start(const char* path, std::uint32_t duration = 1000, bool loop = false, CSprite* sprite = nullptr) {
    // Only a running effect gets its first update at 1000, which is time zero of the path.
    const std::int32_t result = SetUpOnly(path, duration, loop, sprite);
    if (result == CEffect::kRunning) timers_.Dispatch(1000);
    return result;
  }
  std::int32_t SetUpOnly(const char* path, std::uint32_t duration = 1000, bool loop = false, CSprite* sprite = nullptr) {
    effect_ = new CSpPanimeEffect;
    effect_->SetOwnerReference(&effect_);
    const std::int32_t result =
        effect_->Setup(&timers_, nullptr, PluginArgList{Word(sprite != nullptr ? sprite : &sprite_), Word(path), duration, loop, 0}.View());
    // kRunning is 0, as the tests comparing Start with 0 show; any other result deletes the effect
    // here.
    if (result != CEffect::kRunning) delete effect_;
    return result;
  }
  int32_t XAt(std::uint32_t now) {
    timers_.Dispatch(now);
    return sprite_.GetX();
  }

  ScopedFakeClock clock_;
  ScopedPixelLibrary library_;
  CTrigTables trig_;
  CImage page_;
  CImage picture_;
  CDrawLayer layer_;
  CSprite sprite_;
  CTimerManager timers_;
  CSpPanimeEffect* effect_ = nullptr;
};

TEST_F(SpPanimeTest, TheEasingsFollowTheirPowersAndTheCosineTable) {
  CTrigTables table;
  // The expected progress of the "A" easing at a quarter of its time, taken from the cosine table.
  const double cosine_ease = (table.cosine[192] + 65536) / 131072.0;
  ASSERT_NEAR(cosine_ease, 0.1464, 1e-4);
  struct Case {
    const char* path;
    double progress_at_quarter;
  };
  // At 1250 a 1000 ms move to 700 is a quarter through: linear 175, cosine 102, power 2 gives 700
  // × 0.0625 = 43, power -2 gives 700 × 0.4375 = 306, power 0.5 the square root, 350.
  for (const Case& c : {Case{"1000 r", 0.25}, Case{"A 1000 r", cosine_ease}, Case{"A2 1000 r", 0.0625},
                        Case{"A-2 1000 r", 1 - 0.75 * 0.75}, Case{"A0.5 1000 r", 0.5}}) {
    sprite_.SetPosition(0, 0);
    ASSERT_EQ(Start(c.path), 0) << c.path;
    EXPECT_EQ(XAt(1250), static_cast<int32_t>(700 * c.progress_at_quarter)) << c.path;
    EXPECT_EQ(XAt(2000), 700) << c.path;
    EXPECT_EQ(effect_, nullptr) << c.path << ": ended at its last key frame";
  }
}

TEST_F(SpPanimeTest, ATimeUnderTwoMillisecondsJumpsAndOpacityFollowsTheKeyFrames) {
  // The first key frame gives no time, so it takes the 1000 ms duration and is half way at 1500.
  ASSERT_EQ(Start("O0 1 r 500 O255 0 l"), 0);
  timers_.Dispatch(1500);
  EXPECT_EQ(sprite_.GetOpacity(), 127) << "half way from the start's 255 to 0";
  timers_.Dispatch(2000);
  EXPECT_EQ(sprite_.GetX(), 700) << "a time of 1 ms: at the next key frame at once";
  EXPECT_EQ(sprite_.GetOpacity(), 0);
  // "1 r" runs from 2000 to 2001 but shows its end at once; "500 O255" then runs from 2001 to
  // 2501, so 2251 is half way.
  timers_.Dispatch(2251);
  EXPECT_EQ(sprite_.GetOpacity(), 127);
  EXPECT_EQ(sprite_.GetX(), 700);
  timers_.Dispatch(2501);
  // "0 l" is taken as 1 ms: at 2501 it already shows x 0, and the effect ends only on the update
  // after.
  EXPECT_EQ(sprite_.GetX(), 0) << "a time of 0 counts as 1";
  EXPECT_EQ(sprite_.GetOpacity(), 255);
  EXPECT_NE(effect_, nullptr);
  timers_.Dispatch(2502);
  EXPECT_EQ(effect_, nullptr);
}

TEST_F(SpPanimeTest, TheSwingGoesOutAndBackAndAPhaseShiftsIt) {
  struct Case {
    std::int32_t swing;
    std::int32_t phase;
    double t;
    std::int32_t offset;
  };
  for (const Case& c : {Case{50, 0, 0.0, 0}, Case{50, 0, 0.25, 25}, Case{50, 0, 0.5, 50}, Case{50, 0, 0.75, 25},
                        Case{50, 0, 1.0, 0}, Case{50, 10, 0.0, 20}, Case{50, 10, 0.5, 50}, Case{50, 10, 1.0, 0},
                        Case{50, -30, 0.0, 0}, Case{50, -30, 0.5, -10}}) {
    // With no phase the offset rises to the full swing at t 0.5 and falls back to 0; a phase of 10
    // starts at 20, and -30 gives -10 half way.
    EXPECT_EQ(CKeyFramePlayer::SwingOffset(c.swing, c.phase, c.t), c.offset)
        << c.swing << " phase " << c.phase << " at " << c.t;
  }
  // Both key frames sit at the centre, 350, so from 2000 to 3000 only the second frame's swing
  // moves the sprite, following SwingOffset(50, 0, t): 25 at t 0.75.
  ASSERT_EQ(Start("c c$"), 0);
  EXPECT_EQ(XAt(2000), 350);
  EXPECT_EQ(XAt(2500), 350 + 50) << "out by the L step at mid-movement";
  EXPECT_EQ(XAt(2750), 350 + 25);
  EXPECT_EQ(XAt(3000), 350) << "and back at its end";
}

TEST_F(SpPanimeTest, PositionsDoNotDriftWithTheFrameRate) {
  const char* path = "300 r d 170 l u";
  std::vector<std::vector<int32_t>> runs;
  // Steps of 7 and 40 ms both land on each multiple of 280 ms, so both runs sample 0, 280, 560 and
  // 840 ms.
  for (std::uint32_t step : {7u, 40u}) {
    sprite_.SetPosition(0, 0);
    ASSERT_EQ(Start(path), 0);
    std::vector<int32_t> seen;
    for (std::uint32_t now = 1000; now <= 2000; now += step) {
      timers_.Dispatch(now);
      // x and y are packed into one number, x × 1000 + y.
      if ((now - 1000) % 280 == 0) seen.push_back(sprite_.GetX() * 1000 + sprite_.GetY());
    }
    runs.push_back(seen);
    timers_.RemoveAll();
    timers_.Dispatch(5000);
  }
  ASSERT_EQ(runs[0].size(), 4u);
  EXPECT_EQ(runs[0], runs[1]);
  // "300 r" ends at 300 ms and "d" also takes 300 ms, so at 560 ms it is 260 ms in: 550 × 260 /
  // 300, truncated to 476.
  EXPECT_EQ(runs[0][2], 700 * 1000 + static_cast<int32_t>(550 * (260.0 / 300))) << "at 560 ms: 260 ms down";
}

TEST_F(SpPanimeTest, APauseHalfWayResumesWhereItWasAndArrivesThatMuchLater) {
  ASSERT_EQ(Start("r"), 0);
  // Pause and resume read the fake clock, so it is set with each dispatch time; the pause lasts
  // 300 ms.
  clock_.SetMilliseconds(1500);
  timers_.Dispatch(1500);
  const int32_t at_pause = sprite_.GetX();
  EXPECT_EQ(at_pause, 350);
  timers_.PauseAll(-1);
  clock_.SetMilliseconds(1800);
  timers_.Dispatch(1800);
  timers_.ResumeAll(-1);
  EXPECT_EQ(XAt(1800), at_pause);
  // 2050 less the 300 paused ms is 750 ms into the move: 700 × 0.75 = 525; it arrives at 2300
  // instead of 2000.
  EXPECT_EQ(XAt(2050), 525) << "750 ms of the movement have passed";
  EXPECT_NE(effect_, nullptr) << "still under way where it would have arrived";
  EXPECT_EQ(XAt(2300), 700);
  EXPECT_EQ(effect_, nullptr);
}

TEST_F(SpPanimeTest, ALoopPlaysTheFirstKeyFrameOnceAndThenRunsFromTheLastToTheSecond) {
  // "l" takes the 1000 ms duration from 1000 to 2000, then "r" its 500 ms.
  ASSERT_EQ(Start("l 500 r", 1000, true), 0);
  sprite_.SetPosition(0, 0);
  EXPECT_EQ(XAt(1500), 0) << "from the start (0) to l (0)";
  EXPECT_EQ(XAt(2250), 350);
  EXPECT_EQ(XAt(2500), 700);
  // Each lap from here runs 500 ms back to "l", the second key frame after the start, then 500 ms
  // to "r": 2500 to 3000 to 3500.
  EXPECT_EQ(XAt(3000), 0) << "from r back to l in 500 ms: l is the second key frame";
  EXPECT_EQ(XAt(3250), 350);
  EXPECT_EQ(XAt(3500), 700);
  ASSERT_NE(effect_, nullptr) << "a loop never ends by itself";
  // Removing the loop stops it at its last key frame; effect_ is checked after one more update.
  timers_.Remove(effect_);
  timers_.Dispatch(3600);
  EXPECT_EQ(effect_, nullptr);
  EXPECT_EQ(sprite_.GetX(), 700) << "stopped at the last key frame";
}

TEST_F(SpPanimeTest, FrontAndBackUseThePublishedPrioritiesAndCentreMovesTheAnchor) {
  CSprite other;
  ASSERT_EQ(other.SetImage(&picture_, nullptr, 0, 0), 0u);
  ASSERT_EQ(layer_.GetOwnList().Insert(&other, 40, 0), 0u);
  // Assist command 0 with 30 and 40: "F" then gives the sprite priority 30, ahead of `other` at
  // 40, and "B" puts it after `other` in the list.
  ASSERT_EQ(CallAssist(&CSpPanimeEffect::Assist, PluginArgList{0, 30, 40}), 0);
  ASSERT_EQ(Start("F r B o5,6 l", 100), 0);
  // Each key frame takes 100 ms: by 1000 the first has applied "F", and by 1100 the second has
  // applied "B" and the anchor.
  timers_.Dispatch(1000);
  EXPECT_EQ(layer_.GetOwnList().Nodes().front().priority, 30u);
  EXPECT_EQ(layer_.GetOwnList().Nodes().front().drawable, &sprite_);
  timers_.Dispatch(1100);
  EXPECT_EQ(layer_.GetOwnList().Nodes().back().drawable, &sprite_) << "behind the other sprite of priority 40";
  EXPECT_EQ(std::pair(sprite_.GetAnchorX(), sprite_.GetAnchorY()), std::pair(5, 6));
}

TEST_F(SpPanimeTest, SetupRefusesWhatItCannotMoveAndDurationZeroShowsTheEndAtOnce) {
  CColorBox box;
  ASSERT_EQ(box.SetBox(10, 10, 0xFF00FF00, 0, 0), 0u);
  // A colour box passed as a sprite pointer is refused.
  EXPECT_EQ(Start("r", 1000, false, reinterpret_cast<CSprite*>(static_cast<CDrawable*>(&box))),
            CSpPanimeEffect::kSetupBadArguments);
  CSprite loose;
  ASSERT_EQ(loose.SetImage(&picture_, nullptr, 0, 0), 0u);
  // A sprite in no layer has no area to resolve "r" in, which counts as a bad path.
  EXPECT_EQ(Start("r", 1000, false, &loose), CSpPanimeEffect::kSetupBadPath) << "no layer, no area";
  EXPECT_EQ(Start("r!", 1000), CSpPanimeEffect::kSetupBadPath);
  EXPECT_EQ(Start(nullptr, 1000), CSpPanimeEffect::kSetupBadPath);
  CSpPanimeEffect effect;
  // A null timer manager is refused.
  EXPECT_EQ(effect.Setup(nullptr, nullptr, PluginArgList{Word(&sprite_), Word("r"), 1000, 0, 0}.View()),
            CSpPanimeEffect::kSetupBadArguments);

  // Duration 0 applies the whole path at once: "d", opacity 7 and "r" end at (700, 550).
  EXPECT_EQ(Start("d O7 r", 0), CEffect::kFinishedAtOnce);
  EXPECT_EQ(std::pair(sprite_.GetX(), sprite_.GetY()), std::pair(700, 550));
  EXPECT_EQ(sprite_.GetOpacity(), 7);
  EXPECT_FALSE(timers_.Contains(effect_));
}

TEST_F(SpPanimeTest, GetParamReportsTheLastKeyFrameOrOnlyAnAlphaOfMinusOne) {
  std::int32_t x = 0, y = 0, alpha = 0, order = 0, centre_x = 0, centre_y = 0;
  float zoom = 0, angle = 0, transform = 0;
  const auto outs = [&] {
    return PluginArgList{Word(&x), Word(&y), Word(&alpha), Word(&order), Word(&zoom), Word(&angle), Word(&centre_x),
                         Word(&centre_y), Word(&transform)};
  };
  // SetUpOnly gives no update, so GetParam is read before the path has run.
  ASSERT_EQ(SetUpOnly("1000 A2 F"), 0);
  x = 99;
  EXPECT_EQ(effect_->GetParam(outs().View()), 0);
  // This path sets no position in any key frame, so only alpha is written, as -1.
  EXPECT_EQ(alpha, -1);
  EXPECT_EQ(x, 99) << "nothing else is written";
  timers_.Dispatch(1000);
  EXPECT_EQ(effect_, nullptr) << "a path without key frames ends at its first step";

  // One key frame holding every value; GetParam reports its end state at once, before any update.
  ASSERT_EQ(SetUpOnly("rdO9Z2R0.5 o3,4 B"), 0);
  EXPECT_EQ(effect_->GetParam(outs().View()), 0);
  // "B" is reported as order 2; zoom, angle and centre come from "Z2", "R0.5" and "o3,4".
  EXPECT_EQ(std::vector<int32_t>({x, y, alpha, order, centre_x, centre_y}), std::vector<int32_t>({700, 550, 9, 2, 3, 4}));
  EXPECT_EQ(zoom, 2.0f);
  EXPECT_EQ(angle, 0.5f);
  EXPECT_EQ(transform, 1.0f);
  // A default-constructed effect has no path and returns 1.
  EXPECT_EQ(CSpPanimeEffect().GetParam(outs().View()), 1) << "without a path";
}

TEST_F(SpPanimeTest, TheAssistPutsTheSpriteAtThePathsEnd) {
  std::int32_t x = 0, y = 0, alpha = 0;
  // Command 1 with no sprite returns 1; an unknown command character returns the path parser's own
  // error code.
  EXPECT_EQ(CallAssist(&CSpPanimeEffect::Assist, PluginArgList{1, 0, Word("r")}), 1);
  EXPECT_EQ(CallAssist(&CSpPanimeEffect::Assist, PluginArgList{1, Word(&sprite_), Word("!q")}),
            static_cast<std::int32_t>(kPathBadCommand));
  // Command 1, sprite, path, then out-pointers for x, y and alpha; the end state is both written
  // out and applied to the sprite.
  ASSERT_EQ(CallAssist(&CSpPanimeEffect::Assist, PluginArgList{1, Word(&sprite_), Word("r 500 dO20"), Word(&x), Word(&y), Word(&alpha)}),
            0);
  EXPECT_EQ(std::vector<int32_t>({x, y, alpha}), std::vector<int32_t>({700, 550, 20}));
  EXPECT_EQ(std::pair(sprite_.GetX(), sprite_.GetY()), std::pair(700, 550));
  EXPECT_EQ(sprite_.GetOpacity(), 20);
  EXPECT_FALSE(sprite_.IsTurned());
  // A rotation in the path turns the sprite; 0.25 is stored as angle 128.
  ASSERT_EQ(CallAssist(&CSpPanimeEffect::Assist, PluginArgList{1, Word(&sprite_), Word("R0.25")}), 0);
  EXPECT_TRUE(sprite_.IsTurned());
  EXPECT_EQ(sprite_.GetAngle(), 128);
}

// "bg_panime" on a canvas part whose layer shows a 1600 x 600 background at (100, 0).
class BgPanimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The canvas builds its layer through this global factory, so it is set before Create and
    // cleared only after the effects are gone.
    g_DrawLayerFactory = &factory_;
    ASSERT_EQ(canvas_.Create(800, 600, 32, CImagePart::kLayerAndDrawList), 0u);
    layer_ = dynamic_cast<CDrawLayer*>(canvas_.GetLayer());
    ASSERT_NE(layer_, nullptr);
    ASSERT_EQ(background_.Create(1600, 600, 32, 0), 0u);
    ASSERT_TRUE(background_.FillRectArgb(0xFF102030, nullptr));
    // The view starts 100 pixels into the 1600-wide background, which leaves 800 pixels of travel:
    // "r" ends at 800, "c" at 400, "l" at 0.
    ASSERT_TRUE(layer_->SetBackgroundImage(&background_, 100, 0, false));
  }
  void TearDown() override {
    timers_.RemoveAll();
    // One more update runs after removal, while the factory and canvas still exist.
    timers_.Dispatch(0);
    g_DrawLayerFactory = nullptr;
  }

  std::int32_t Start(const char* path, std::uint32_t duration, std::uint32_t cache, bool own) {
    effect_ = new CBgPanimeEffect;
    effect_->SetOwnerReference(&effect_);
    const std::int32_t result =
        effect_->Setup(&timers_, static_cast<CImagePart*>(&canvas_), PluginArgList{Word(path), duration, cache, own, 0, 0, 0}.View());
    if (result != CEffect::kRunning) delete effect_;
    return result;
  }
  int32_t OffsetX() const {
    int32_t x = 0;
    // Only the x offset is asked for; every other output is null.
    layer_->GetBackground(nullptr, &x, nullptr, nullptr, nullptr, nullptr);
    return x;
  }

  ScopedFakeClock clock_;
  CDrawLayerFactory factory_;
  CImageCanvasEx canvas_;
  CDrawLayer* layer_ = nullptr;
  CImage background_;
  CTimerManager timers_;
  CBgPanimeEffect* effect_ = nullptr;
};

TEST_F(BgPanimeTest, TheViewMovesRightByAnLStepAndThenToTheBackgroundsLeftEdge) {
  // With no update yet, the dispatch at 1000 is time zero. The first key frame takes the 500 ms
  // duration from 100 to 150; "1000 l" then takes 1000 ms back to 0, so 2000 is half way at 75.
  ASSERT_EQ(Start("> 1000 l", 500, 0, false), 0);
  timers_.Dispatch(1000);
  timers_.Dispatch(1250);
  EXPECT_EQ(OffsetX(), 125);
  timers_.Dispatch(1500);
  EXPECT_EQ(OffsetX(), 150);
  timers_.Dispatch(2000);
  EXPECT_EQ(OffsetX(), 75);
  timers_.Dispatch(2500);
  EXPECT_EQ(OffsetX(), 0);
  EXPECT_EQ(effect_, nullptr);
}

TEST_F(BgPanimeTest, DurationZeroShowsTheEndAndGetParamAndTheAssistGiveIt) {
  // Duration 0 finishes at once at the end of "r", 800, and Start deletes the effect.
  EXPECT_EQ(Start("r", 0, 0, false), CEffect::kFinishedAtOnce);
  EXPECT_EQ(OffsetX(), 800);
  EXPECT_EQ(Start("r", 100, 0, false), 0);
  std::int32_t x = 0, y = -1;
  // GetParam gives the path's final view even before any update.
  EXPECT_EQ(effect_->GetParam(PluginArgList{Word(&x), Word(&y)}.View()), 0);
  EXPECT_EQ(std::pair(x, y), std::pair(800, 0));
  timers_.RemoveAll();
  timers_.Dispatch(0);
  EXPECT_EQ(Start("1000", 100, 0, false), 0);
  // A path with only a time has no key frame after the start, which GetParam reports as 2.
  EXPECT_EQ(effect_->GetParam(PluginArgList{Word(&x), Word(&y)}.View()), 2) << "no key frame after the start";

  // The assist returns -1 for an image that is not a canvas.
  EXPECT_EQ(CallAssist(&CBgPanimeEffect::Assist, PluginArgList{Word(static_cast<CImageInterface*>(&background_)), Word("l")}), -1)
      << "a plain image is no canvas";
  // With the canvas, "c" is applied at once: the offset becomes 400 and is written to x.
  ASSERT_EQ(CallAssist(&CBgPanimeEffect::Assist, PluginArgList{Word(static_cast<CImageInterface*>(&canvas_)), Word("c"), Word(&x), Word(&y)}),
            0);
  EXPECT_EQ(OffsetX(), 400);
  EXPECT_EQ(x, 400);
}

TEST_F(BgPanimeTest, TheOwnPictureAndTheCacheGoWhenTheMovementEnds) {
  ASSERT_EQ(Start("r", 100, 1, true), 0);
  // Cache 1 with own set turns on both mode bits, and the layer has a background cache right after
  // set-up.
  EXPECT_EQ(effect_->GetMode(), CBgPanimeEffect::kModeCache | CBgPanimeEffect::kModeOwnPicture);
  ASSERT_NE(layer_->GetBackgroundCache(), nullptr);
  timers_.Dispatch(1000);
  timers_.Dispatch(1050);
  // After 50 of 100 ms the view has moved half way and the cache's top-left pixel still holds the
  // background fill.
  EXPECT_EQ(PixelAt(*layer_->GetBackgroundCache(), 0, 0), 0xFF102030u) << "the picture moved half way";
  timers_.Dispatch(1100);
  // At the end the effect deletes itself, the cache goes, and the view stays at 800.
  EXPECT_EQ(effect_, nullptr);
  EXPECT_EQ(layer_->GetBackgroundCache(), nullptr);
  EXPECT_EQ(OffsetX(), 800);

  ASSERT_EQ(Start("l", 100, 0, true), 0);
  CImage* shown = nullptr;
  layer_->GetBackground(&shown, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(shown, &background_) << "the own picture stands in for the background";
  // With its own picture the offset starts at 0 instead of 800 and reads -400 half way, seen from
  // the picture's view; at the end the layer shows background_ again at 0.
  EXPECT_EQ(OffsetX(), 0);
  timers_.Dispatch(2000);
  timers_.Dispatch(2050);
  EXPECT_EQ(OffsetX(), -400) << "half way from 800 to 0, seen from the view the picture holds";
  timers_.Dispatch(2100);
  layer_->GetBackground(&shown, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(shown, &background_);
  EXPECT_EQ(OffsetX(), 0);
  EXPECT_EQ(Start("l", 100, CBgPanimeEffect::kPlainOffset, true), 0);
  // kPlainOffset as the cache value turns both modes off, even with own set.
  EXPECT_EQ(effect_->GetMode(), 0) << "0xFFFF: neither cache nor own picture";
}

}  // namespace
