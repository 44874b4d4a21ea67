// The sound-buffer base: the volume scale and its decibels, pan and frequency adjustments, and
// the volume fades over a fake clock.
#include <gtest/gtest.h>

#include <memory>

#include "base/time/timer_manager.h"
#include "fake_clock.h"
#include "sound/sound_output.h"
#include "support/fake_audio_backend.h"
#include "support/test_sound_buffer.h"

namespace {

// Members are built in declaration order, so start_ reads the fake clock once it exists, created_
// calls Create on the constructed output, and buffer_ is built on that output last; reordering
// these fields would break that chain.
class SoundBufferTest : public ::testing::Test {
 protected:
  // A member initializer cannot fail a test, so the result of Create is checked here.
  void SetUp() override { ASSERT_TRUE(created_); }

  // Runs the fades due at `at` ms after the start of the test.
  void DispatchAt(uint32_t at) {
    // The fake clock and the dispatch both get the same absolute time, start_ plus at, so a fade
    // step sees the time it was dispatched at.
    clock_.SetMilliseconds(start_ + at);
    timers_.Dispatch(start_ + at);
  }

  // Reads 0 when no task of kind 0 is registered, which is how the tests see that a fade has
  // ended.
  uint32_t FadeInterval() const {
    const CTimedTask* task = timers_.FindByKind(0);
    return task != nullptr ? task->GetInterval() : 0;
  }

  ScopedFakeClock clock_;
  const uint32_t start_ = clock_.PreciseMilliseconds();
  FakeAudioBackend backend_;
  CSoundOutput output_;
  const bool created_ = output_.Create(0, false, false, nullptr) == CSoundDevice::kCreated;
  CTimerManager timers_;
  CTestSoundBuffer buffer_{output_};
};

TEST_F(SoundBufferTest, TheKeptVolumeIsClampedAndPlaysAtItsDecibels) {
  struct Case {
    int32_t set;
    int32_t kept;
    int32_t hundredths_of_db;
  };
  // Volumes clamp to 0..256 and map to 2000 × log10(v / 256) hundredths of a decibel, with 0 at
  // the floor of -10000: 128 gives -602.06, kept as -602, and 1 gives -4816.48, kept as -4816.
  for (const Case& c : {Case{0, 0, -10000}, Case{-5, 0, -10000}, Case{300, 256, 0}, Case{256, 256, 0},
                        Case{128, 128, -602}, Case{1, 1, -4816}}) {
    EXPECT_EQ(buffer_.SetVolume(c.set), 0) << c.set;
    EXPECT_EQ(buffer_.GetVolume(), c.kept) << c.set;
    EXPECT_EQ(buffer_.PlatformVolume(), c.hundredths_of_db) << c.set;
  }
  buffer_.Release();
  // After Release the call reports -1, yet the kept volume still becomes 64.
  EXPECT_EQ(buffer_.SetVolume(64), -1);
  EXPECT_EQ(buffer_.GetVolume(), 64);
}

TEST_F(SoundBufferTest, AdjustMovesVolumePanAndFrequencyWithinTheirLimits) {
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;
  // Deltas add to the current values and then clamp: volume 256 - 128 = 128, pan 0 + 20000 stops
  // at 10000, and the frequency drops below its floor and stops at 100.
  EXPECT_EQ(buffer_.Adjust(-128, 20000, -100000), 0u);
  EXPECT_EQ(buffer_.GetVolumePanFrequency(&volume, &pan, &frequency), 0u);
  EXPECT_EQ(volume, 128);
  EXPECT_EQ(pan, 10000);
  EXPECT_EQ(frequency, 100u);
  // From there pan 10000 - 30000 stops at -10000, and frequency 100 + 500000 stops at 100000.
  EXPECT_EQ(buffer_.Adjust(0, -30000, 500000), 0u);
  EXPECT_EQ(buffer_.GetVolumePanFrequency(nullptr, &pan, &frequency), 0u);
  EXPECT_EQ(pan, -10000);
  EXPECT_EQ(frequency, 100000u);
  // A direct setting below the range is refused with 2 instead of being clamped.
  EXPECT_EQ(buffer_.SetFrequency(10), 2u);

  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  EXPECT_EQ(buffer_.GetFormat(&channels, &rate, &bits), 0u);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 22050u);
  EXPECT_EQ(bits, 16);

