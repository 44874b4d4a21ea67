/*
 * Plays a decoded sound through a four-second looping sound buffer used as a ring, which a worker
 * thread keeps fed. Open opens one or two decoders and creates the ring at four times the first
 * file's byte rate. Start fills seven eighths of the ring, starts looping playback and starts the
 * worker. The worker runs BeginCycles once, then RunCycle until the sound ends or a stop is asked
 * for, sleeping until the next eighth of the ring between cycles. Each cycle adds the play
 * cursor's advance to played_bytes_ and decodes into the room the cursor has freed. The buffer,
 * the decoders and all cursor counters are shared with the worker under lock_, so Stop must join
 * the worker before StopPlayback rewinds them.
 */
#include "sound/stream_sound_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "base/threads/lock_guard.h"
#include "resource/plugins/sound_decoder_manager.h"
#include "sound/sound_device.h"

namespace {

constexpr uint32_t kControlFlags = plat::DSBCAPS_CTRLFREQUENCY | plat::DSBCAPS_CTRLPAN | plat::DSBCAPS_CTRLVOLUME;

// Null when there is no decoder manager; Open treats a null decoder as a failed file.
RefPtr<CSoundDecoder> OpenDecoder(const char* name) {
  if (g_SoundDecoderManager == nullptr) return nullptr;
  return g_SoundDecoderManager->OpenSound(name, nullptr, true, nullptr);
}

// Locks `bytes` from `offset`, restoring a lost buffer once.
uint32_t LockRing(plat::SoundBuffer& buffer, uint32_t offset, uint32_t bytes, plat::SoundLockRegions& regions) {
  uint32_t result = buffer.Lock(offset, bytes, &regions, 0);
  if (result == plat::DSERR_BUFFERLOST) {
    buffer.Restore();
    result = buffer.Lock(offset, bytes, &regions, 0);
  }
  return result;
}

}  // namespace

// The body is only bound here; each StartWorker runs Run on the worker thread again.
CStreamSoundBuffer::CStreamSoundBuffer(CSoundDevice* device) {
  if (device != nullptr) g_SoundBufferDevice = device;
  worker_.SetBody(MakeThreadDelegate([this] { Run(); }));
}

CStreamSoundBuffer::~CStreamSoundBuffer() { Close(); }

uint32_t CStreamSoundBuffer::StartWorker() { return worker_.Start(); }

int32_t CStreamSoundBuffer::Open(const char* first, const char* second) {
  // These checks come before Close, so a refused Open leaves any stream already open untouched.
  if (g_SoundBufferDevice == nullptr || first == nullptr || g_SoundBufferDevice->GetDirectSound() == nullptr) {
    return static_cast<int32_t>(kNoDevice);
  }
  // Stops the worker and drops the previous decoders and buffer before anything new is opened.
  Close();
  try {
    first_ = OpenDecoder(first);
    const plat::WaveFormat* format = first_ != nullptr ? first_->GetFormat() : nullptr;
    // A zero byte rate is refused because the ring size, GetPosition's division and Seek's byte
    // count are all derived from it.
    if (format == nullptr || format->avg_bytes_per_sec == 0) {
      Close();
      return static_cast<int32_t>(kFirstFileFailed);
    }
    bytes_per_second_ = format->avg_bytes_per_sec;
    // For example, 44100 Hz 16-bit stereo gives 176400 bytes a second, so the ring is 705600
    // bytes.
    ring_size_ = bytes_per_second_ * 4;
    if (second != nullptr) {
      second_ = OpenDecoder(second);
      if (second_ == nullptr || second_->GetFormat() == nullptr) {
        Close();
        return static_cast<int32_t>(kSecondFileFailed);
      }
      // Both parts share one ring created with the first file's format and one played_bytes_
      // clock, so their byte rates must be equal.
      if (second_->GetFormat()->avg_bytes_per_sec != bytes_per_second_) {
        Close();
        return static_cast<int32_t>(kByteRateMismatch);
      }
    }
    int32_t result = 0;
    const uint32_t options = g_SoundBufferDevice->GetBufferOptionFlags();
    plat::AudioDevice& device = *g_SoundBufferDevice->GetDirectSound();
    std::shared_ptr<plat::SoundBuffer> buffer;
    // The first attempt asks for frequency, pan and volume control. If that is refused, a
    // volume-only buffer is accepted, and Open reports it with -1.
    if (plat::SoundFailed(device.CreateSoundBuffer({kControlFlags | options, ring_size_, format}, &buffer))) {
      if (plat::SoundFailed(device.CreateSoundBuffer({plat::DSBCAPS_CTRLVOLUME | options, ring_size_, format}, &buffer))) {
        Close();
        return static_cast<int32_t>(kBufferFailed);
      }
      result = -1;
    }
    {
      CLockGuard guard(lock_);
      // Assigned under the lock because the worker and IsPlaying read buffer_ under it.
      buffer_ = std::move(buffer);
    }
    // Applies the stored volume to the new buffer.
    CSoundBuffer::SetVolume(volume_);
    return result;
  } catch (...) {
    Close();
    return static_cast<int32_t>(kUnexpected);
  }
}

