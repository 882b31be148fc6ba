// The soundfont the build cuts for the game's music: what it keeps of a small soundfont made
// record by record, and the files it refuses.
#include "audio/soundfont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "tools/support/soundfont_fixture.h"

namespace velmora::tools {
namespace {

using platform::Instrument;
using testing::Name;
using testing::PresetIds;
using testing::Resolve;
using testing::SmallFont;

std::string InfoText(const Soundfont& font, const char* id) {
  for (const Sf2InfoField& f : font.info) {
    if (std::memcmp(f.id.data(), id, 4) == 0) return reinterpret_cast<const char*>(f.bytes.data());
  }
  return {};
}

// The preset of font with this bank and program (the first, as FluidSynth takes it).
size_t Find(const Soundfont& font, Instrument id) {
  const auto ids = PresetIds(font);
  return static_cast<size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
}

TEST(Soundfont, KeepsThePresetsAskedForAsTheyWereAndOnlyWhatTheyName) {
  const SmallFont small;
  const std::vector<uint8_t> file = small.File();
  const auto original = ReadSoundfont(file, nullptr);
  ASSERT_TRUE(original);
  struct Case {
    std::vector<Instrument> wanted;
    std::vector<Instrument> presets;  // kept, in file order
    std::vector<std::string> instruments, samples;
  };
  const Case cases[] = {
      {{{0, 1}}, {{0, 1}}, {"Lead"}, {"Lead A", "Lead B"}},
      // Two presets of one instrument keep it once.
      {{{8, 1}, {0, 1}}, {{0, 1}, {8, 1}}, {"Lead"}, {"Lead A", "Lead B"}},
      // A stereo pair, each half linked to the other.
      {{{0, 0}}, {{0, 0}}, {"Piano"}, {"Piano L", "Piano R"}},
      {{{128, 0}, {0, 7}}, {{0, 7}, {128, 0}}, {"Spare", "Kit"}, {"Spare", "Kick"}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto subset = Subset(file, c.wanted, &error);
    ASSERT_TRUE(subset) << error;
    const auto cut = ReadSoundfont(subset->file, &error);
    ASSERT_TRUE(cut) << error;
    EXPECT_EQ(PresetIds(*cut), c.presets);
    std::vector<std::string> instruments, samples;
    for (size_t i = 0; i + 1 < cut->instruments.size(); ++i) {
      instruments.push_back(Name(cut->instruments[i].name));
    }
    for (size_t i = 0; i + 1 < cut->samples.size(); ++i)
      samples.push_back(Name(cut->samples[i].name));
    EXPECT_EQ(instruments, c.instruments);
    EXPECT_EQ(samples, c.samples);
    EXPECT_EQ(subset->instruments, c.instruments.size());
    EXPECT_EQ(subset->samples, c.samples.size());
    // Each kept preset is the original one down to its sample points, and the sample data holds
    // those samples alone, each with the 46 points after it.
    for (size_t p = 0; p < c.presets.size(); ++p) {
      EXPECT_TRUE(Resolve(*cut, p) == Resolve(*original, Find(*original, c.presets[p])))
          << c.presets[p].bank << ":" << c.presets[p].program;
    }
    size_t points = 0;
    for (size_t i = 0; i + 1 < cut->samples.size(); ++i) {
      EXPECT_EQ(cut->samples[i].start, points);
      points = cut->samples[i].end + 46;
    }
    EXPECT_EQ(cut->smpl.size(), 2 * points);
    EXPECT_EQ(cut->sm24.size(), points + points % 2);
    // The terminal records close every table.
    EXPECT_EQ(Name(cut->presets.back().name), "EOP");
    EXPECT_EQ(Name(cut->instruments.back().name), "EOI");
    EXPECT_EQ(Name(cut->samples.back().name), "EOS");
    EXPECT_EQ(cut->presetBags.back().firstGen, cut->presetGens.size() - 1);
    EXPECT_EQ(cut->instrumentBags.back().firstGen, cut->instrumentGens.size() - 1);
    // The original's name and copyright stay; the comment says what was cut.
    EXPECT_EQ(InfoText(*cut, "INAM"), "Small Test Font");
    EXPECT_EQ(InfoText(*cut, "ICOP"), "The Velmora developers");
    EXPECT_EQ(InfoText(*cut, "ICMT"), "Made for the tests.\nCut out by velmora-audio: the " +
                                          std::to_string(c.presets.size()) +
                                          " of 5 presets of this soundfont that the game's music "
                                          "plays, as they were.");
    EXPECT_EQ(InfoText(*cut, "ISFT"), "by hand:velmora-audio");
    EXPECT_EQ(cut->info.front().bytes, original->info.front().bytes);  // ifil, first
  }
}

// Given the notes the tunes strike, a zone no struck note falls in goes, with what only it
// names; global zones stay. ("Lead" splits its keys at 64 between Lead A and Lead B; "Kit" plays
// Kick on key 36 alone; the piano's two zones hold every key.)
TEST(Soundfont, KeepsOnlyTheZonesTheNotesStruckFallIn) {
  const SmallFont small;
  const std::vector<uint8_t> file = small.File();
  using Notes = std::set<platform::PlayedNote>;
  struct Case {
    NotesPlayed played;
    std::vector<std::string> instruments, samples;
  };
  const Case cases[] = {
      {{{{0, 1}, Notes{{70, 100}}}}, {"Lead"}, {"Lead B"}},
      {{{{0, 1}, Notes{{10, 1}, {64, 127}}}}, {"Lead"}, {"Lead A", "Lead B"}},
      {{{{128, 0}, Notes{{36, 90}, {38, 90}}}}, {"Kit"}, {"Kick"}},
      // Selected but never struck: its zones go, its instrument with them.
      {{{{0, 1}, Notes{}}, {{0, 0}, Notes{{60, 90}}}}, {"Piano"}, {"Piano L", "Piano R"}},
      // A program the font lacks is played by its stand-in, which keeps that program's notes.
      {{{{0, 5}, Notes{{60, 90}}}, {{128, 0}, Notes{{38, 90}}}}, {"Piano", "Kit"},
       {"Piano L", "Piano R"}},
  };
  for (const Case& c : cases) {
    std::vector<Instrument> wanted;
    for (const auto& [inst, notes] : c.played) wanted.push_back(inst);
    std::string error;
    const auto subset = Subset(file, wanted, &error, &c.played);
    ASSERT_TRUE(subset) << error;
    const auto cut = ReadSoundfont(subset->file, &error);
    ASSERT_TRUE(cut) << error;
    std::vector<std::string> instruments, samples;
    for (size_t i = 0; i + 1 < cut->instruments.size(); ++i) {
      instruments.push_back(Name(cut->instruments[i].name));
    }
    for (size_t i = 0; i + 1 < cut->samples.size(); ++i) {
      samples.push_back(Name(cut->samples[i].name));
    }
    EXPECT_EQ(instruments, c.instruments);
    EXPECT_EQ(samples, c.samples);
    // Lead's global zones, the preset's and the instrument's, stay with their modulators.
    if (c.instruments == std::vector<std::string>{"Lead"}) {
      const auto lead = Resolve(*cut, Find(*cut, {0, 1}));
      ASSERT_EQ(lead.zones.size(), 2u);
      EXPECT_TRUE(lead.zones[0] == Resolve(*ReadSoundfont(file, nullptr), 1).zones[0]);
      ASSERT_EQ(lead.zones[1].instruments.size(), 1u);
      EXPECT_EQ(lead.zones[1].instruments[0].zones.size(), 1 + c.samples.size());
      EXPECT_EQ(lead.zones[1].instruments[0].zones[0].mods.size(), 1u);
    }
  }
}

// For an instrument the font lacks, what FluidSynth plays instead and what the game's
// synthesiser keeps instead.
TEST(Soundfont, KeepsWhatAMissingInstrumentFallsBackTo) {
  const SmallFont small;
  struct Case {
    std::vector<Instrument> wanted, kept;
  };
  const Case cases[] = {
      {{{5, 1}}, {{0, 0}, {0, 1}}},  // bank 5: bank 0's program 1, and bank 0's program 0
      {{{0, 9}}, {{0, 0}}},          // no program 9 in bank 0 either: program 0
      {{{8, 9}}, {{0, 0}}},
      {{{128, 25}}, {{128, 0}}},  // a drum kit the font lacks: the standard kit
      {{{128, 0}, {8, 1}}, {{8, 1}, {128, 0}}},
      {{{0, 1}, {0, 1}, {0, 0}}, {{0, 0}, {0, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PresetsToKeep(small.font, c.wanted), c.kept);

  tools::Soundfont noPiano = small.font;
  noPiano.presets[2].program = 2;  // "Piano" becomes (0, 2): no preset is (0, 0)
  EXPECT_EQ(PresetsToKeep(noPiano, std::vector<Instrument>{{3, 5}}), std::vector<Instrument>{});
  std::string error;
  EXPECT_FALSE(Subset(WriteSoundfont(noPiano), std::vector<Instrument>{{3, 5}}, &error));
  EXPECT_NE(error.find("none of the instruments"), std::string::npos) << error;
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
size_t Tag(const std::vector<uint8_t>& file, const char* tag) {
  const auto it = std::search(file.begin(), file.end(), tag, tag + 4);
  return static_cast<size_t>(it - file.begin());
}

TEST(Soundfont, RefusesABrokenFileWithAReason) {
  const std::vector<Instrument> all = {{0, 0}, {0, 1}, {0, 7}, {8, 1}, {128, 0}};
  struct Case {
    const char* what;
    std::function<void(Soundfont&)> records;           // a change to the records, or
    std::function<void(std::vector<uint8_t>&)> bytes;  // to the file
    const char* reason;
  };
  const Case cases[] = {
      {"not RIFF", nullptr, [](auto& f) { f[0] = 'X'; }, "not a SoundFont 2"},
      {"not sfbk", nullptr, [](auto& f) { f[11] = 'X'; }, "not a SoundFont 2"},
      {"RIFF longer than the file", nullptr, [](auto& f) { Put32(f, 4, f.size()); }, "shorter"},
      {"a table past its list", nullptr, [](auto& f) { Put32(f, Tag(f, "shdr") + 4, 1000000); },
       "runs past"},
      {"no pdta", nullptr, [](auto& f) { f[Tag(f, "pdta")] = 'X'; }, "no pdta"},
      {"no ifil", nullptr, [](auto& f) { f[Tag(f, "ifil")] = 'X'; }, "no version"},
      {"no pgen", nullptr, [](auto& f) { f[Tag(f, "pgen")] = 'X'; }, "no pgen"},
      {"odd sample data", [](Soundfont& s) { s.smpl = s.smpl.first(s.smpl.size() - 1); }, nullptr,
       "16-bit points"},
      {"no terminal sample", [](Soundfont& s) { s.samples.clear(); }, nullptr, "terminal"},
      {"preset zones backwards", [](Soundfont& s) { s.presets[1].firstBag = 5; }, nullptr,
       "preset zone indices fall"},
      {"preset zones past the bags", [](Soundfont& s) { s.presets.back().firstBag = 99; }, nullptr,
       "preset zone index past"},
      {"generators past their table", [](Soundfont& s) { s.instrumentBags.back().firstGen = 99; },
       nullptr, "instrument generator or modulator index past"},
      {"modulators backwards", [](Soundfont& s) { s.presetBags[1].firstMod = 9; }, nullptr,
       "preset generator or modulator indices fall"},
      {"an instrument past the table",
       [](Soundfont& s) { s.presetGens[2].amount = 4; },  // "Lead"'s instrument: the terminal
       nullptr, "names an instrument"},
      {"a sample past the table", [](Soundfont& s) { s.instrumentGens[0].amount = 6; }, nullptr,
       "names a sample"},
      {"a sample past the data", [](Soundfont& s) { s.samples[4].end = 1000000; }, nullptr,
       "outside the sample data"},
      {"a sample ending before it starts",
       [](Soundfont& s) { s.samples[1].end = s.samples[1].start - 1; }, nullptr,
       "outside the sample data"},
      {"a ROM sample", [](Soundfont& s) { s.samples[5].type |= 0x8000; }, nullptr, "ROM"},
      {"a compressed sample", [](Soundfont& s) { s.samples[0].type |= 0x10; }, nullptr,
       "compressed"},
      {"a stereo link past the table", [](Soundfont& s) { s.samples[3].link = 6; }, nullptr,
       "links to a sample"},
      {"a loop too far before its sample's new place",
       [](Soundfont& s) {
         s.presets[0].program = 99;  // "Spare", before the others, is not kept
         s.samples[1].loopStart = 0;
       },
       nullptr, "loop"},
  };
  for (const Case& c : cases) {
    SmallFont small;
    if (c.records) c.records(small.font);
    std::vector<uint8_t> file = small.File();
    if (c.bytes) c.bytes(file);
    std::string error;
    EXPECT_FALSE(Subset(file, all, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// The low bytes of 24-bit samples are kept as FluidSynth plays them: only from version 2.04, and
// only when they are one byte a sample point.
TEST(Soundfont, Keeps24BitDataWhereFluidSynthPlaysIt) {
  const std::vector<Instrument> lead = {{0, 1}};
  struct Case {
    const char* what;
    std::function<void(SmallFont&)> change;
    bool kept;
  };
  const Case cases[] = {
      {"version 2.04", [](SmallFont&) {}, true},
      {"version 2.01",
       [](SmallFont& s) {
         s.font.info[0].bytes = {2, 0, 1, 0};
       },
       false},
      {"a byte short", [](SmallFont& s) { s.font.sm24 = s.font.sm24.first(s.sm24.size() - 2); },
       false},
  };
  for (const Case& c : cases) {
    SmallFont small;
    c.change(small);
    std::string error;
    const auto subset = Subset(small.File(), lead, &error);
    ASSERT_TRUE(subset) << c.what << ": " << error;
    const auto cut = ReadSoundfont(subset->file, &error);
    ASSERT_TRUE(cut) << c.what << ": " << error;
    EXPECT_EQ(!cut->sm24.empty(), c.kept) << c.what;
  }
}

// Every length short of the whole file is refused (and read within its bytes: the sanitizer
// builds run this too).
TEST(Soundfont, RefusesEveryCutOfAFile) {
  const std::vector<uint8_t> file = SmallFont().File();
  const std::vector<Instrument> all = {{0, 0}, {0, 1}, {0, 7}, {8, 1}, {128, 0}};
  ASSERT_TRUE(Subset(file, all, nullptr));
  for (size_t size = 0; size < file.size(); ++size) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(size));
    std::string error;
    EXPECT_FALSE(Subset(cut, all, &error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

}  // namespace
}  // namespace velmora::tools
