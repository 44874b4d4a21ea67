// Timed wipes: the factory's refusals and arguments, the step rule (only what is new is drawn,
// the last step completes exactly), each type's geometry, and the owner's finish and stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "base/system/app_hooks.h"
#include "base/time/timer_manager.h"
#include "effects/patterns/timed_wipe_host.h"
#include "effects/patterns/timed_wipe_strips.h"
#include "fake_clock.h"
#include "gfx/images/image.h"
#include "pixel/kernels/pixel_tables.h"

namespace {

// The target's starting colour; pixels still equal to it were not drawn.
constexpr uint32_t kOld = 0xFF102030;

// x goes from bit 12 up and y sits in the low bits, so every pixel of an image under 4096 rows has
// its own value and a copy from the wrong place shows.
uint32_t SourcePixel(int32_t x, int32_t y) { return 0xFF000000u | (static_cast<uint32_t>(x) << 12) | y; }

// Takes a plain function pointer, so only captureless lambdas can be passed.
void Paint(CImage& image, uint32_t (*pixel)(int32_t, int32_t)) {
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.GetRowPointer(y));
    for (int32_t x = 0; x < image.GetWidth(); ++x) row[x] = pixel(x, y);
  }
}

uint32_t PixelOf(const CImage& image, int32_t x, int32_t y) {
  return reinterpret_cast<const uint32_t*>(image.GetRowPointer(y))[x];
}

// Row by row, so two pictures compare equal only if every pixel matches.
std::vector<uint32_t> Pixels(const CImage& image) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) pixels.push_back(PixelOf(image, x, y));
  }
  return pixels;
}

// Arguments of a source wipe: the whole source at (x, y), copied.
TimedWipeArgs SourceAt(int32_t x, int32_t y, uint32_t mode = 0) {
  return {static_cast<uint32_t>(x), static_cast<uint32_t>(y), mode, 65535, 0, 0, 0, 0};
}
// Arguments of a colour wipe over the whole target.
TimedWipeArgs WholeTargetColour(uint32_t colour_mode, uint8_t r, uint8_t g, uint8_t b) {
  return {65535, 0, 0, 0, colour_mode, r, g, b};
}

class TimedWipeTest : public ::testing::Test {
 protected:
  // The pixel tables are built and the host is bound to the manager before any wipe is made; every
  // test starts with a 37 × 29 source and a 60 × 50 target.
  TimedWipeTest() {
    BuildPixelTables();
    host_.SetTimerManager(&timers_);
    NewPictures(37, 29, 60, 50);
  }

  void NewPictures(int32_t src_width, int32_t src_height, int32_t dst_width, int32_t dst_height) {
    // Releasing first lets a test or a run remake both pictures; the target is repainted all kOld.
    source_.Release();
    target_.Release();
    ASSERT_EQ(source_.Create(src_width, src_height, 32, 0), 0u);
    ASSERT_EQ(target_.Create(dst_width, dst_height, 32, 0), 0u);
    Paint(source_, SourcePixel);
    Paint(target_, [](int32_t, int32_t) { return kOld; });
  }

  CTimedWipe* Start(uint32_t type, uint32_t duration, const TimedWipeArgs& args) {
    return host_.CreateTimedWipe(type, duration, &target_, &source_, args);
  }
  // The clock and the dispatch get the same time, kStart plus elapsed, so a wipe sees exactly
  // elapsed ms since it started.
  void At(uint32_t elapsed) {
    clock_.SetMilliseconds(kStart + elapsed);
    timers_.Dispatch(kStart + elapsed);
  }

  static constexpr uint32_t kStart = 5000;
  ScopedFakeClock clock_;
  CTimerManager timers_;
  CTimedWipeHost host_;
  CImage source_;
  CImage target_;

 private:
  // Wipes created in a test body start at kStart, 5000.
  void SetUp() override { clock_.SetMilliseconds(kStart); }
};

