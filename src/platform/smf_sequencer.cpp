#include "platform/smf_sequencer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora::platform {

namespace {
// How far past a boundary a position may be and still count as on it (music time): rounding of
// frame counts never moves an event by more than a frame, far more than this.
constexpr double kEpsilon = 1e-6;
}  // namespace

SmfSequencer::SmfSequencer(std::shared_ptr<const MidiSong> song, uint32_t sampleRate)
    : song_(std::move(song)), sampleRate_(sampleRate) {
  SetLoop(SegmentLoop{0, 0, song_->length});
}

void SmfSequencer::SetTempoFactor(double factor) {
  if (!(factor > 0)) return;
  factor_ = std::clamp(factor, 0.01, 100.0);
}

void SmfSequencer::SetLoop(const SegmentLoop& loop) {
  const int64_t length = song_->length;
  startPoint_ = (loop.startPoint >= 0 && loop.startPoint < length) ? loop.startPoint : 0;
  const bool usable =
      loop.loopStart >= 0 && loop.loopStart < loop.loopEnd && loop.loopEnd <= length;
  loopStart_ = usable ? loop.loopStart : 0;
  loopEnd_ = usable ? loop.loopEnd : length;
}

double SmfSequencer::FramesPerTick() const {
  return static_cast<double>(sampleRate_) * tempo_ / 1e6 /
         static_cast<double>(kMusicTimePerQuarter) / factor_;
}

void SmfSequencer::Seek(int64_t time) {
  const auto& events = song_->events;
  next_ = static_cast<size_t>(
      std::lower_bound(events.begin(), events.end(), time,
                       [](const MidiEvent& e, int64_t t) { return e.time < t; }) -
      events.begin());
  tempo_ = TempoAt(*song_, time);
  position_ = static_cast<double>(time);
}

void SmfSequencer::Start(MidiOutput& out) {
  ReleaseNotes(out);
  for (const MidiEvent& e : song_->events) {
    if (e.time >= startPoint_) break;
    if (e.kind == MidiEvent::Kind::kChannel && !e.IsNote()) out.Send(e);
  }
  Seek(startPoint_);
  finished_ = song_->length <= 0;
}

void SmfSequencer::Track(const MidiEvent& e) {
  if (!e.IsNote()) return;
  uint8_t& count = held_[e.Channel()][e.data1 & 0x7F];
  if (e.Message() == 0x90 && e.data2 > 0) {
    if (count < 255) ++count;
  } else if (count > 0) {
    --count;
  }
}

void SmfSequencer::ReleaseNotes(MidiOutput& out) {
  for (uint8_t ch = 0; ch < 16; ++ch) {
    for (uint8_t key = 0; key < 128; ++key) {
      for (; held_[ch][key] > 0; --held_[ch][key]) {
        MidiEvent off;
        off.status = static_cast<uint8_t>(0x80 | ch);
        off.data1 = key;
        out.Send(off);
      }
    }
  }
}

void SmfSequencer::SendDue(MidiOutput& out, double upTo, bool inclusive) {
  const auto& events = song_->events;
  while (next_ < events.size()) {
    const MidiEvent& e = events[next_];
    const double t = static_cast<double>(e.time);
    if (inclusive ? t > upTo + kEpsilon : t >= upTo - kEpsilon) break;
    ++next_;
    if (e.kind == MidiEvent::Kind::kTempo) {
      tempo_ = e.microsPerQuarter;
      continue;
    }
    Track(e);
    out.Send(e);
  }
}

void SmfSequencer::Render(uint32_t frames, MidiOutput& out) {
  const auto& events = song_->events;
  while (frames > 0 && !finished_) {
    const bool looping = repeats_ == Repeats::kForever && position_ < loopEnd_ - kEpsilon;
    const double boundary = static_cast<double>(looping ? loopEnd_ : song_->length);
    SendDue(out, position_, true);
    double target = boundary;
    if (next_ < events.size()) target = std::min(target, static_cast<double>(events[next_].time));
    const double fpt = FramesPerTick();
    // The first frame at or after the target; at least one frame when the target lies ahead,
    // however fast the music runs, so that every pass of this loop makes progress.
    double need = std::ceil((target - position_) * fpt - 1e-9);
    if (target > position_ + kEpsilon) need = std::max(need, 1.0);
    const uint32_t step = need <= 0 ? 0 : static_cast<uint32_t>(std::min<double>(need, frames));
    out.Advance(step);
    frames -= step;
    position_ += step / fpt;
    if (position_ < boundary - kEpsilon) continue;
    // At the boundary: the loop's end (exclusive) goes back to the loop start; the song's end
    // (inclusive, so its last note offs sound) either loops too or finishes the play.
    SendDue(out, boundary, !looping);
    const bool repeat = repeats_ == Repeats::kForever && loopEnd_ > loopStart_;
    if (!repeat) {
      ReleaseNotes(out);
      finished_ = true;
      break;
    }
    const double over = std::fmod(position_ - boundary, static_cast<double>(loopEnd_ - loopStart_));
    ReleaseNotes(out);
    Seek(loopStart_);
    position_ += over;
  }
  if (frames > 0) out.Advance(frames);
}

}  // namespace velmora::platform
