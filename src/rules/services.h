// The two services the rules call into: the sound player (effects, music, tempo) and the joystick
// buttons' held state. The shell installs the real SoundPlayer and InputDevices; tests install
// recording or scripted ones. Without an installed service the calls do nothing (silence, no
// joystick).
#pragma once

#include <cstdint>

#include "rules/events.h"

namespace velmora::rules {

struct MatchState;


// The ids start-up obtains for the game's eleven sounds, in load order; -1 until loaded.
struct SoundIds {
  SoundId menuMusic = -1;    // data/menubgm.mid
  SoundId playMusic = -1;    // data/playbgm.mid
  SoundId gameOver = -1;     // data/gameover.wav
  SoundId rankInMusic = -1;  // data/rankinbgm.mid
  SoundId cancel = -1;       // data/cancel.wav
  SoundId enter = -1;        // data/enter.wav
  SoundId cursor = -1;       // data/cursor.wav
  SoundId move = -1;         // data/mov.wav
  SoundId fall = -1;         // data/fall.wav
  SoundId del = -1;          // data/del.wav
  SoundId jama = -1;         // data/jama.wav
};
SoundIds& Sounds();  // the running game's

// The eleven sounds as numbered slots, in SoundIds order counted from 1, as replay files keep
// them. The slot of a sound id: 0 for "no sound" (-1) and for an id the game never loaded.
constexpr uint32_t kSoundSlots = 11;
uint32_t SlotOfSound(SoundId id);
// The sound id of a slot 1..kSoundSlots; -1 for any other.
SoundId SoundOfSlot(uint32_t slot);

// What the game asks of the sound player, on the main thread: the menus directly, the match
// through the events of its ticks (match_flow.h, PlayEvents).
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Plays id as the looping music (asMusic 1; the same music again keeps playing; -1 stops the
  // music) or as an effect over everything (asMusic 0). 1 when something plays.
  virtual int32_t Play(SoundId id, int32_t asMusic) = 0;
  // Sets the music's master tempo factor at once; returns the factor.
  virtual float SetTempo(float factor) = 0;
  // The music and effects levels, 0 (silent) to rules::kMaxSoundLevel (full), at once, also for
  // what is already sounding. A sink without levels plays everything at full.
  virtual void SetLevels(int32_t /*music*/, int32_t /*effects*/) {}
};

// What the game asks of the joysticks: the byte of a button from the last poll, bit 0x80 set while
// pressed; 0 for a device that is not there or a button outside 0..127.
class JoystickSource {
 public:
  virtual ~JoystickSource() = default;
  virtual uint8_t JoystickButton(int32_t device, int32_t button) const = 0;
  // How many devices are open (0..2), and whether device (0 or 1) is; the menus tell a player
  // whose pad is missing. A source that fills its devices in order needs only the count.
  virtual int32_t DeviceCount() const { return 0; }
  virtual bool DevicePresent(int32_t device) const { return device >= 0 && device < DeviceCount(); }
};

// What the match tells its watchers (the replay recorder, the online session) about the moments
// the players can see and what happened in them. Every call comes on the main thread:
// MatchStarted at the end of StartMatch (before its music starts); Shown after every tick of the
// match, with the tick's events in match.events, and whenever something happens to the match
// outside a tick (its start's music, an online result, the opponent's board shown), with those
// events; MatchLeft when the screen leaves Playing. An implementation copies what it needs and
// hands any slow work to a thread of its own.
class MatchWatcher {
 public:
  virtual ~MatchWatcher() = default;
  virtual void MatchStarted(const MatchState& match) = 0;
  virtual void Shown(const MatchState& match) = 0;
  virtual void MatchLeft() = 0;
};

SoundSink& Sound();
void SetSound(SoundSink* sink);  // null: silence
const JoystickSource& Joysticks();
void SetJoysticks(const JoystickSource* source);  // null: no joysticks
// The watchers, told in the order they were added (at most kMaxWatchers). Added and removed by
// the main thread while no tick runs.
constexpr int kMaxWatchers = 4;
void AddWatcher(MatchWatcher* watcher);
void RemoveWatcher(MatchWatcher* watcher);
// Calls f(watcher) for every watcher.
template <typename F>
void ForEachWatcher(F&& f);

namespace detail {
MatchWatcher* const* Watchers();
}  // namespace detail

template <typename F>
void ForEachWatcher(F&& f) {
  MatchWatcher* const* watchers = detail::Watchers();
  for (int i = 0; i < kMaxWatchers && watchers[i] != nullptr; ++i) f(*watchers[i]);
}

}  // namespace velmora::rules
