// Plays a MidiSong as a segment: from its start point, through its loop for ever (or once to its
// end), at its own tempo map times a master tempo factor, turning music time into sample frames.
//
// Pure code without a clock: the audio engine calls Render from its audio thread for each block
// it fills, and the sequencer tells the output, in order, how many frames pass between events and
// which event comes next. So an event lands on the frame where its music time falls, whatever
// the block size. Not thread-safe: the engine serialises control calls with Render.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio_engine.h"
#include "platform/smf_reader.h"

namespace velmora::platform {

// Where the sequencer's events go: Advance(n) lets n frames of sound pass, Send plays one event
// at the current frame.
class MidiOutput {
 public:
  virtual ~MidiOutput() = default;
  virtual void Advance(uint32_t frames) = 0;
  virtual void Send(const MidiEvent& event) = 0;
};

class SmfSequencer {
 public:
  SmfSequencer(std::shared_ptr<const MidiSong> song, uint32_t sampleRate);

  // The segment's start and loop points; an unusable range falls back to the whole song.
  void SetLoop(const SegmentLoop& loop);
  void SetRepeats(Repeats repeats) { repeats_ = repeats; }
  // Takes effect on the next Render: from there on music time runs factor times as fast.
  void SetTempoFactor(double factor);

  // Rewinds to the start point. Sends the controller, program and pitch events that come before
  // the start point (so the instruments are right) at the current frame, without any note.
  void Start(MidiOutput& out);
  // Plays frames frames: events and the frames between them, frames in all. Past the end of a
  // play that does not repeat, only frames pass.
  void Render(uint32_t frames, MidiOutput& out);
  // Sends a note off for every note still held (used at a loop's end and on a stop).
  void ReleaseNotes(MidiOutput& out);

  bool Finished() const { return finished_; }
  double Position() const { return position_; }  // music time
  int64_t LoopStart() const { return loopStart_; }
  int64_t LoopEnd() const { return loopEnd_; }
  int64_t StartPoint() const { return startPoint_; }

 private:
  double FramesPerTick() const;
  void Seek(int64_t time);
  void SendDue(MidiOutput& out, double upTo, bool inclusive);
  void Track(const MidiEvent& event);

  std::shared_ptr<const MidiSong> song_;
  uint32_t sampleRate_;
  Repeats repeats_ = Repeats::kOnce;
  double factor_ = 1.0;
  int64_t startPoint_ = 0;
  int64_t loopStart_ = 0;
  int64_t loopEnd_ = 0;
  double position_ = 0;
  size_t next_ = 0;
  uint32_t tempo_ = kDefaultMicrosPerQuarter;
  bool finished_ = true;
  std::array<std::array<uint8_t, 128>, 16> held_{};
};

}  // namespace velmora::platform
