/*
 * Turns text scores into timed MIDI events on an SmfTrack. Phrase splits a melody into tokens,
 * ReadToken gives each one a key and a length, and a running clock places the notes. ChordNamed
 * and Progression make chords from names, and Voicing folds them into one octave for
 * accompaniment. Nothing is kept between calls: the caller passes every start tick.
 */
#include "audio/audio_score.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace velmora::tools {

namespace {

constexpr uint8_t kDrumChannel = 9;

int NoteLetter(char c) {
  switch (c) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

int64_t LengthCode(char c) {
  switch (c) {
    case 'w':
      return 4 * kQuarter;
    case 'h':
      return 2 * kQuarter;
    case 'q':
      return kQuarter;
    case 'e':
      return kQuarter / 2;
    case 's':
      return kQuarter / 4;
    default:
      return -1;
  }
}

// Reads one token: key (-1 for a rest) and length; false when it is not one.
bool ReadToken(const std::string& token, int& key, int64_t& length) {
  size_t i = 0;
  if (token.empty()) return false;
  if (token[0] == 'r') {
    key = -1;
    i = 1;
  } else {
    const int letter = NoteLetter(token[0]);
    if (letter < 0) return false;
    i = 1;
    int accidental = 0;
    if (i < token.size() && token[i] == '#')
      accidental = 1, ++i;
    else if (i < token.size() && token[i] == 'b')
      accidental = -1, ++i;
    if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return false;
    const int octave = token[i++] - '0';
    // Octave 5 starts at key 72, so D#5 is 12 * 6 + 2 + 1 = 75. The lowest result, Cb0, is 11,
    // which leaves -1 free to mean a rest.
    key = 12 * (octave + 1) + letter + accidental;
  }
  if (i >= token.size()) return false;
  length = LengthCode(token[i++]);
  if (length < 0) return false;
  if (i < token.size() && token[i] == '.') length += length / 2, ++i;
  return i == token.size();
}

}  // namespace

int64_t Phrase(tools::SmfTrack& track, uint8_t channel, int64_t at, const std::string& notes,
               uint8_t velocity, double legato, int transpose) {
  std::istringstream in(notes);
  std::string token;
  int64_t t = at;
  int index = 0;
  while (in >> token) {
    int key = 0;
    int64_t length = 0;
    // Notes from the tokens before the bad one stay in the track.
    if (!ReadToken(token, key, length)) return -1;
    if (key >= 0) {
      // A little accent on the beats keeps a line from sounding mechanical.
      const int accent = (t % kQuarter == 0) ? 8 : 0;
      // Every second token is 4 softer, rests counted too: at velocity 88 an even token on a beat
      // gets 96, an odd one off the beat 84.
      const int v = std::min(127, velocity + accent - (index % 2) * 4);
      track.Note(t, channel, static_cast<uint8_t>(std::clamp(key + transpose, 0, 127)),
                 static_cast<uint8_t>(v),
                 static_cast<int64_t>(static_cast<double>(length) * legato));
    }
    // The clock moves by the written length, not the sounded one, so legato changes the gaps and
    // not the rhythm.
    t += length;
    ++index;
  }
  return t - at;
}

Chord ChordNamed(const std::string& name) {
  Chord chord;
  if (name.empty() || NoteLetter(name[0]) < 0) return {60, {0, 4, 7}};
  size_t i = 1;
  // Bb gives 48 + 11 - 1 = 58. An unknown quality after a good root keeps that root and gets a
  // major triad.
  chord.root = 48 + NoteLetter(name[0]);
  if (i < name.size() && name[i] == '#')
    chord.root += 1, ++i;
  else if (i < name.size() && name[i] == 'b')
    chord.root -= 1, ++i;
  const std::string quality = name.substr(i);
  if (quality == "m")
    chord.tones = {0, 3, 7};
  else if (quality == "7")
    chord.tones = {0, 4, 7, 10};
  else if (quality == "m7")
    chord.tones = {0, 3, 7, 10};
  else if (quality == "maj7")
    chord.tones = {0, 4, 7, 11};
  else if (quality == "sus4")
    chord.tones = {0, 5, 7};
  else
    chord.tones = {0, 4, 7};
  return chord;
}

std::vector<Chord> Progression(const std::string& names) {
  std::istringstream in(names);
  std::vector<Chord> out;
  std::string name;
  while (in >> name) out.push_back(ChordNamed(name));
  return out;
}

std::vector<int> Voicing(const Chord& chord, int low) {
  std::vector<int> keys;
  for (int tone : chord.tones) {
    // With low 55, F (53, 57, 60) becomes 65, 57, 60 and sorts to 57, 60, 65: an inversion that
    // keeps neighbouring chords in one register.
    int key = chord.root + tone;
    while (key < low) key += 12;
    while (key >= low + 12) key -= 12;
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

void Instrument(tools::SmfTrack& track, uint8_t channel, uint8_t program, uint8_t volume,
                uint8_t pan, uint8_t reverb, uint8_t chorus) {
  // The drum channel gets no program change, so program is ignored there. Set a channel up before
  // adding its notes at tick 0, since events at one tick keep the order they were added in.
  if (channel != kDrumChannel) track.Program(0, channel, program);
  track.Control(0, channel, 7, volume);
  track.Control(0, channel, 10, pan);
  track.Control(0, channel, 91, reverb);
  track.Control(0, channel, 93, chorus);
}

void Drums(tools::SmfTrack& track, int64_t at, int bars, const std::vector<DrumLine>& lines) {
  constexpr int64_t kStep = kQuarter / 4;
  for (int bar = 0; bar < bars; ++bar) {
    for (const DrumLine& line : lines) {
      for (size_t i = 0; i < line.hits.size() && i < 16; ++i) {
        const char c = line.hits[i];
        if (c != 'x' && c != 'X') continue;
        const int64_t t = at + bar * kBar + static_cast<int64_t>(i) * kStep;
        track.Note(t, kDrumChannel, line.key, c == 'X' ? 112 : 84, kStep / 2);
      }
    }
  }
}

}  // namespace velmora::tools