void CStreamSoundBuffer::Close() {
  Stop();
  CLockGuard guard(lock_);
  first_.reset();
  second_.reset();
  buffer_.reset();
  played_bytes_ = 0;
}

uint32_t CStreamSoundBuffer::Play() { return Start(false); }

uint32_t CStreamSoundBuffer::PlayLooped() { return Start(true); }

uint32_t CStreamSoundBuffer::Start(bool loop) {
  if (buffer_ == nullptr) return 1;
  uint32_t status = 0;
  buffer_->GetStatus(&status);
  // After a Seek the buffer is already stopped and no pause is held, so this Stop is skipped and
  // the decoders keep the position Seek gave them.
  if (pause_depth_ != 0 || (status & plat::DSBSTATUS_PLAYING) != 0) Stop();

  CLockGuard guard(lock_);
  // Set only while no worker runs, which reads it without the lock.
  loop_ = loop;
  last_write_cursor_ = deficit_ = last_play_cursor_ = 0;
  written_end_ = 0;
  buffer_->SetCurrentPosition(0);
  played_at_start_ = buffer_->GetPlayedFrames();
  // Picks the second decoder when played_bytes_ is already past the first file. For example, with
  // a 100000-byte intro, a Seek that sets played_bytes_ to 120000 starts from the second decoder.
  CSoundDecoder* source =
      second_ != nullptr && played_bytes_ >= first_->GetDataSize() ? second_.get() : first_.get();

  // Seven eighths of the ring, for example 617400 of 705600 bytes. The remaining eighth is left
  // free in front of the play cursor.
  const uint32_t first_fill = (ring_size_ * 7) >> 3;
  plat::SoundLockRegions regions;
  // The lock starts at offset 0 and is shorter than the ring, so only the first region is used.
  if (plat::SoundFailed(LockRing(*buffer_, 0, first_fill, regions))) return 2;
  const uint32_t written = FillFirst(regions.first, regions.first_bytes, source);
  if (plat::SoundFailed(buffer_->Unlock(regions))) return 4;
  if (written > regions.first_bytes) return 3;
  written_end_ = written;
  // The shortfall is carried into the next Refill request, so the ring catches up as soon as the
  // decoder can give more.
  if (written < first_fill) deficit_ = first_fill - written;

  // Plays looping, so the ring wraps and the worker must stay ahead of the cursor.
  if (plat::SoundFailed(buffer_->Play(plat::DSBPLAY_LOOPING))) {
    StopPlayback(true);
    return 5;
  }
  if (StartWorker() != 0) {
    StopPlayback(true);
    return 6;
  }
  return 0;
}

uint32_t CStreamSoundBuffer::FillFirst(uint8_t* out, uint32_t bytes, CSoundDecoder*& source) {
  // A count larger than the space is returned as it is; Start turns it into status 3.
  uint32_t written = source->Read(out, bytes);
  if (written > bytes) return written;
  // A short read from a decoder that has not ended is returned short and becomes the deficit.
  if (written == bytes || !source->IsEnd()) return written;
  if (source == first_.get() && second_ != nullptr) {
    // Changes the caller's source too, so Start knows the read has moved on to the second file.
    source = second_.get();
    written += source->Read(out + written, bytes - written);
  } else if (loop_) {
    source->Seek(0);
    written += source->Read(out + written, bytes - written);
  } else {
    // A sound played once is padded with silence to the full length, so the ring does not play
    // stale bytes.
    FillSilence(out + written, bytes - written);
    written = bytes;
  }
  return std::min(written, bytes);
}

