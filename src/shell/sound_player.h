// The game's one sound player: the looping music (one at a time) and the effects (overlapping),
// looked up by the ids that start-up obtains.
//
// Called on the main thread (start-up, menus, and the events of each match tick); it never calls
// back into the game. It sits on a platform::AudioEngine: the shell hands
// it the real engine (platform/backend/sdl_audio.h), tests a recording one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_engine.h"
#include "rules/game_state.h"
#include "rules/services.h"

namespace velmora::shell {

using rules::SoundId;

class SoundPlayer final : public rules::SoundSink {
 public:
  static constexpr int32_t kInitialCapacity = 15;
  static constexpr int32_t kCapacityStep = 10;

  SoundPlayer() = default;
  ~SoundPlayer() override;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Takes the engine and opens it: 0 on success, else the engine's failure code (-1 no audio at
  // all, -2 the device could not be started, -3 nothing can be loaded); a null engine gives -1.
  // After a failure every Load returns -1 and the game stays silent.
  int32_t Open(std::unique_ptr<platform::AudioEngine> engine);
  // Loads a music (the path contains ".mid", case-sensitive) or an effect file once; the same
  // path again gives the same id. -1 when not open, the path does not fit (platform/data_path.h), or
  // the file cannot be loaded.
  SoundId Load(const std::string& path);
  // Music plays from startPoint and repeats from loopStart to its length minus endTrim (music
  // time, 768 per quarter note). 1, or 0 for an id that was not loaded.
  int32_t SetLoopPoints(SoundId id, int32_t startPoint, int32_t endTrim, int32_t loopStart);
  // asMusic not 0: plays id as the looping music; the music already playing is left alone; an id
  // that was not loaded (-1) stops the music. asMusic 0: one more copy of the effect over
  // everything. 1 when a sound started or the music was already playing, else 0.
  int32_t Play(SoundId id, int32_t asMusic) override;
  // The music's master tempo, at once; returns factor.
  float SetTempo(float factor) override;
  // The music and effects levels (0..10, clamped), at once; kept for an engine opened later.
  void SetLevels(int32_t music, int32_t effects) override;
  // Stops every sound, forgets every id and closes the engine. Called once at program end,
  // Open may follow again.
  void Release();

  // For tests and diagnostics.
  SoundId CurrentMusic() const;
  int32_t Count() const;
  int32_t Capacity() const;
  bool IsMidi(SoundId id) const;

 private:
  struct Entry {
    std::string path;
    platform::SegmentHandle segment = -1;
    bool midi = false;
  };

  bool Valid(SoundId id) const { return id >= 0 && id < static_cast<SoundId>(entries_.size()); }
  void ReleaseLocked();
  void ApplyLevelsLocked();

  mutable std::mutex mutex_;
  std::unique_ptr<platform::AudioEngine> engine_;
  bool open_ = false;
  std::vector<Entry> entries_;
  int32_t capacity_ = kInitialCapacity;
  SoundId currentMusic_ = -1;
  int32_t musicLevel_ = rules::kDefaultSoundLevel;
  int32_t effectsLevel_ = rules::kDefaultSoundLevel;
};

// The gain of a sound level: the square of its share of the full level, so that each step
// sounds about as large as the last (level 8 is about 4 dB below full, level 2 about 28 dB).
float SoundLevelGain(int32_t level);

// The program-wide sound player. The shell opens it at start-up, installs it with
// rules::SetSound, and releases it at the end.
extern SoundPlayer gSoundPlayer;

// Start-up's loads, in the game's order: the four first files, the start and loop points of the
// three tunes, then the seven effects, from data/ under the working directory. Fills
// rules::Sounds() with the ids (a file that failed keeps -1).
void LoadGameSounds(SoundPlayer& player = gSoundPlayer);

}  // namespace velmora::shell
