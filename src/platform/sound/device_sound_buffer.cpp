/*
 * Plays PCM sample buffers through a shared mixer, in the manner of DirectSound buffers. Each
 * secondary buffer registers with the mixer on construction and unregisters on destruction, and
 * its playback state is read and written under the mixer's mutex. MixInto, like the other *Locked
 * methods, takes no lock of its own; it resamples from a 32.32 fixed-point position, applies
 * volume and pan, counts played frames, fires notifications and stops a one-shot buffer at its
 * end. A primary buffer holds no samples, and only it accepts SetFormat.
 */
#include "platform/sound/device_sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/sound/sound_mixer.h"

namespace plat {

namespace {

// Turns the low 32 bits of a 32.32 position into the fraction between two frames, e.g. 0x80000000
// gives 0.5.
constexpr float kFractionScale = 1.0f / 4294967296.0f;

// Hundredths of a decibel to a linear factor; the minimum is silence, not -100 dB.
float Attenuation(int32_t hundredths_of_db) {
  // Volumes are hundredths of a dB, 0 or below; 10^(v/2000) gives e.g. 1 for 0 and about 0.5 for
  // −600.
  if (hundredths_of_db <= DSBVOLUME_MIN) return 0.0f;
  return std::pow(10.0f, static_cast<float>(hundredths_of_db) / 2000.0f);
}

template <int kBits>
float ReadSample(const uint8_t* at) {
  if constexpr (kBits == 8) {
    // 8-bit PCM is unsigned around 128; centring and scaling by 256 puts it on the 16-bit range,
    // e.g. 255 becomes 32512.
    return (static_cast<float>(*at) - 128.0f) * 256.0f;
  } else {
    int16_t value;
    // memcpy reads the two bytes in host order without assuming alignment.
    std::memcpy(&value, at, sizeof value);
    return value;
  }
}

template <int kBits, int kChannels>
void ReadFrame(const uint8_t* at, float& left, float& right) {
  left = ReadSample<kBits>(at);
  // A mono frame feeds the same sample to both sides; a stereo frame holds left, then right.
  right = kChannels == 2 ? ReadSample<kBits>(at + kBits / 8) : left;
}

}  // namespace

// Accepts only mono or stereo PCM of 8 or 16 bits, whose block_align is one frame (16-bit stereo
// needs 4) and whose rate lies in the DirectSound frequency range.
bool IsPlayableFormat(const WaveFormat& format) {
  return format.format_tag == WAVE_FORMAT_PCM && (format.channels == 1 || format.channels == 2) &&
         (format.bits_per_sample == 8 || format.bits_per_sample == 16) &&
         format.block_align == format.channels * format.bits_per_sample / 8 &&
         format.samples_per_sec >= DSBFREQUENCY_MIN && format.samples_per_sec <= DSBFREQUENCY_MAX;
}

// A primary buffer has no samples and stays unregistered. A secondary one counts whole frames, and
// mixing reads only those, e.g. 4410 bytes at block_align 4 give 1102 frames.
SoundBuffer::SoundBuffer(std::shared_ptr<SoundMixer> mixer, uint32_t flags, const WaveFormat& format,
                         std::shared_ptr<SampleData> samples)
    : mixer_(std::move(mixer)), flags_(flags), format_(format), samples_(std::move(samples)) {
  if (IsPrimary()) return;
  bytes_ = static_cast<uint32_t>(samples_->size());
  frame_count_ = bytes_ / format_.block_align;
  // Registered under the mixer's lock, after the sizes are set.
  std::lock_guard hold(mixer_->mutex_);
  mixer_->Register(this);
}

SoundBuffer::~SoundBuffer() {
  if (IsPrimary()) return;
  std::lock_guard hold(mixer_->mutex_);
  mixer_->Unregister(this);
}

// Shares samples_ with the original, so data written through either is heard by both; volume, pan
// and frequency are copied under the lock.
std::shared_ptr<SoundBuffer> SoundBuffer::MakeDuplicate() const {
  std::shared_ptr<SoundBuffer> duplicate(new SoundBuffer(mixer_, flags_, format_, samples_));
  std::lock_guard hold(mixer_->mutex_);
  duplicate->volume_ = volume_;
  duplicate->pan_ = pan_;
  duplicate->frequency_ = frequency_;
  return duplicate;
}

// LOOPING is reported only together with PLAYING.
uint32_t SoundBuffer::GetStatus(uint32_t* status) const {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard hold(mixer_->mutex_);
  *status = playing_ ? DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0) : 0;
  return DS_OK;
}