TEST_F(TimedWipeTest, TheFactoryRefusesWithoutCreatingAnything) {
  // Types 22 and 0xFFFFFFFF are refused, as are a missing target, a missing source for a source
  // type, and a host without a manager; none of them joins the manager.
  EXPECT_EQ(Start(22, 100, SourceAt(0, 0)), nullptr);
  EXPECT_EQ(Start(0xFFFFFFFF, 100, SourceAt(0, 0)), nullptr);
  EXPECT_EQ(host_.CreateTimedWipe(2, 100, nullptr, &source_, SourceAt(0, 0)), nullptr);
  EXPECT_EQ(host_.CreateTimedWipe(2, 100, &target_, nullptr, SourceAt(0, 0)), nullptr);
  CTimedWipeHost without_manager;
  EXPECT_EQ(without_manager.CreateTimedWipe(2, 100, &target_, &source_, SourceAt(0, 0)), nullptr);
  EXPECT_EQ(timers_.GetCount(), 0u);
  // A colour type needs no source.
  EXPECT_NE(host_.CreateTimedWipe(8, 100, &target_, nullptr, WholeTargetColour(0, 1, 2, 3)), nullptr);
  EXPECT_EQ(timers_.GetCount(), 1u);
}

// Counters for the priority hooks, local to this file's anonymous namespace.
int g_lowered = 0;
int g_restored = 0;

TEST_F(TimedWipeTest, EveryWipeHoldsTheLowerPriorityWhileItLives) {
  g_lowered = g_restored = 0;
  g_LowerPriorityHook = [] { return ++g_lowered; };
  g_RestorePriorityHook = [] { return ++g_restored; };
  // A refused type calls neither hook; each of the two wipes made lowers once.
  EXPECT_EQ(Start(30, 100, SourceAt(0, 0)), nullptr);
  CTimedWipe* first = Start(4, 100, SourceAt(0, 0));
  ASSERT_NE(Start(1, 100, TimedWipeArgs{65535}), nullptr);
  EXPECT_EQ(g_lowered, 2);
  EXPECT_EQ(g_restored, 0);
  EXPECT_EQ(host_.StopTimedWipe(first), 0u);
  // The stopped wipe leaves the manager at the next dispatch, which restores once; the type 1 wipe
  // restores when it ends at 100 ms.
  At(1);
  EXPECT_EQ(g_restored, 1) << "the stopped wipe is gone";
  At(100);
  EXPECT_EQ(g_restored, 2);
  // Cleared so later tests do not count into these globals.
  g_LowerPriorityHook = nullptr;
  g_RestorePriorityHook = nullptr;
}

TEST_F(TimedWipeTest, AWipeWhoseImageEndsEndsWithoutDrawing) {
  auto source = std::make_unique<CImage>();
  ASSERT_EQ(source->Create(8, 8, 32, 0), 0u);
  CTimedWipe* wipe = host_.CreateTimedWipe(2, 100, &target_, source.get(), SourceAt(0, 0));
  CTimedWipe* other = Start(3, 100, SourceAt(0, 0));
  ASSERT_NE(wipe, nullptr);
  At(10);
  // The source is deleted while its wipe runs; finishing that wipe then draws nothing, so (0, 0)
  // keeps kOld, and it stops while the other wipe goes on.
  source.reset();
  EXPECT_EQ(host_.FinishTimedWipe(wipe), 0u);
  At(50);
  EXPECT_FALSE(host_.IsTimedWipeRunning(wipe));
  EXPECT_TRUE(host_.IsTimedWipeRunning(other));
  EXPECT_EQ(PixelOf(target_, 0, 0), kOld);
}

TEST_F(TimedWipeTest, AZeroDurationCompletesOnTheFirstUpdateAfterOneMillisecond) {
  CTimedWipe* wipe = Start(2, 0, SourceAt(0, 0));
  ASSERT_NE(wipe, nullptr);
  // A zero duration is raised to 1 ms, so nothing is drawn at 0 ms and the whole copy, down to the
  // source's last row, lands at 1 ms.
  EXPECT_EQ(wipe->GetDuration(), 1u);
  At(0);
  EXPECT_TRUE(host_.IsTimedWipeRunning(wipe));
  EXPECT_EQ(PixelOf(target_, 0, 0), kOld);
  At(1);
  EXPECT_EQ(timers_.GetCount(), 0u);
  EXPECT_EQ(PixelOf(target_, 5, 28), SourcePixel(5, 28));
}