  buffer_.Release();
  // Once released, each of these calls returns 1.
  EXPECT_EQ(buffer_.Adjust(1, 1, 1), 1u);
  EXPECT_EQ(buffer_.GetVolumePanFrequency(&volume, nullptr, nullptr), 1u);
  EXPECT_EQ(volume, 128);
  EXPECT_EQ(buffer_.GetFormat(nullptr, nullptr, nullptr), 1u);
  EXPECT_EQ(buffer_.SetPan(0), 1u);
}

TEST_F(SoundBufferTest, AFadeInStepsAtLeastEveryTwentyMillisecondsUpToTheKeptVolume) {
  ASSERT_EQ(buffer_.FadeIn(&timers_, 1000, false), 0);
  EXPECT_EQ(FadeInterval(), 20u);  // 1000 / 256 is below the shortest step
  EXPECT_TRUE(buffer_.IsPlaying(nullptr, nullptr));
  EXPECT_EQ(buffer_.PlatformVolume(), -10000);
  EXPECT_EQ(buffer_.GetVolume(), 256);
  // The first step at 0 ms starts from silence; at 500 ms of 1000 the volume is 256 × 500 / 1000 =
  // 128.
  DispatchAt(0);
  EXPECT_EQ(buffer_.GetVolume(), 0);
  DispatchAt(500);
  EXPECT_EQ(buffer_.GetVolume(), 128);
  // A second fade in while one is running is refused with 2.
  EXPECT_EQ(buffer_.FadeIn(&timers_, 1000, false), 2);
  DispatchAt(1000);
  EXPECT_EQ(buffer_.GetVolume(), 256);
  EXPECT_EQ(buffer_.PlatformVolume(), 0);
  EXPECT_EQ(buffer_.GetFadeState(), CSoundBuffer::kNoFade);
  EXPECT_EQ(timers_.GetCount(), 0u);

  buffer_.Stop();
  buffer_.SetVolume(10);
  // With the kept volume at 10 the fade has 10 steps, so 1000 / 10 gives 100 ms, above the 20 ms
  // floor.
  ASSERT_EQ(buffer_.FadeIn(&timers_, 1000, true), 0);
  EXPECT_EQ(FadeInterval(), 100u);
}

TEST_F(SoundBufferTest, AFadeOutStartedDuringAFadeInGoesOnFromTheCurrentVolumeAndPauses) {
  ASSERT_EQ(buffer_.FadeIn(&timers_, 1000, true), 0);
  DispatchAt(0);
  DispatchAt(500);
  ASSERT_EQ(buffer_.GetVolume(), 128);
  ASSERT_EQ(buffer_.FadeOut(&timers_, 1000), 0);
  EXPECT_EQ(buffer_.GetVolume(), 128);
  // A second fade out while one is running is refused with 3.
  EXPECT_EQ(buffer_.FadeOut(&timers_, 1000), 3);
  // The fade out's first step, at 500 ms, keeps 128; at 1000 ms, halfway, it is 128 × 500 / 1000 =
  // 64, and at 1500 ms it reaches silence and pauses.
  DispatchAt(500);
  EXPECT_EQ(buffer_.GetVolume(), 128);
  DispatchAt(1000);
  EXPECT_EQ(buffer_.GetVolume(), 64);
  DispatchAt(1500);
  // Paused, with the volume it faded out from kept for the resume.
  EXPECT_FALSE(buffer_.IsPlaying(nullptr, nullptr));
  EXPECT_EQ(buffer_.GetPauseDepth(), 1);
  EXPECT_EQ(buffer_.GetVolume(), 128);
  EXPECT_EQ(buffer_.GetFadeState(), CSoundBuffer::kNoFade);
  EXPECT_EQ(timers_.GetCount(), 0u);

  // A fade in resumes the paused sound.
  ASSERT_EQ(buffer_.FadeIn(&timers_, 100, false), 0);
  EXPECT_EQ(buffer_.GetPauseDepth(), 0);
  EXPECT_TRUE(buffer_.IsPlaying(nullptr, nullptr));
}