// Playing a playing buffer only updates the looping flag; the position is kept, so a stopped
// buffer resumes where it stopped. The mixer is woken outside the lock, and only when TakeWake
// says so.
uint32_t SoundBuffer::Play(uint32_t flags) {
  if (IsPrimary()) return DS_OK;
  bool wake = false;
  {
    std::lock_guard hold(mixer_->mutex_);
    playing_ = true;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    wake = mixer_->TakeWake();
  }
  if (wake) mixer_->Wake();
  return DS_OK;
}

// Stopping a stopped buffer fires no stop notification.
uint32_t SoundBuffer::Stop() {
  if (IsPrimary()) return DS_OK;
  std::lock_guard hold(mixer_->mutex_);
  if (playing_) StopLocked();
  return DS_OK;
}

void SoundBuffer::StopLocked() {
  playing_ = false;
  NotifyStop();
}

// The whole-frame part of the 32.32 position, in bytes, e.g. 10.75 frames at block_align 4 give
// 40.
uint32_t SoundBuffer::PlayCursorLocked() const {
  return static_cast<uint32_t>(position_ >> 32) * format_.block_align;
}

// DSBFREQUENCY_ORIGINAL stands for the format's own rate.
uint32_t SoundBuffer::FrequencyLocked() const {
  return frequency_ != DSBFREQUENCY_ORIGINAL ? frequency_ : format_.samples_per_sec;
}

// The write cursor is the play cursor plus the lead that the mixer may already have read, wrapped
// round the ring of whole frames; a stopped buffer has no lead, so both cursors agree.
uint32_t SoundBuffer::GetCurrentPosition(uint32_t* play_cursor, uint32_t* write_cursor) const {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  std::lock_guard hold(mixer_->mutex_);
  const uint32_t play = PlayCursorLocked();
  if (play_cursor != nullptr) *play_cursor = play;
  if (write_cursor == nullptr) return DS_OK;
  const uint64_t ring_bytes = uint64_t{frame_count_} * format_.block_align;
  *write_cursor = static_cast<uint32_t>((uint64_t{play} + LeadLocked()) % ring_bytes);
  return DS_OK;
}

// Frames of this buffer consumed by one mixer period, rounded up, e.g. a 1024-frame period at
// 44100 Hz output with a 22050 Hz buffer gives 512. Capped one frame short of the buffer, so the
// write cursor never lands back on the play cursor.
uint32_t SoundBuffer::LeadLocked() const {
  if (!playing_) return 0;
  const uint64_t lead_frames =
      (uint64_t{mixer_->period_frames_} * FrequencyLocked() + mixer_->output_rate_ - 1) / mixer_->output_rate_;
  return static_cast<uint32_t>(std::min<uint64_t>(lead_frames, frame_count_ - 1) * format_.block_align);
}

SoundBuffer::RoomAhead SoundBuffer::FindRoomAhead(uint64_t origin, uint64_t written_end) const {
  if (IsPrimary()) return {};
  std::lock_guard hold(mixer_->mutex_);
  return FindRoomAheadLocked(origin, written_end);
}

// Positions are byte counts that grow without wrapping, measured from `origin` in played frames;
// `written_end` is where the caller's last write ended. E.g. played 0, lead 400, align 4 and
// written_end 0 give a start of 804 and, with 4096 bytes, 3292 bytes of room.
SoundBuffer::RoomAhead SoundBuffer::FindRoomAheadLocked(uint64_t origin, uint64_t written_end) const {
  const uint32_t align = format_.block_align;
  // played_frames_ must be at least `origin`; the frame difference times align gives bytes.
  const uint64_t played = (played_frames_ - origin) * align;
  // The output has taken what lies between the cursors, takes as much again with its next
  // period, and reads the frame after to blend into the last; a stopped one takes nothing. A ring
  // that fell behind goes on beyond them, so that what is written plays next.
  const uint32_t lead = LeadLocked();
  const uint64_t start = std::max(written_end, played + (lead > 0 ? 2 * uint64_t{lead} + align : 0));
  const uint64_t end = played + bytes_;
  return {start, static_cast<uint32_t>(end > start ? end - start : 0)};
}