TEST_F(TimedWipeTest, TypeTwoOnFiveRowsOpensTwoRowsEachSideAndDrawsTheLastRowAtCompletion) {
  NewPictures(8, 5, 8, 5);
  ASSERT_NE(Start(2, 100, SourceAt(0, 0)), nullptr);
  const auto rows_shown = [&] {
    std::vector<bool> shown;
    for (int32_t y = 0; y < 5; ++y) shown.push_back(PixelOf(target_, 3, y) == SourcePixel(3, y));
    return shown;
  };
  // With a 100 ms duration on five rows, 49 ms shows no row, 50 ms rows 1 and 2, and 99 ms the
  // same; the step at 100 ms draws rows 0, 3 and 4 as well.
  At(49);
  EXPECT_EQ(rows_shown(), (std::vector<bool>{false, false, false, false, false}));
  At(50);
  EXPECT_EQ(rows_shown(), (std::vector<bool>{false, true, true, false, false}));
  At(99);
  EXPECT_EQ(rows_shown(), (std::vector<bool>{false, true, true, false, false}));
  At(100);
  EXPECT_EQ(rows_shown(), (std::vector<bool>{true, true, true, true, true}));
}

TEST_F(TimedWipeTest, TwoUpdatesAtTheSameInstantDrawNothingTheSecondTime) {
  CTimedWipe* wipe = host_.CreateTimedWipe(9, 100, &target_, nullptr, WholeTargetColour(1, 10, 20, 30));
  ASSERT_NE(wipe, nullptr);
  // Update is called directly at 40 ms; since only what is new is drawn, a second update at the
  // same instant must leave every pixel as the first did.
  EXPECT_EQ(wipe->Update(kStart + 40), 0u);
  const std::vector<uint32_t> once = Pixels(target_);
  EXPECT_NE(once, std::vector<uint32_t>(once.size(), kOld));
  EXPECT_EQ(wipe->Update(kStart + 40), 0u);
  EXPECT_EQ(Pixels(target_), once);
}

TEST(TimedWipeStripsTest, ACascadeOverFortyColumnsHasThreeBandsTheFirstFullAtSixteen) {
  // Forty columns ten high need 18 steps to be full.
  EXPECT_EQ(WipeFullAmounts(WipeShape::kCascadeFromLeft, 40, 10).rows, 18);
  std::set<int32_t> columns;
  const auto collect = [&](int32_t from, int32_t to) {
    // WipeStep holds the step drawn from, the step drawn to and whether it is the last; here the
    // last is the one reaching 18.
    ForEachWipeStrip(WipeShape::kCascadeFromLeft, 40, 10, WipeStep{{from, 0}, {to, 0}, to == 18},
                     [&](const plat::Rect& r) {
                       EXPECT_EQ(r.top, 0);
                       EXPECT_EQ(r.bottom, 10);
                       // insert fails on a repeat, so each column may be drawn only once over all
                       // three calls.
                       for (int32_t x = r.left; x < r.right; ++x) EXPECT_TRUE(columns.insert(x).second) << x;
                     });
  };
  collect(0, 16);
  for (int32_t x = 0; x < 16; ++x) EXPECT_TRUE(columns.contains(x)) << x;
  EXPECT_FALSE(columns.contains(16 + 15));  // band 1 is open by 15 columns, band 2 wholly
  // Steps 0 to 16 give 16 columns of band 0, 15 of band 1 and all 8 of band 2, 39 in all.
  EXPECT_EQ(columns.size(), 16u + 15u + 8u);
  collect(16, 17);
  EXPECT_EQ(columns.size(), 40u);
  // The last step, 17 to 18, adds no column since all 40 are already drawn.
  collect(17, 18);
  EXPECT_EQ(columns.size(), 40u);
}

