// Soundfonts for the tests: a small one made record by record, and each preset of a soundfont
// followed down to its sample data, to compare a preset of a cut-out font with the original's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/soundfont.h"

namespace velmora::testing {

// A small soundfont of five presets: "Lead" (0, 1) with a global zone and two zones of one
// instrument ("Lead", also played by "Lead 2", bank 8 program 1), "Piano" (0, 0) of a stereo
// pair, "Kit" (128, 0), and "Spare" (0, 7), each sample of its own data; 24-bit with an sm24
// chunk. Its records (the sample data in the buffers it holds) to change, or its file.
struct SmallFont {
  SmallFont();
  std::vector<uint8_t> File() const { return tools::WriteSoundfont(font); }

  std::vector<uint8_t> smpl, sm24;
  tools::Soundfont font;
};

// A preset as it sounds: its header and zones, each zone's generators and modulators, with the
// instrument a zone names followed the same way down to the sample's fields and data (its
// points and the 46 after them). Indices of other records are left out, and offsets are counted
// from the sample's start.
struct ResolvedInstrument;
struct ResolvedSample {
  tools::Sf2Sample header;  // offsets from its start, link as the linked sample's name
  std::array<uint8_t, 20> linked{};
  std::vector<uint8_t> points, points24;
  bool operator==(const ResolvedSample&) const = default;
};
struct ResolvedZone {
  std::vector<tools::Sf2Gen> gens;  // instrument and sample indices as 0
  std::vector<tools::Sf2Mod> mods;
  std::vector<ResolvedInstrument> instruments;
  std::vector<ResolvedSample> samples;
  bool operator==(const ResolvedZone&) const;
};
struct ResolvedInstrument {
  std::array<uint8_t, 20> name{};
  std::vector<ResolvedZone> zones;
  bool operator==(const ResolvedInstrument&) const = default;
};
struct ResolvedPreset {
  tools::Sf2Preset header;  // its bag index as 0
  std::vector<ResolvedZone> zones;
  bool operator==(const ResolvedPreset&) const = default;
};

ResolvedPreset Resolve(const tools::Soundfont& font, size_t preset);

// The (bank, program) of every preset but the terminal record, in file order.
std::vector<platform::Instrument> PresetIds(const tools::Soundfont& font);

// The name of a record as text.
std::string Name(const std::array<uint8_t, 20>& name);

}  // namespace velmora::testing