// Finds and fills the room under one lock, so the mixer cannot move in between; the returned room
// holds the bytes actually written, which may be fewer than asked. The write wraps at the ring's
// end, e.g. 200 bytes at 4000 in a 4096-byte ring put 96 at the end and 104 at the front.
SoundBuffer::RoomAhead SoundBuffer::WriteAhead(uint64_t origin, uint64_t written_end, const uint8_t* data,
                                               uint32_t bytes) {
  if (IsPrimary()) return {};
  std::lock_guard hold(mixer_->mutex_);
  RoomAhead room = FindRoomAheadLocked(origin, written_end);
  room.bytes = std::min(room.bytes, bytes);
  if (room.bytes == 0) return room;
  const uint32_t offset = static_cast<uint32_t>(room.start % bytes_);
  const uint32_t first = std::min(room.bytes, bytes_ - offset);
  std::memcpy(samples_->data() + offset, data, first);
  // When nothing wraps this copies zero bytes.
  std::memcpy(samples_->data(), data + first, room.bytes - first);
  return room;
}

uint64_t SoundBuffer::GetPlayedFrames() const {
  std::lock_guard hold(mixer_->mutex_);
  return played_frames_;
}

// Rounds the offset down to a whole frame and clears the fraction, e.g. offset 10 at block_align 4
// starts at frame 2.
uint32_t SoundBuffer::SetCurrentPosition(uint32_t offset) {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  if (offset >= bytes_) return DSERR_INVALIDPARAM;
  std::lock_guard hold(mixer_->mutex_);
  position_ = uint64_t{offset / format_.block_align} << 32;
  return DS_OK;
}

// Takes no lock and copies nothing: the regions point straight into the samples, split in two when
// the range runs past the end, e.g. 200 bytes at 4000 in 4096 give 96 bytes at 4000 and 104 at the
// start. ENTIREBUFFER wins when both flags are set; FROMWRITECURSOR replaces the offset with the
// current write cursor.
uint32_t SoundBuffer::Lock(uint32_t offset, uint32_t bytes, SoundLockRegions* regions, uint32_t flags) {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  if (regions == nullptr) return DSERR_INVALIDPARAM;
  if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
    offset = 0;
    bytes = bytes_;
  } else if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) {
    GetCurrentPosition(nullptr, &offset);
  }
  if (offset >= bytes_ || bytes == 0 || bytes > bytes_) return DSERR_INVALIDPARAM;
  uint8_t* data = samples_->data();
  const uint32_t to_end = bytes_ - offset;
  *regions = SoundLockRegions{data + offset, std::min(bytes, to_end), nullptr, 0};
  if (bytes > to_end) {
    regions->second = data;
    regions->second_bytes = bytes - to_end;
  }
  return DS_OK;
}

// A null region is accepted only with zero bytes; otherwise the whole range must lie in the
// samples, checked by subtracting from bytes_ so the sum start + bytes is never formed.
bool SoundBuffer::OwnsRange(const uint8_t* start, uint32_t bytes) const {
  if (start == nullptr) return bytes == 0;
  const uint8_t* data = samples_->data();
  return start >= data && bytes <= bytes_ && static_cast<uint32_t>(start - data) <= bytes_ - bytes;
}

// Checks only that both regions lie in this buffer, since the caller wrote the bytes in place.
uint32_t SoundBuffer::Unlock(const SoundLockRegions& regions) {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  if (!OwnsRange(regions.first, regions.first_bytes) || !OwnsRange(regions.second, regions.second_bytes)) {
    return DSERR_INVALIDPARAM;
  }
  // The mixer reads what was written only after taking the lock that the unlock released.
  std::lock_guard hold(mixer_->mutex_);
  return DS_OK;
}

// Shared by volume and pan: the buffer needs the control's capability flag, and a value out of
// range is refused, not clamped.
uint32_t SoundBuffer::SetControl(uint32_t control, int32_t value, int32_t lowest, int32_t highest, int32_t& setting) {
  if ((flags_ & control) == 0) return DSERR_CONTROLUNAVAIL;
  if (value < lowest || value > highest) return DSERR_INVALIDPARAM;
  std::lock_guard hold(mixer_->mutex_);
  setting = value;
  return DS_OK;
}

