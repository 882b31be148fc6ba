/*
 * Builds a small soundfont in memory and turns presets of a soundfont into values that can be
 * compared between two fonts. SmallFont fills its tables from the bottom up, samples, then
 * instruments, then presets, since each level names the one below by index, and closes them with
 * terminal records. Resolve walks the other way, from a preset through its zones and instruments
 * to the sample points, putting the records themselves in place of indices and file positions.
 * Presets of two fonts can so compare equal although their records lie at different places.
 */
#include "tools/support/soundfont_fixture.h"

#include <algorithm>
#include <cstring>

namespace velmora::testing {

namespace {

using tools::Sf2Bag;
using tools::Sf2Gen;
using tools::Sf2Mod;
using tools::Sf2Sample;

constexpr uint16_t kKeyRange = 43, kPan = 17, kReverb = 16, kCoarseTune = 51, kAttack = 34;
constexpr size_t kPadPoints = 46;

// Copies at most 19 characters into the zeroed array, so the name keeps a closing zero for Name to
// stop at.
std::array<uint8_t, 20> Name20(const char* text) {
  std::array<uint8_t, 20> name{};
  std::memcpy(name.data(), text, std::min<size_t>(std::strlen(text), 19));
  return name;
}

tools::Sf2InfoField Info(const char* id, std::vector<uint8_t> bytes) {
  tools::Sf2InfoField f;
  std::memcpy(f.id.data(), id, 4);
  f.bytes = std::move(bytes);
  return f;
}
// Adds one zero to an odd length and two to an even one, so the field is even and terminated:
// "EMU8000" takes 8 bytes, a text of 22 characters 24.
std::vector<uint8_t> Text(const char* text) {
  std::vector<uint8_t> bytes(text, text + std::strlen(text));
  bytes.resize(bytes.size() + 2 - bytes.size() % 2, 0);
  return bytes;
}

// In SmallFont's zones a key range comes first and the instrument or sample reference last, as
// SoundFont 2 orders them. A zone without a reference is the global zone and comes first.
struct Zone {
  std::vector<Sf2Gen> gens;
  std::vector<Sf2Mod> mods;
};

// Appends zones to the bag, generator and modulator tables; returns the first bag's index.
uint16_t AddZones(const std::vector<Zone>& zones, std::vector<Sf2Bag>& bags,
                  std::vector<Sf2Gen>& gens, std::vector<Sf2Mod>& mods) {
  const auto first = static_cast<uint16_t>(bags.size());
  for (const Zone& z : zones) {
    // A bag holds only where its records start, so it is pushed before they are added. Its end is
    // the start of the next bag, which for the last zone is the terminal bag.
    bags.push_back({static_cast<uint16_t>(gens.size()), static_cast<uint16_t>(mods.size())});
    gens.insert(gens.end(), z.gens.begin(), z.gens.end());
    mods.insert(mods.end(), z.mods.begin(), z.mods.end());
  }
  return first;
}

// The low key goes in the low byte: Range(64, 127) is 0x7F40.
uint16_t Range(int low, int high) { return static_cast<uint16_t>(low | high << 8); }

// The zone records [first, last) of a table, with references as 0 and the record they name
// resolved by follow.
template <typename Follow>
std::vector<ResolvedZone> Zones(const std::vector<Sf2Bag>& bags, const std::vector<Sf2Gen>& gens,
                                const std::vector<Sf2Mod>& mods, size_t first, size_t last,
                                uint16_t reference, Follow follow) {
  std::vector<ResolvedZone> zones;
  for (size_t b = first; b < last; ++b) {
    ResolvedZone zone;
    // Reads bag b + 1 for the end of zone b, so the table needs a bag at index last, if only the
    // terminal one; at() throws without it.
    for (size_t g = bags.at(b).firstGen; g < bags.at(b + 1).firstGen; ++g) {
      Sf2Gen gen = gens.at(g);
      if (gen.oper == reference) {
        follow(zone, gen.amount);
        // Cleared once follow has used it: "Lead" is instrument 1 here but 0 in a font cut down to
        // it, and the two zones must still compare equal.
        gen.amount = 0;
      }
      zone.gens.push_back(gen);
    }
    zone.mods.assign(mods.begin() + bags.at(b).firstMod, mods.begin() + bags.at(b + 1).firstMod);
    zones.push_back(std::move(zone));
  }
  return zones;
}

// Returns the points from start to end and the 46 after them, filled up with zeros where the data
// stops early. The size depends on the range alone: 100 points of two bytes give 292 bytes. The
// range must not end before it starts, or the unsigned size wraps.
std::vector<uint8_t> Points(std::span<const uint8_t> data, size_t bytesPerPoint, uint32_t start,
                            uint32_t end) {
  const size_t points = data.size() / bytesPerPoint;
  const size_t stop = std::min<size_t>(size_t{end} + kPadPoints, points);
  std::vector<uint8_t> out;
  if (start < stop) {
    out.assign(data.begin() + start * bytesPerPoint, data.begin() + stop * bytesPerPoint);
  }
  out.resize((size_t{end} - start + kPadPoints) * bytesPerPoint, 0);
  return out;
}

ResolvedSample Sample(const tools::Soundfont& font, size_t index) {
  const Sf2Sample& s = font.samples.at(index);
  ResolvedSample r;
  r.header = s;
  // Positions become relative to the sample's start. "Lead A" lies at 96 to 196 behind "Spare" and
  // its padding, with its loop from 106, and resolves to 0 to 100 with the loop from 10, as it
  // would at the front of a cut font.
  r.header.start = 0;
  r.header.end = s.end - s.start;
  r.header.loopStart = s.loopStart - s.start;
  r.header.loopEnd = s.loopEnd - s.start;
  r.header.link = 0;
  // Bits 2, 4 and 8 mark right, left and linked samples, for which link is an index. The partner
  // is kept by name and not resolved, because the two piano halves link to each other and
  // following them would never end.
  if (s.type & (2 | 4 | 8)) r.linked = font.samples.at(s.link).name;
  r.points = Points(font.smpl, 2, s.start, s.end);
  if (!font.sm24.empty()) r.points24 = Points(font.sm24, 1, s.start, s.end);
  return r;
}

}  // namespace

// The instruments hold zones of this same type, so the comparison goes down through them to the
// samples. Order counts in each of the four lists.
bool ResolvedZone::operator==(const ResolvedZone& o) const {
  return gens == o.gens && mods == o.mods && instruments == o.instruments && samples == o.samples;
}

SmallFont::SmallFont() {
  using tools::kGenInstrument;
  using tools::kGenSampleId;
  // The ifil bytes are two little-endian 16-bit numbers, 2 and 4, for version 2.04. The field
  // stays first, as tests change the version through info[0].
  font.info = {Info("ifil", {2, 0, 4, 0}),
               Info("isng", Text("EMU8000")),
               Info("INAM", Text("Small Test Font")),
               Info("ICOP", Text("The Velmora developers")),
               Info("ICMT", Text("Made for the tests.")),
               Info("ISFT", Text("by hand:by hand"))};
  // Samples, each followed by 46 points (not the format's zeros, to see them copied): Spare,
  // Lead A, Piano L, Piano R, Kick, Lead B.
  struct Made {
    const char* name;
    uint32_t length, loopStart, loopEnd;
    uint16_t type, link;
  };
  // Zones and links below name these by position, so a new sample belongs at the end. The two Lead
  // samples are 1 and 5, which leaves a gap to close when Lead alone is kept.
  const Made made[] = {{"Spare", 50, 5, 45, 1, 0},   {"Lead A", 100, 10, 90, 1, 0},
                       {"Piano L", 80, 8, 72, 4, 3}, {"Piano R", 80, 8, 72, 2, 2},
                       {"Kick", 60, 0, 0, 1, 0},     {"Lead B", 70, 20, 69, 1, 0}};
  for (size_t k = 0; k < std::size(made); ++k) {
    const uint32_t start = static_cast<uint32_t>(smpl.size() / 2);
    for (uint32_t i = 0; i < made[k].length + kPadPoints; ++i) {
      // Gives each sample its own range of values: sample 1 starts at 2000, and the longest has
      // 146 points with its padding, so no range reaches the next.
      const auto v = static_cast<uint16_t>((k + 1) * 1000 + i);
      smpl.push_back(static_cast<uint8_t>(v));
      smpl.push_back(static_cast<uint8_t>(v >> 8));
      sm24.push_back(static_cast<uint8_t>(k * 37 + i));
    }
    // The record takes link before type, the reverse of Made.
    font.samples.push_back({Name20(made[k].name), start, start + made[k].length,
                            start + made[k].loopStart, start + made[k].loopEnd, 44100, 60,
                            static_cast<int8_t>(k), made[k].link, made[k].type});
  }
  font.samples.push_back({Name20("EOS")});
  // font views these vectors and does not own the bytes, so it is set after the last push_back,
  // which could move them, and the SmallFont must outlive its use.
  font.smpl = smpl;
  font.sm24 = sm24;

  const Sf2Mod mod{{0x02, 0x05, 48, 0, 0xC0, 0x03, 0, 0, 0, 0}};
  const auto inst = [&](const char* name, const std::vector<Zone>& zones) {
    font.instruments.push_back({Name20(name), AddZones(zones, font.instrumentBags,
                                                       font.instrumentGens, font.instrumentMods)});
  };
  inst("Spare", {{{{kGenSampleId, 0}}, {}}});
  inst("Lead", {{{{kAttack, 0xF000}}, {mod}},
                {{{kKeyRange, Range(0, 63)}, {kGenSampleId, 1}}, {}},
                {{{kKeyRange, Range(64, 127)}, {kGenSampleId, 5}}, {}}});
  // 0xFE0C is -500 as a signed 16-bit amount, so the halves are panned fully left and right.
  inst("Piano",
       {{{{kPan, 0xFE0C}, {kGenSampleId, 2}}, {}}, {{{kPan, 500}, {kGenSampleId, 3}}, {}}});
  inst("Kit", {{{{kKeyRange, Range(36, 36)}, {kGenSampleId, 4}}, {}}});
  // The terminal instrument takes its index before the terminal bag is pushed, 7 here, which is
  // where the zones of "Kit" end.
  font.instruments.push_back({Name20("EOI"), static_cast<uint16_t>(font.instrumentBags.size())});
  font.instrumentBags.push_back({static_cast<uint16_t>(font.instrumentGens.size()),
                                 static_cast<uint16_t>(font.instrumentMods.size())});
  // Pushed after the terminal bag has recorded the table sizes; earlier, the empty records would
  // count as part of the last zone.
  font.instrumentGens.push_back({});
  font.instrumentMods.push_back({});

  const auto preset = [&](const char* name, int bank, int program, const std::vector<Zone>& zones) {
    tools::Sf2Preset p;
    p.name = Name20(name);
    p.bank = static_cast<uint16_t>(bank);
    p.program = static_cast<uint16_t>(program);
    p.firstBag = AddZones(zones, font.presetBags, font.presetGens, font.presetMods);
    p.genre = static_cast<uint32_t>(program);
    font.presets.push_back(p);
  };
  // Tests change presets and generators by index, such as presets[2] for "Piano", so the order of
  // these calls matters to them.
  preset("Spare", 0, 7, {{{{kGenInstrument, 0}}, {}}});
  preset("Lead", 0, 1, {{{{kReverb, 200}}, {mod}}, {{{kGenInstrument, 1}}, {}}});
  preset("Piano", 0, 0, {{{{kGenInstrument, 2}}, {}}});
  preset("Kit", 128, 0, {{{{kGenInstrument, 3}}, {}}});
  // Shares instrument 1 with "Lead", tuned 12 semitones up.
  preset("Lead 2", 8, 1, {{{{kCoarseTune, 12}, {kGenInstrument, 1}}, {}}});
  tools::Sf2Preset end;
  end.name = Name20("EOP");
  end.firstBag = static_cast<uint16_t>(font.presetBags.size());
  font.presets.push_back(end);
  font.presetBags.push_back({static_cast<uint16_t>(font.presetGens.size()),
                             static_cast<uint16_t>(font.presetMods.size())});
  font.presetGens.push_back({});
  font.presetMods.push_back({});
}

// preset must be a real preset, not the terminal one, as the record after it gives the end of its
// zones.
ResolvedPreset Resolve(const tools::Soundfont& font, size_t preset) {
  ResolvedPreset r;
  r.header = font.presets.at(preset);
  r.header.firstBag = 0;
  r.zones = Zones(font.presetBags, font.presetGens, font.presetMods,
                  font.presets.at(preset).firstBag, font.presets.at(preset + 1).firstBag,
                  tools::kGenInstrument, [&](ResolvedZone& zone, uint16_t i) {
                    ResolvedInstrument inst;
                    inst.name = font.instruments.at(i).name;
                    inst.zones = Zones(
                        font.instrumentBags, font.instrumentGens, font.instrumentMods,
                        font.instruments.at(i).firstBag, font.instruments.at(i + 1).firstBag,
                        tools::kGenSampleId,
                        [&](ResolvedZone& z, uint16_t s) { z.samples.push_back(Sample(font, s)); });
                    zone.instruments.push_back(std::move(inst));
                  });
  return r;
}

std::vector<platform::Instrument> PresetIds(const tools::Soundfont& font) {
  std::vector<platform::Instrument> ids;
  // Leaves out the terminal record, and i + 1 keeps an empty table from wrapping below zero.
  // Positions in the result match those Resolve takes.
  for (size_t i = 0; i + 1 < font.presets.size(); ++i) {
    ids.push_back({font.presets[i].bank, font.presets[i].program});
  }
  return ids;
}

std::string Name(const std::array<uint8_t, 20>& name) {
  // A name without a zero byte is taken at its full 20 bytes.
  const auto end = std::find(name.begin(), name.end(), uint8_t{0});
  return std::string(name.begin(), end);
}

}  // namespace velmora::testing
