// The General MIDI synthesiser behind the music: FluidSynth with a soundfont of the system's
// standard soundfont folders. Part of the SDL audio engine; nothing else uses it.
//
// Load runs once on the engine's loading thread, which also keeps the instruments (Keep,
// KeepOnly); every other call may come from any thread (FluidSynth's own lock serialises them),
// including the audio thread (Send, Write, SoundsOff, ReleaseSongPrograms).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gm_instruments.h"
#include "platform/smf_reader.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace velmora::platform {

// The soundfonts to try, best first: the game's own (data/music.sf2, the presets of FluidR3 GM
// its music plays, where the build made one), then FluidR3 GM, then TimGM6mb, then the system's
// default GM link, in each standard soundfont folder (XDG data folders, sounds/sf2 and
// soundfonts) that holds them. Only files that exist are listed.
std::vector<std::string> FindGeneralMidiSoundfonts();

class MidiSynth {
 public:
  MidiSynth() = default;
  ~MidiSynth();
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // Creates the synthesiser at sampleRate and loads the first of soundfonts that loads. Samples
  // load lazily, per instrument, when it is first selected (see Keep). False when none loads.
  bool Load(const std::vector<std::string>& soundfonts, double sampleRate, std::string* used);
  // Loads the instruments' samples (on channels the songs never use) that are not in memory
  // yet, so that a program change while the music plays never waits for the disk. Runs on a
  // thread of its own: a load takes tens of milliseconds.
  void Keep(const std::vector<Instrument>& instruments);
  // Lets go of every kept instrument not among these; an instrument that no channel selects any
  // more leaves memory. Only safe once the song channels hold none of the dropped ones (after
  // ReleaseSongPrograms), else the song channels would let go of them later, on the audio thread.
  void KeepOnly(const std::vector<Instrument>& instruments);
  // The instruments kept now, in no particular order.
  std::vector<Instrument> Kept() const;
  // The song channels forget their programs, as a new tune starts: each plays what the tune
  // selects, or program 0 until it does.
  void ReleaseSongPrograms();
  // Plays one channel message of a song (channels 0..15).
  void Send(const MidiEvent& event);
  // Renders frames of interleaved 16-bit stereo, replacing what is in out.
  void Write(int16_t* out, uint32_t frames);
  // Silences the song channels at once and resets their controllers.
  void SoundsOff();

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  int font_ = -1;
  mutable std::mutex keepMutex_;
  // The instrument each keeping channel (16 upwards) holds, by channel; free slots hold none.
  std::vector<std::optional<Instrument>> kept_;
  std::array<std::atomic<bool>, 16> programmed_{};  // a song channel has had its program
};

}  // namespace velmora::platform