uint32_t SoundBuffer::GetControl(uint32_t control, const int32_t& setting, int32_t* value) const {
  if ((flags_ & control) == 0) return DSERR_CONTROLUNAVAIL;
  if (value == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard hold(mixer_->mutex_);
  *value = setting;
  return DS_OK;
}

uint32_t SoundBuffer::SetVolume(int32_t volume) {
  return SetControl(DSBCAPS_CTRLVOLUME, volume, DSBVOLUME_MIN, DSBVOLUME_MAX, volume_);
}

uint32_t SoundBuffer::GetVolume(int32_t* volume) const { return GetControl(DSBCAPS_CTRLVOLUME, volume_, volume); }

uint32_t SoundBuffer::SetPan(int32_t pan) { return SetControl(DSBCAPS_CTRLPAN, pan, DSBPAN_LEFT, DSBPAN_RIGHT, pan_); }

uint32_t SoundBuffer::GetPan(int32_t* pan) const { return GetControl(DSBCAPS_CTRLPAN, pan_, pan); }

// DSBFREQUENCY_ORIGINAL is accepted outside the range and restores the format's rate.
uint32_t SoundBuffer::SetFrequency(uint32_t frequency) {
  if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)) {
    return DSERR_INVALIDPARAM;
  }
  std::lock_guard hold(mixer_->mutex_);
  frequency_ = frequency;
  return DS_OK;
}

