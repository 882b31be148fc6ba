// The soundfont the build cut out of FluidR3 GM (data/music.sf2 in the build folder, the tests'
// working folder) against FluidR3 itself: every note the tunes strike sounds from the same zones
// down to their sample points, and each tune, played through the game's own sequencer and
// synthesiser, the same sound to the last sample. Skipped where FluidR3 is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/audio_render.h"
#include "audio/soundfont.h"
#include "platform/backend/audio_synth.h"
#include "platform/gm_instruments.h"
#include "platform/smf_reader.h"
#include "tools/support/soundfont_fixture.h"

namespace velmora::tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCut = "data/music.sf2";
constexpr const char* kTunes[] = {"data/menubgm.mid", "data/playbgm.mid", "data/rankinbgm.mid"};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

platform::MidiSong Tune(const char* path) {
  std::string error;
  auto song = platform::ParseSmf(ReadAll(path), &error);
  EXPECT_TRUE(song) << path << ": " << error;
  return song.value_or(platform::MidiSong{});
}

class SoundfontRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& font : platform::FindGeneralMidiSoundfonts()) {
      if (fs::path(font).filename() == "FluidR3_GM.sf2") {
        fluid_ = font;
        break;
      }
    }
    if (fluid_.empty()) GTEST_SKIP() << "FluidR3 GM is not installed";
    ASSERT_TRUE(fs::is_regular_file(kCut)) << "the build makes " << kCut << " where FluidR3 is";
  }
  std::string fluid_;
};

// The zones a note sounds from in a preset: those whose key and velocity ranges hold it, each
// with the zones of its instrument that hold it, and the global zones of both.
bool Holds(const std::vector<Sf2Gen>& gens, platform::PlayedNote n) {
  for (const Sf2Gen& g : gens) {
    const int low = g.amount & 0xFF, high = g.amount >> 8;
    if (g.oper == 43 && (n.key < low || n.key > high)) return false;
    if (g.oper == 44 && (n.velocity < low || n.velocity > high)) return false;
  }
  return true;
}

std::vector<testing::ResolvedZone> Struck(const testing::ResolvedPreset& preset,
                                          platform::PlayedNote n) {
  std::vector<testing::ResolvedZone> struck;
  for (testing::ResolvedZone zone : preset.zones) {
    if (!zone.instruments.empty() && !Holds(zone.gens, n)) continue;
    for (testing::ResolvedInstrument& inst : zone.instruments) {
      std::erase_if(inst.zones, [&](const testing::ResolvedZone& z) {
        return !z.samples.empty() && !Holds(z.gens, n);
      });
    }
    struck.push_back(std::move(zone));
  }
  return struck;
}

TEST_F(SoundfontRoundTrip, EveryNoteOfTheTunesSoundsFromWhatFluidR3SoundsItFrom) {
  const std::vector<uint8_t> fluidFile = ReadAll(fluid_), cutFile = ReadAll(kCut);
  std::string error;
  const auto fluid = ReadSoundfont(fluidFile, &error);
  ASSERT_TRUE(fluid) << error;
  const auto cut = ReadSoundfont(cutFile, &error);
  ASSERT_TRUE(cut) << error;
  std::vector<platform::Instrument> wanted;
  NotesPlayed played;
  for (const char* path : kTunes) {
    for (const auto& [inst, notes] : platform::NotesOf(Tune(path))) {
      wanted.push_back(inst);
      played[inst].insert(notes.begin(), notes.end());
    }
  }
  std::vector<platform::Instrument> held = testing::PresetIds(*cut);
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, PresetsToKeep(*fluid, wanted));
  EXPECT_LT(cutFile.size(), fluidFile.size() / 8);
  const std::vector<platform::Instrument> fluidIds = testing::PresetIds(*fluid);
  const std::vector<platform::Instrument> cutIds = testing::PresetIds(*cut);
  size_t notes = 0;
  for (const auto& [inst, struck] : played) {
    const auto inFluid = std::find(fluidIds.begin(), fluidIds.end(), inst);
    const auto inCut = std::find(cutIds.begin(), cutIds.end(), inst);
    if (inFluid == fluidIds.end()) continue;  // a stand-in plays it: the renders compare that
    ASSERT_NE(inCut, cutIds.end()) << inst.bank << ":" << inst.program;
    const auto fromFluid = testing::Resolve(*fluid, size_t(inFluid - fluidIds.begin()));
    const auto fromCut = testing::Resolve(*cut, size_t(inCut - cutIds.begin()));
    EXPECT_EQ(fromCut.header, fromFluid.header);
    for (const platform::PlayedNote& n : struck) {
      ++notes;
      EXPECT_TRUE(Struck(fromCut, n) == Struck(fromFluid, n))
          << inst.bank << ":" << inst.program << " key " << n.key << " velocity " << n.velocity;
    }
  }
  EXPECT_GT(notes, 20u);
}

TEST_F(SoundfontRoundTrip, EveryTuneSoundsTheSameToTheLastSample) {
  for (const char* path : kTunes) {
    SCOPED_TRACE(path);
    const platform::MidiSong song = Tune(path);
    // The whole tune and its first bar again, as the game loops it from the start.
    const double seconds = (song.length + 4 * 768) / 768.0 * platform::TempoAt(song, 0) / 1e6;
    const platform::SegmentLoop loop{0, 0, song.length};
    std::string fromFluid, fromCut;
    const auto fluid = RenderSong(song, loop, seconds, &fromFluid, {fluid_});
    const auto cut = RenderSong(song, loop, seconds, &fromCut, {kCut});
    EXPECT_EQ(fromFluid, fluid_);
    EXPECT_EQ(fromCut, kCut);
    ASSERT_EQ(fluid.size(), cut.size());
    EXPECT_GT(std::count_if(fluid.begin(), fluid.end(), [](int16_t s) { return s > 3000; }), 1000)
        << "the tune is heard";
    const auto differ = std::mismatch(fluid.begin(), fluid.end(), cut.begin());
    EXPECT_TRUE(differ.first == fluid.end())
        << "first differs at frame " << (differ.first - fluid.begin()) / 2;
  }
}

}  // namespace
}  // namespace velmora::tools