void CStreamSoundBuffer::FillSilence(uint8_t* out, uint32_t bytes) const {
  const plat::WaveFormat* format = first_->GetFormat();
  // The silence value is 0x80 for unsigned 8-bit PCM and 0 for signed 16-bit PCM. The first file's
  // format serves both parts.
  std::memset(out, format->bits_per_sample == 8 ? 0x80 : 0, bytes);
}

int32_t CStreamSoundBuffer::Refill(CSoundDecoder& decoder, RefillMode mode) {
  uint32_t write = 0;
  buffer_->GetCurrentPosition(nullptr, &write);
  // An unmoved write cursor means nothing has played since the last fill. A switch-over bypasses
  // this check because it must write right after the intro's last byte.
  if (write == last_write_cursor_ && mode != RefillMode::kSwitchOver) return kCursorUnmoved;

  // Adds the bytes the write cursor has moved, wrapped around the ring, to the deficit. For
  // example, with a 705600-byte ring, a move from 600000 to 50000 gives 155600.
  uint32_t request = ((ring_size_ - last_write_cursor_ + write) % ring_size_) + deficit_;
  // Below half a second, last_write_cursor_ is left alone, so the distance keeps growing until a
  // fill is worth making.
  if (request < (bytes_per_second_ >> 1)) return kFilled;
  last_write_cursor_ = write;
  // Never write over what is still to be played. The sound is decoded aside and copied after,
  // so that the ring is written no longer than a copy takes, however long the decoder takes.
  request = std::min(request, buffer_->FindRoomAhead(played_at_start_, written_end_).bytes);
  std::vector<uint8_t> block;
  try {
    block.resize(request);
  } catch (const std::bad_alloc&) {
    return 3;
  }
  uint32_t count = decoder.Read(block.data(), request);
  // A count larger than the request is treated as nothing read.
  if (count > request) count = 0;
  // The deficit was part of the request: a complete read has made it up.
  deficit_ = request - WriteRing(block.data(), count);

  if (!decoder.IsEnd()) return kFilled;
  if (loop_ || mode != RefillMode::kOrdinary) return kSourceEnded;
  // The end of a sound played once: silence behind it, so that the ring never replays it.
  if (deficit_ != 0) {
    FillSilence(block.data(), deficit_);
    deficit_ -= WriteRing(block.data(), deficit_);
  }
  return kSourceEnded;
}

uint32_t CStreamSoundBuffer::WriteRing(const uint8_t* data, uint32_t bytes) {
  const plat::SoundBuffer::RoomAhead written = buffer_->WriteAhead(played_at_start_, written_end_, data, bytes);
  // Follows the end of the copy as WriteAhead places it.
  written_end_ = written.start + written.bytes;
  return written.bytes;
}

void CStreamSoundBuffer::UpdatePosition() {
  uint32_t play = 0;
  buffer_->GetCurrentPosition(&play, nullptr);
  // Adds the cursor's advance, wrapping at the ring's end. For example, a move from 700000 to
  // 10000 in a 705600-byte ring adds 15600. This holds only while the cursor is read at least once
  // a lap.
  played_bytes_ += play >= last_play_cursor_ ? play - last_play_cursor_ : ring_size_ - last_play_cursor_ + play;
  last_play_cursor_ = play;
}

void CStreamSoundBuffer::EnterPhase(Phase phase) {
  phase_ = phase;
  CSoundDecoder& decoder = phase == Phase::kSecond ? *second_ : *first_;
  // Only a sound played once, whose decoder is already at its end, begins the phase as ended.
  ended_ = !loop_ && decoder.IsEnd();
}

void CStreamSoundBuffer::BeginCycles() {
  CLockGuard guard(lock_);
  if (second_ == nullptr) {
    EnterPhase(Phase::kSingle);
  } else {
    // Uses the same rule as Start's choice of source, so the worker continues the decoder that
    // Start filled from.
    EnterPhase(played_bytes_ < first_->GetDataSize() ? Phase::kIntro : Phase::kSecond);
  }
}

