// The audio engine under the SoundPlayer: segments (a Standard MIDI File or a WAV file) that play
// either as the one looping music or as effects over it and over each other.
//
// The SoundPlayer is the only caller, on the main thread; an engine never calls back into the
// game. The real engine renders
// on the audio device's own thread (see platform/backend/sdl_audio.h); a recording engine in the
// tests writes down what it was asked.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::platform {

// Music time: 768 per quarter note, the unit of segment lengths, start and loop points.
inline constexpr int64_t kMusicTimePerQuarter = 768;

// An engine's handle for one loaded segment; -1 = none.
using SegmentHandle = int32_t;

// Open's result, in the numbers the SoundPlayer hands back to start-up.
enum class OpenResult : int32_t {
  kOk = 0,
  kNoPerformance = -1,  // no audio at all (not even the silent dummy device)
  kNoAudio = -2,        // the mixer could not be started on any device
  kNoLoader = -3,       // segments cannot be loaded
};

// How often a segment plays when it is started: once through, or its loop for ever.
enum class Repeats { kOnce, kForever };

// Where a segment starts and loops, in music time. A play begins at startPoint; with
// Repeats::kForever it runs to loopEnd and then goes on from loopStart, for ever. An engine
// treats an unusable range (startPoint past the end, loopStart >= loopEnd) as the whole segment.
struct SegmentLoop {
  int64_t startPoint = 0;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // Starts the audio. Until Open succeeds every other call does nothing (LoadSegment gives -1).
  virtual OpenResult Open() = 0;
  // Reads the file at path ('/' or '\' as separators); what it holds (MIDI or WAV) is told by
  // its contents. Returns a new handle, or -1 when the file is missing or unreadable.
  virtual SegmentHandle LoadSegment(const std::string& path) = 0;
  // The segment's length in music time (a WAV counts at 120 quarter notes a minute); 0 for an
  // unknown handle.
  virtual int64_t SegmentLength(SegmentHandle segment) const = 0;
  virtual void SetRepeats(SegmentHandle segment, Repeats repeats) = 0;
  virtual void SetLoop(SegmentHandle segment, const SegmentLoop& loop) = 0;
  // Starts the segment as the music, replacing whatever music plays, from its start point.
  virtual void PlayPrimary(SegmentHandle segment) = 0;
  // Starts one more copy of the segment over the music and the effects still sounding.
  virtual void PlaySecondary(SegmentHandle segment) = 0;
  // Silences the music at once (no tail); effects keep sounding.
  virtual void StopPrimary() = 0;
  // The master tempo factor of the music (1.0 its own tempo), applied at once, also to what is
  // already playing. Factors outside 0.01..100 are clamped; a factor that is not a positive
  // number is ignored.
  virtual void SetMasterTempo(float factor) = 0;
  // The gains of the music and of the effects, 0 (silent) to 1 (as the files are), at once, also
  // for what is already sounding. Values outside 0..1 are clamped.
  virtual void SetGains(float music, float effects) = 0;
  // Stops everything, forgets every segment and releases the device (and joins any thread the
  // engine started). Open may be called again afterwards.
  virtual void Close() = 0;
};

}  // namespace velmora::platform