TEST_F(SoundBufferTest, FadesRefuseWhatTheyCannotDoAndSilentSoundsNeedNoFade) {
  EXPECT_EQ(buffer_.FadeIn(nullptr, 1000, false), 1);
  EXPECT_EQ(buffer_.FadeOut(&timers_, 1000), 2);  // not playing
  buffer_.SetVolume(0);
  // With nothing to fade, FadeIn returns -1 and plays at once, and FadeOut returns -1 and pauses
  // at once, so no timer is added.
  EXPECT_EQ(buffer_.FadeIn(&timers_, 1000, false), -1);
  EXPECT_TRUE(buffer_.IsPlaying(nullptr, nullptr));
  EXPECT_EQ(buffer_.FadeOut(&timers_, 1000), -1);
  EXPECT_EQ(buffer_.GetPauseDepth(), 1);
  EXPECT_EQ(timers_.GetCount(), 0u);
  // A fade of no duration reaches its end at its first step.
  buffer_.Stop();
  buffer_.SetVolume(90);
  ASSERT_EQ(buffer_.FadeIn(&timers_, 0, false), 0);
  DispatchAt(0);
  // The exact value is -907.9; expecting -907 shows the conversion cuts toward zero rather than
  // rounding.
  EXPECT_EQ(buffer_.GetVolume(), 90);
  EXPECT_EQ(buffer_.PlatformVolume(), -907);  // 2000 × log10(90 / 256)
  EXPECT_EQ(timers_.GetCount(), 0u);

  buffer_.Release();
  EXPECT_EQ(buffer_.FadeIn(&timers_, 1000, false), 1);
  EXPECT_EQ(buffer_.FadeOut(&timers_, 1000), 1);
}

TEST_F(SoundBufferTest, EndingAFadeEarlyRestoresItsVolumeAndAStoppedSoundEndsItsFade) {
  buffer_.SetVolume(200);
  ASSERT_EQ(buffer_.FadeIn(&timers_, 1000, true), 0);
  buffer_.CancelFade();  // before its first step
  // Cancelling puts back the kept volume of 200 even though no step ran.
  EXPECT_EQ(buffer_.GetVolume(), 200);
  EXPECT_EQ(buffer_.PlatformVolume(), -214);  // 2000 × log10(200 / 256)
  EXPECT_EQ(buffer_.GetFadeState(), CSoundBuffer::kNoFade);

  ASSERT_EQ(buffer_.FadeOut(&timers_, 1000), 0);
  DispatchAt(0);
  // The fade out runs from 200: at 250 ms of 1000 it is 200 × 750 / 1000 = 150.
  DispatchAt(250);
  EXPECT_EQ(buffer_.GetVolume(), 150);
  buffer_.GetInterface()->Stop();  // stopped under the fade's feet
  // The next step finds the sound stopped, ends the fade and puts back the kept 200; by 400 ms no
  // timer is left.
  DispatchAt(300);
  EXPECT_EQ(buffer_.GetVolume(), 200);
  EXPECT_EQ(buffer_.GetFadeState(), CSoundBuffer::kNoFade);
  DispatchAt(400);
  EXPECT_EQ(timers_.GetCount(), 0u);

  // A buffer that goes away takes its fade with it.
  auto short_lived = std::make_unique<CTestSoundBuffer>(output_);
  ASSERT_EQ(short_lived->FadeIn(&timers_, 1000, false), 0);
  // Destroying the buffer removes its fade task, so the dispatch at 500 ms finds no task left.
  short_lived.reset();
  DispatchAt(500);
  EXPECT_EQ(timers_.GetCount(), 0u);
}

}  // namespace