CStreamSoundBuffer::Cycle CStreamSoundBuffer::RunCycle() {
  // The lock is held for the whole cycle, so Stop and Seek cannot rewind a decoder while it is
  // being read.
  CLockGuard guard(lock_);
  if (buffer_ == nullptr) return Cycle::kEnd;
  UpdatePosition();
  if (phase_ == Phase::kIntro) {
    // The intro mode writes no silence after the intro's end, because the second part must follow
    // at once.
    const int32_t result = Refill(*first_, RefillMode::kIntro);
    if (result == kSourceEnded) {
      // Writes the start of the second part right behind the intro, even though the cursor may not
      // have moved.
      const int32_t switched = Refill(*second_, RefillMode::kSwitchOver);
      EnterPhase(Phase::kSecond);
      // Any non-failing result cycles again at once without waiting. A failure, status 3, falls
      // through to stop playback.
      if (switched <= kSourceEnded) return Cycle::kAgain;
    } else if (result <= kFilled) {
      return Cycle::kWait;
    }
    StopPlayback(false);
    return Cycle::kEnd;
  }

  CSoundDecoder& decoder = phase_ == Phase::kSecond ? *second_ : *first_;
  const uint32_t intro = phase_ == Phase::kSecond ? first_->GetDataSize() : 0;
  const uint32_t total = intro + decoder.GetDataSize();
  // A looped sound's position wraps into the looping part, never back into the intro.
  if (!ended_ && total != 0 && played_bytes_ >= total) played_bytes_ = played_bytes_ % total + intro;
  const int32_t result = Refill(decoder, RefillMode::kOrdinary);
  if (result == kSourceEnded) {
    if (loop_) {
      // Rewinds, and refills from the start at once, so the loop plays without a gap.
      decoder.Seek(0);
      return Cycle::kAgain;
    }
    ended_ = true;
    // Keeps cycling until the cursor has played the last written byte, then stops.
    if (played_bytes_ < total) return Cycle::kWait;
  } else if (result <= kFilled) {
    return Cycle::kWait;
  }
  StopPlayback(false);
  return Cycle::kEnd;
}

void CStreamSoundBuffer::Run() {
  BeginCycles();
  while (worker_.ShouldContinue()) {
    const Cycle cycle = RunCycle();
    if (cycle == Cycle::kEnd) return;
    // kAgain skips the wait; the stop request is still checked before the next cycle.
    if (cycle == Cycle::kWait) WaitForNextEighth();
  }
}

void CStreamSoundBuffer::WaitForNextEighth() {
  uint32_t play = 0;
  {
    CLockGuard guard(lock_);
    if (buffer_ == nullptr) return;
    buffer_->GetCurrentPosition(&play, nullptr);
  }
  const uint32_t unit = ring_size_ / 8;
  // The ring holds four seconds, so this is the byte rate divided by 1000. For example, a
  // 705600-byte ring gives 176 bytes per millisecond and 88200-byte eighths. A cursor at 100000
  // then waits (88200 − 11800) / 176 + 1 = 435 ms.
  const uint32_t bytes_per_ms = std::max(ring_size_ / 4000, 1u);
  // Stop sets wake_, which ends the wait at once.
  wake_.Wait((unit - play % unit) / bytes_per_ms + 1);
}

uint32_t CStreamSoundBuffer::StopPlayback(bool cancel_fade) {
  CLockGuard guard(lock_);
  if (buffer_ == nullptr) return 1;
  if (g_SoundBufferDevice != nullptr) g_SoundBufferDevice->PlaySilentBuffer(buffer_.get());
  const bool refused = plat::SoundFailed(buffer_->Stop());
  // Rewinds the ring, both decoders and every counter, so the next Start begins from the file's
  // start unless Seek moves the decoders first.
  buffer_->SetCurrentPosition(0);
  if (first_ != nullptr) first_->Seek(0);
  if (second_ != nullptr) second_->Seek(0);
  played_bytes_ = last_play_cursor_ = last_write_cursor_ = 0;
  pause_depth_ = 0;
  if (cancel_fade) CancelFade();
  return refused ? 2 : 0;
}

uint32_t CStreamSoundBuffer::Stop() {
  worker_.RequestStop();
  // Wakes a worker that is sleeping in WaitForNextEighth, so the join does not wait out the sleep.
  wake_.Set();
  // A caller that holds the buffer lock (a fade starting the sound) must not keep the worker
  // from its last cycle while the join waits for it.
  const int32_t depth = lock_.UnlockAll();
  worker_.Stop();
  lock_.RelockAll(depth);
  // Resets the event, so the next worker's waits last their full time again.
  wake_.Reset();
  return StopPlayback(true);
}

