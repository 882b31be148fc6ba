// A small score language for the game's tunes, on top of the MIDI file writer: melodies written
// as note names with durations, chords by root and quality, and the bass, pad, arpeggio and drum
// patterns that follow a chord progression. Times are music time (768 per quarter note).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/smf_writer.h"

namespace velmora::tools {

inline constexpr int64_t kQuarter = 768;
inline constexpr int64_t kBar = 4 * kQuarter;

// "C5q D#5e. rh Bb4s": a note name (with # or b) and octave, or r for a rest, then its length:
// w h q e s (whole to sixteenth), a trailing '.' adds half. Returns the length of the phrase;
// a token it cannot read makes it return -1 (the generator's own scores never have one).
// Each note sounds for legato times its length, transpose semitones from where it is written.
int64_t Phrase(tools::SmfTrack& track, uint8_t channel, int64_t at, const std::string& notes,
               uint8_t velocity, double legato = 0.9, int transpose = 0);

// A chord: its root as a MIDI key (any octave) and its tones as semitones above the root.
struct Chord {
  int root = 0;
  std::vector<int> tones;
};
// "Am", "F", "G7", "E", "Dm", "B", "Bm", "C", "Em7" ...; unknown text gives C major.
Chord ChordNamed(const std::string& name);
// One chord name per bar, separated by spaces.
std::vector<Chord> Progression(const std::string& names);

// The chord's tones as keys nearest above low (a close voicing from low upwards).
std::vector<int> Voicing(const Chord& chord, int low);

// The channel's set-up at tick 0: program, volume, pan, reverb and chorus sends.
void Instrument(tools::SmfTrack& track, uint8_t channel, uint8_t program, uint8_t volume,
                uint8_t pan, uint8_t reverb, uint8_t chorus = 0);

// Drums on channel 10 from a pattern line per instrument: one character per sixteenth of a
// bar ('x' hit, 'X' accent, '.' nothing), repeated for bars bars from at.
struct DrumLine {
  uint8_t key;
  std::string hits;
};
void Drums(tools::SmfTrack& track, int64_t at, int bars, const std::vector<DrumLine>& lines);

}  // namespace velmora::tools
