// Which General MIDI instruments a song plays: the rule the synthesiser keeps instruments by and
// the build cuts the game's own soundfont by. Pure code, callable from any thread.
#pragma once

#include <compare>
#include <map>
#include <set>
#include <vector>

#include "platform/smf_reader.h"

namespace velmora::platform {

// A General MIDI instrument: bank 128 is the drum kits.
struct Instrument {
  int bank = 0;
  int program = 0;
  bool operator<(const Instrument& o) const {
    return bank != o.bank ? bank < o.bank : program < o.program;
  }
  bool operator==(const Instrument& o) const = default;
};

// A note as a song strikes it: its key and its velocity (above 0).
struct PlayedNote {
  int key = 0;
  int velocity = 0;
  auto operator<=>(const PlayedNote&) const = default;
};

// The notes a song strikes with each instrument it selects (by the rule of InstrumentsOf), an
// instrument it selects but never plays with none.
std::map<Instrument, std::set<PlayedNote>> NotesOf(const MidiSong& song);

// The instruments a song selects (drums on channel 10 as bank 128; a channel that plays without
// a program change plays program 0), each once, by bank and then program.
std::vector<Instrument> InstrumentsOf(const MidiSong& song);

}  // namespace velmora::platform