uint32_t CStreamSoundBuffer::Pause() {
  CLockGuard guard(lock_);
  if (buffer_ == nullptr) return 1;
  // Pauses nest: only the first one stops the buffer. A buffer that is not playing at that point
  // returns 3 and adds no depth. While paused, the cursors stand still, so the worker's Refill
  // finds the cursor unmoved and waits.
  if (pause_depth_ == 0) {
    uint32_t status = 0;
    buffer_->GetStatus(&status);
    if ((status & plat::DSBSTATUS_PLAYING) == 0) return 3;
    if (g_SoundBufferDevice != nullptr) g_SoundBufferDevice->PlaySilentBuffer(buffer_.get());
    if (plat::SoundFailed(buffer_->Stop())) return 2;
  }
  ++pause_depth_;
  return 0;
}

uint32_t CStreamSoundBuffer::Resume() {
  CLockGuard guard(lock_);
  if (buffer_ == nullptr) return 1;
  if (pause_depth_ == 0) return 2;
  // Only the outermost Resume restarts the buffer, retrying once after restoring a lost buffer.
  if (--pause_depth_ != 0) return 0;
  uint32_t result = buffer_->Play(plat::DSBPLAY_LOOPING);
  if (result == plat::DSERR_BUFFERLOST) {
    buffer_->Restore();
    result = buffer_->Play(plat::DSBPLAY_LOOPING);
  }
  return plat::SoundFailed(result) ? 3 : 0;
}

uint32_t CStreamSoundBuffer::GetDataSize() {
  if (first_ == nullptr) return 0;
  return first_->GetDataSize() + (second_ != nullptr ? second_->GetDataSize() : 0);
}

uint32_t CStreamSoundBuffer::GetLength() {
  if (first_ == nullptr) return 0;
  return first_->GetLength() + (second_ != nullptr ? second_->GetLength() : 0);
}

uint32_t CStreamSoundBuffer::Seek(uint32_t milliseconds) {
  if (first_ == nullptr) return 1;
  const bool was_playing = IsPlaying(nullptr, nullptr);
  Stop();
  const uint32_t intro_length = first_->GetLength();
  // A time at or past the intro's length seeks into the second part at the remaining offset.
  const bool into_second = second_ != nullptr && milliseconds >= intro_length;
  const uint32_t result =
      into_second ? second_->Seek(milliseconds - intro_length) : first_->Seek(milliseconds);
  if (result != 0) return 3;
  // Set after Stop has zeroed played_bytes_, so Start and BeginCycles choose the right part. For
  // example, 2500 ms at 176400 bytes a second gives 441000. The product is computed in 64 bits so
  // it cannot overflow.
  played_bytes_ = static_cast<uint32_t>(uint64_t{bytes_per_second_} * milliseconds / 1000);
  // Restarts with the loop mode of the last start.
  if (was_playing && Start(loop_) != 0) return 4;
  return 0;
}

int32_t CStreamSoundBuffer::GetPosition() {
  CLockGuard guard(lock_);
  if (first_ == nullptr) return -1;
  // Milliseconds from bytes played, computed in 64 bits; 441000 bytes at 176400 bytes a second
  // give 2500.
  return static_cast<int32_t>(uint64_t{played_bytes_} * 1000 / bytes_per_second_);
}

bool CStreamSoundBuffer::IsPlaying(uint32_t* play_cursor, uint32_t* write_cursor) {
  CLockGuard guard(lock_);
  // Reports the cursors the worker last read, not the buffer's current ones. A paused buffer
  // reports false.
  if (play_cursor != nullptr) *play_cursor = last_play_cursor_;
  if (write_cursor != nullptr) *write_cursor = last_write_cursor_;
  uint32_t status = 0;
  return buffer_ != nullptr && !plat::SoundFailed(buffer_->GetStatus(&status)) &&
         (status & plat::DSBSTATUS_PLAYING) != 0;
}

int32_t CStreamSoundBuffer::SetVolume(int32_t volume) {
  CLockGuard guard(lock_);
  return CSoundBuffer::SetVolume(volume);
}