uint32_t SoundBuffer::GetFrequency(uint32_t* frequency) const {
  if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  if (frequency == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard hold(mixer_->mutex_);
  *frequency = FrequencyLocked();
  return DS_OK;
}

uint32_t SoundBuffer::GetFormat(WaveFormat* format) const {
  if (format == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard hold(mixer_->mutex_);
  *format = format_;
  return DS_OK;
}

// Only the primary buffer's format can change, only at priority level or above, and
// avg_bytes_per_sec must equal block_align × rate, e.g. 176400 for 44100 Hz 16-bit stereo.
uint32_t SoundBuffer::SetFormat(const WaveFormat& format) {
  if (!IsPrimary()) return DSERR_INVALIDCALL;
  if (mixer_->GetCooperativeLevel() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  if (!IsPlayableFormat(format) || format.avg_bytes_per_sec != format.block_align * format.samples_per_sec) {
    return DSERR_BADFORMAT;
  }
  std::lock_guard hold(mixer_->mutex_);
  format_ = format;
  return DS_OK;
}

// Every position needs a signal and an offset inside the buffer or DSBPN_OFFSETSTOP. The whole
// list is checked before any of it is kept, and a playing buffer keeps its old list.
uint32_t SoundBuffer::SetNotificationPositions(std::vector<SoundNotifyPosition> positions) {
  if ((flags_ & DSBCAPS_CTRLPOSITIONNOTIFY) == 0) return DSERR_CONTROLUNAVAIL;
  for (const SoundNotifyPosition& position : positions) {
    if (!position.signal || (position.offset >= bytes_ && position.offset != DSBPN_OFFSETSTOP)) {
      return DSERR_INVALIDPARAM;
    }
  }
  std::lock_guard hold(mixer_->mutex_);
  if (playing_) return DSERR_INVALIDCALL;
  notifications_ = std::move(positions);
  return DS_OK;
}

// Fires each position the play cursor reached in the `travelled` bytes after `from`, measured
// round the ring; a position at `from` counts a full lap away, so it fires after a lap, not at the
// start. E.g. with 4096 bytes, from 4000, offset 100 lies 196 ahead. Each position fires at most
// once per call.
void SoundBuffer::NotifyPassed(uint32_t from, uint64_t travelled) {
  if (travelled == 0) return;
  for (const SoundNotifyPosition& position : notifications_) {
    if (position.offset == DSBPN_OFFSETSTOP) continue;
    uint64_t ahead = (uint64_t{position.offset} + bytes_ - from) % bytes_;
    if (ahead == 0) ahead = bytes_;
    if (ahead <= travelled) position.signal();
  }
}

void SoundBuffer::NotifyStop() {
  for (const SoundNotifyPosition& position : notifications_) {
    if (position.offset == DSBPN_OFFSETSTOP) position.signal();
  }
}

// step is the source rate over the output rate in 32.32, e.g. 22050 into 44100 is half a frame per
// output frame. A silent buffer advances without reading samples.
void SoundBuffer::MixInto(float* accumulator, uint32_t frames, uint32_t output_rate) {
  const uint64_t step = (uint64_t{FrequencyLocked()} << 32) / output_rate;
  const float volume = Attenuation(volume_);
  // Pan lowers only the far side: a positive pan lowers the left, a negative one the right, e.g.
  // pan 600 keeps the right at full volume and about halves the left.
  const float left_gain = volume * (pan_ > 0 ? Attenuation(-pan_) : 1.0f);
  const float right_gain = volume * (pan_ < 0 ? Attenuation(pan_) : 1.0f);
  const uint32_t from = PlayCursorLocked();
  const uint64_t start = position_;
  uint64_t wrapped_frames = 0;
  if (left_gain == 0.0f && right_gain == 0.0f) {
    wrapped_frames = SkipFrames(frames, step);
  } else if (format_.bits_per_sample == 8) {
    wrapped_frames = format_.channels == 1 ? MixFrames<8, 1>(accumulator, frames, step, left_gain, right_gain)
                                           : MixFrames<8, 2>(accumulator, frames, step, left_gain, right_gain);
  } else {
    wrapped_frames = format_.channels == 1 ? MixFrames<16, 1>(accumulator, frames, step, left_gain, right_gain)
                                           : MixFrames<16, 2>(accumulator, frames, step, left_gain, right_gain);
  }
  const uint64_t end_fixed = uint64_t{frame_count_} << 32;
  const bool ended = position_ >= end_fixed;
  const uint64_t reached = ended ? frame_count_ : position_ >> 32;
  // Laps wrapped plus the whole-frame distance moved, a buffer that ran out counting as reaching
  // its end, e.g. a 1000-frame loop going from frame 100 round to frame 50 passed 1000 + 50 − 100
  // = 950.
  const uint64_t passed = wrapped_frames + reached - (start >> 32);
  played_frames_ += passed;
  NotifyPassed(from, passed * format_.block_align);
  if (!ended) return;
  // Rewinding before StopLocked makes a later Play start from the beginning; stop notifications
  // fire under the mixer's lock.
  position_ = 0;
  StopLocked();
}

// Returns the frames passed by wrapping round; a buffer played once is left at or past
// its end when it ran out.
template <int kBits, int kChannels>
uint64_t SoundBuffer::MixFrames(float* accumulator, uint32_t frames, uint64_t step, float left_gain,
                                float right_gain) {
  const uint8_t* data = samples_->data();
  const uint32_t align = format_.block_align;
  const uint64_t end_fixed = uint64_t{frame_count_} << 32;
  uint64_t position = position_;
  uint64_t wrapped = 0;
  for (uint32_t frame = 0; frame < frames; ++frame) {
    // A one-shot buffer stops reading at its end and leaves the rest of the accumulator untouched;
    // a looping one folds the position back and counts whole laps, more than one when step exceeds
    // the buffer.
    if (position >= end_fixed) {
      if (!looping_) break;
      wrapped += position / end_fixed * frame_count_;
      position %= end_fixed;
    }
    const uint32_t index = static_cast<uint32_t>(position >> 32);
    // Interpolation reads the next frame; after the last frame that is the first when looping,
    // else the last frame again.
    const uint32_t next = index + 1 < frame_count_ ? index + 1 : (looping_ ? 0 : index);
    const float fraction = static_cast<float>(static_cast<uint32_t>(position)) * kFractionScale;
    float left0, right0, left1, right1;
    ReadFrame<kBits, kChannels>(data + std::size_t{index} * align, left0, right0);
    ReadFrame<kBits, kChannels>(data + std::size_t{next} * align, left1, right1);
    // Linear interpolation between the two frames by the fractional position, added into the
    // interleaved stereo accumulator.
    accumulator[2 * frame] += (left0 + (left1 - left0) * fraction) * left_gain;
    accumulator[2 * frame + 1] += (right0 + (right1 - right0) * fraction) * right_gain;
    position += step;
  }
  // Folds a position that crossed the end on the final step, so a looping buffer keeps a position
  // before its end.
  if (looping_ && position >= end_fixed) {
    wrapped += position / end_fixed * frame_count_;
    position %= end_fixed;
  }
  position_ = position;
  return wrapped;
}

// Advances as MixFrames would without reading samples: a one-shot buffer stops at its end, so
// MixInto sees it ended, and a looping one wraps and reports its laps as frames.
uint64_t SoundBuffer::SkipFrames(uint32_t frames, uint64_t step) {
  const uint64_t end_fixed = uint64_t{frame_count_} << 32;
  const uint64_t position = position_ + step * frames;
  if (!looping_) {
    position_ = std::min(position, end_fixed);
    return 0;
  }
  position_ = position % end_fixed;
  return position / end_fixed * frame_count_;
}

}  // namespace plat
