// Which General MIDI instruments a song plays: the rule the synthesiser keeps instruments by and
// the build cuts the game's own soundfont by. Pure code, callable from any thread.
#pragma once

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

// The instruments a song selects (drums on channel 10 as bank 128; a channel that plays without
// a program change plays program 0), each once, by bank and then program.
std::vector<Instrument> InstrumentsOf(const MidiSong& song);

}  // namespace velmora::platform
