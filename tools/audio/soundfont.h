// SoundFont 2 files: reading one into its records, writing records back, and cutting out of a
// General MIDI soundfont the presets the game's music plays (velmora-audio --subset-soundfont),
// so that the game loads a few megabytes of instruments instead of the whole system soundfont.
//
// The file read is outside input (the system's soundfont, or any file named on the command line):
// every size, count and index is checked before it is followed, and a file that breaks the
// format is refused with a reason. Pure code, callable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/gm_instruments.h"

namespace velmora::tools {

// The records of a soundfont as the file holds them (little-endian fields decoded), each table
// with its terminal record last. The sample data is not copied: smpl and sm24 view the bytes the
// soundfont was read from (or the buffers a writer was handed).
struct Sf2Preset {
  std::array<uint8_t, 20> name{};
  uint16_t program = 0;
  uint16_t bank = 0;
  uint16_t firstBag = 0;
  uint32_t library = 0, genre = 0, morphology = 0;
  bool operator==(const Sf2Preset&) const = default;
};
struct Sf2Instrument {
  std::array<uint8_t, 20> name{};
  uint16_t firstBag = 0;
  bool operator==(const Sf2Instrument&) const = default;
};
struct Sf2Bag {
  uint16_t firstGen = 0;
  uint16_t firstMod = 0;
  bool operator==(const Sf2Bag&) const = default;
};
struct Sf2Gen {
  uint16_t oper = 0;
  uint16_t amount = 0;
  bool operator==(const Sf2Gen&) const = default;
};
struct Sf2Mod {
  std::array<uint8_t, 10> bytes{};  // copied as they are: nothing in them names another record
  bool operator==(const Sf2Mod&) const = default;
};
struct Sf2Sample {
  std::array<uint8_t, 20> name{};
  uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;  // in sample points of smpl
  uint32_t rate = 0;
  uint8_t originalPitch = 0;
  int8_t correction = 0;
  uint16_t link = 0;
  uint16_t type = 0;
  bool operator==(const Sf2Sample&) const = default;
};
struct Sf2InfoField {
  std::array<char, 4> id{};
  std::vector<uint8_t> bytes;
};

struct Soundfont {
  std::vector<Sf2InfoField> info;  // the INFO list, in file order
  std::span<const uint8_t> smpl;   // 16-bit sample points
  std::span<const uint8_t> sm24;   // the low bytes of 24-bit samples (version 2.04), or empty
  std::vector<Sf2Preset> presets;
  std::vector<Sf2Bag> presetBags;
  std::vector<Sf2Mod> presetMods;
  std::vector<Sf2Gen> presetGens;
  std::vector<Sf2Instrument> instruments;
  std::vector<Sf2Bag> instrumentBags;
  std::vector<Sf2Mod> instrumentMods;
  std::vector<Sf2Gen> instrumentGens;
  std::vector<Sf2Sample> samples;
};

inline constexpr uint16_t kGenInstrument = 41;  // a preset zone's instrument (its index)
inline constexpr uint16_t kGenSampleId = 53;    // an instrument zone's sample (its index)

// Reads a soundfont (RIFF "sfbk": INFO, sdta with smpl and perhaps sm24, pdta with its nine
// tables). Checked: every chunk within its parent, every table a whole number of records with its
// terminal record, zone indices rising within their tables. An sm24 chunk FluidSynth would not
// play (before version 2.04, or not one byte a sample point) is left out. References from zones to
// instruments and samples, and sample points within smpl, are checked where they are followed
// (Subset). Nothing, and the reason in error, when the file breaks the format.
std::optional<Soundfont> ReadSoundfont(std::span<const uint8_t> file, std::string* error);

// The soundfont as a file, its chunks in the order the format gives them.
std::vector<uint8_t> WriteSoundfont(const Soundfont& font);

// The presets to keep for instruments a song asks for: each one the font has, and for one it
// lacks, what FluidSynth plays instead (program 0 of the drum kits; for a melodic bank the same
// program of bank 0, else bank 0's program 0) and what the game's synthesiser keeps instead
// (MidiSynth::Keep: program 0 of bank 0 or of the drum kits). Each once, by bank and program.
std::vector<platform::Instrument> PresetsToKeep(const Soundfont& font,
                                                std::span<const platform::Instrument> wanted);

// The notes a song strikes with each instrument (platform::NotesOf).
using NotesPlayed = std::map<platform::Instrument, std::set<platform::PlayedNote>>;

struct SubsetSoundfont {
  std::vector<uint8_t> file;
  std::vector<platform::Instrument> presets;  // kept, by bank and program
  size_t instruments = 0;
  size_t samples = 0;
};

// The soundfont holding only the presets PresetsToKeep gives for wanted: every preset record of
// those banks and programs with its zones, generators and modulators as they were, the
// instruments they name and the samples those name (with the samples they are linked to), in
// their original order, and the sample data of each with the 46 points after it, its offsets
// moved to where it now lies. Given the notes played, a zone of a kept preset that none of the
// notes of its instruments (or of those it stands in for) falls in is left out, and so is a
// zone of a kept instrument that none of the notes reaching it falls in: FluidSynth plays a note
// from the zones whose key and velocity ranges hold it, so each note sounds as before. Zones
// that name no instrument or sample (global zones) stay. The INFO list is kept, its comment
// saying it is a subset. Nothing, and the reason in error, when the font is malformed, uses ROM
// or compressed samples, or has none of the presets asked for.
std::optional<SubsetSoundfont> Subset(std::span<const uint8_t> file,
                                      std::span<const platform::Instrument> wanted,
                                      std::string* error, const NotesPlayed* played = nullptr);

}  // namespace velmora::tools