TEST(TimedWipeStripsTest, BlindsFromTheFarEdgeOpenTheirPartialBandOnlyToItsSize) {
  std::set<int32_t> rows;
  // Ten steps open band 0's bottom ten rows, 10 to 19; band 1 has only four rows, so it opens
  // fully and no more, leaving rows 4 to 9 undrawn.
  ForEachWipeStrip(WipeShape::kBlindsFromBottom, 4, 20, WipeStep{{0, 0}, {10, 0}, false},
                   [&](const plat::Rect& r) {
                     for (int32_t y = r.top; y < r.bottom; ++y) rows.insert(y);
                   });
  // Band 0 is rows 4..19 opening upward from 19; band 1 is rows 0..3, opening up from row 3.
  EXPECT_EQ(rows, (std::set<int32_t>{0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(TimedWipeTest, AColourWipeWithMode300FillsAtAlpha128) {
  CImage expected;
  ASSERT_EQ(expected.Duplicate(&target_, 0), 0u);
  // The expected picture is the starting target filled with 200, 100, 50 at alpha 128; the wipe in
  // colour mode 300 must end on exactly these pixels.
  expected.FillColor(200, 100, 50, 128, nullptr);
  ASSERT_NE(host_.CreateTimedWipe(8, 100, &target_, nullptr, WholeTargetColour(300, 200, 100, 50)), nullptr);
  At(100);
  EXPECT_EQ(Pixels(target_), Pixels(expected));
}

TEST_F(TimedWipeTest, FinishingAWipeTheManagerNoLongerHoldsChangesNothing) {
  CTimedWipe* wipe = Start(3, 100, SourceAt(0, 0));
  ASSERT_NE(wipe, nullptr);
  At(30);
  // Stopping at 30 ms keeps what was drawn so far; finishing or stopping the wipe again returns 0
  // and draws nothing more.
  EXPECT_EQ(host_.StopTimedWipe(wipe), 0u);
  EXPECT_FALSE(host_.IsTimedWipeRunning(wipe));
  const std::vector<uint32_t> stopped = Pixels(target_);
  EXPECT_EQ(host_.FinishTimedWipe(wipe), 0u);
  EXPECT_EQ(host_.StopTimedWipe(wipe), 0u);
  EXPECT_EQ(Pixels(target_), stopped);
  CTimedWipeHost without_manager;
  // A host without a manager returns 1 for both calls and reports nothing running.
  EXPECT_EQ(without_manager.FinishTimedWipe(nullptr), 1u);
  EXPECT_EQ(without_manager.StopTimedWipe(nullptr), 1u);
  EXPECT_FALSE(without_manager.IsTimedWipeRunning(nullptr));
}

TEST_F(TimedWipeTest, AfterFinishingADarkeningWipeTheNextDispatchChangesNoPixel) {
  CTimedWipe* wipe = Start(0, 1000, TimedWipeArgs{65535, 0, 0, 0});
  ASSERT_NE(wipe, nullptr);
  At(400);
  // Finishing the darkening wipe at 400 of 1000 ms jumps to its end, black at (0, 0); after a
  // repaint, a dispatch at 2000 ms changes nothing and the manager is empty.
  EXPECT_EQ(host_.FinishTimedWipe(wipe), 0u);
  EXPECT_EQ(PixelOf(target_, 0, 0), 0xFF000000u);
  Paint(target_, [](int32_t, int32_t) { return kOld; });
  At(2000);
  EXPECT_EQ(PixelOf(target_, 0, 0), kOld);
  EXPECT_EQ(timers_.GetCount(), 0u);
}

TEST_F(TimedWipeTest, ABrighteningWipeStepsOnItsOwnPeriodAndEndsWhite) {
  // The checks put (10, 5) and (12, 7) inside the area and (14, 5) and (12, 8) outside, consistent
  // with x 10, y 5, width 4 and height 3.
  ASSERT_NE(Start(1, 512, TimedWipeArgs{10, 5, 4, 3}), nullptr);
  At(1);
  EXPECT_EQ(PixelOf(target_, 10, 5), kOld);  // due every 2 ms
  At(256);
  // Half way, 256 of 512 ms, each channel has gained 0x7F: 0x10, 0x20, 0x30 become 0x8F, 0x9F,
  // 0xAF.
  EXPECT_EQ(PixelOf(target_, 10, 5), 0xFF102030u + 0x7F7F7F);
  EXPECT_EQ(PixelOf(target_, 14, 5), kOld);
  At(512);
  EXPECT_EQ(PixelOf(target_, 12, 7), 0xFFFFFFFFu);
  EXPECT_EQ(PixelOf(target_, 12, 8), kOld);
}

TEST_F(TimedWipeTest, APauseShiftsTheWipesStartByThePausedSpan) {
  CTimedWipe* wipe = Start(5, 100, SourceAt(2, 3));
  ASSERT_NE(wipe, nullptr);
  At(20);
  // Paused at kStart + 20 and resumed at kStart + 520, the start moves by 500 ms, so the 100 ms
  // wipe now ends at kStart + 600: running at 590, gone at 600.
  timers_.PauseTask(wipe);
  clock_.SetMilliseconds(kStart + 520);
  timers_.ResumeTask(wipe);
  EXPECT_EQ(wipe->GetStart(), kStart + 500);
  At(590);
  EXPECT_TRUE(host_.IsTimedWipeRunning(wipe));
  At(600);
  EXPECT_FALSE(host_.IsTimedWipeRunning(wipe));
}

// Every strip type, stepped every 1, 16 or 333 ms or once, shows the same picture wherever two
// of those runs meet and ends on the whole copy or fill.
TEST_F(TimedWipeTest, StripTypesAreTheSameAtEveryFrameRate) {
  for (uint32_t type = 2; type < kTimedWipeTypeCount; ++type) {
    // Types 8 to 13 fill colour; the rest copy the source to (11, 9), with mode type % 2.
    const bool colour = type >= 8 && type <= 13;
    const TimedWipeArgs args = colour ? TimedWipeArgs{5, 4, 33, 27, 2, 40, 50, 60} : SourceAt(11, 9, type % 2);
    const auto run = [&](uint32_t step) {
      std::vector<std::vector<uint32_t>> pictures;
      // Each run remakes the pictures and resets the clock, so the four runs start alike.
      NewPictures(37, 29, 60, 50);
      clock_.SetMilliseconds(kStart);
      // ADD_FAILURE, since an ASSERT cannot be used in a lambda that returns a value.
      if (Start(type, 1000, args) == nullptr) ADD_FAILURE() << type;
      // t runs past 1000 by less than one step and is clamped, so the last dispatch is at 1000:
      // step 333 dispatches at 333, 666, 999 and 1000, step 1000 only once.
      for (uint32_t t = step; t < 1000 + step; t += step) {
        At(std::min(t, 1000u));
        pictures.push_back(Pixels(target_));
      }
      return pictures;
    };
    const auto by_ms = run(1);
    const auto by_frame = run(16);
    const auto by_third = run(333);
    const auto at_once = run(1000);
    // Picture i of the 16 ms run was taken at (i + 1) × 16 ms, which is index (i + 1) × 16 − 1 of
    // the 1 ms run, capped at 999 for the clamped last one.
    for (size_t i = 0; i < by_frame.size(); ++i) EXPECT_EQ(by_frame[i], by_ms[std::min<size_t>((i + 1) * 16 - 1, 999)]);
    for (size_t i = 0; i < by_third.size(); ++i) EXPECT_EQ(by_third[i], by_ms[std::min<size_t>((i + 1) * 333 - 1, 999)]);
    ASSERT_EQ(at_once.size(), 1u);
    EXPECT_EQ(at_once[0], by_ms.back()) << type;

    CImage expected;
    ASSERT_EQ(expected.Create(60, 50, 32, 0), 0u);
    Paint(expected, [](int32_t, int32_t) { return kOld; });
    if (colour) {
      // Left 5, top 4, right 5 + 33 = 38, bottom 4 + 27 = 31, from the first four colour
      // arguments.
      const plat::Rect area{5, 4, 38, 31};
      // Colour mode 2 ends as a subtraction of 40, 50, 60 over that area.
      expected.SubtractColor(40, 50, 60, &area);
    } else if (type % 2 == 0) {
      // Even source types end on a copy and odd ones, with mode 1, on an alpha blend.
      expected.Copy(&source_, 11, 9, nullptr, false);
    } else {
      expected.AlphaBlend(&source_, 11, 9, nullptr, false);
    }
    EXPECT_EQ(at_once[0], Pixels(expected)) << type;
    // A completed wipe has left the manager.
    EXPECT_EQ(timers_.GetCount(), 0u) << type;
  }
}

}  // namespace
