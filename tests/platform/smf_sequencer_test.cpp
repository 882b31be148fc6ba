#include "platform/smf_sequencer.h"

#include <gtest/gtest.h>

#include <memory>

#include "audio/smf_writer.h"

namespace velmora::platform {
namespace {

constexpr uint32_t kRate = 44100;
constexpr int64_t kQuarterFrames = 22050;  // one quarter note at 120 a minute

// Writes down the frame at which every event arrives.
class Recorder final : public MidiOutput {
 public:
  struct Arrival {
    int64_t frame;
    MidiEvent event;
  };
  void Advance(uint32_t frames) override { frame += frames; }
  void Send(const MidiEvent& event) override { arrivals.push_back({frame, event}); }

  std::vector<std::pair<int64_t, int>> NoteOns() const {
    std::vector<std::pair<int64_t, int>> out;
    for (const Arrival& a : arrivals) {
      if (a.event.Message() == 0x90 && a.event.data2 > 0) out.emplace_back(a.frame, a.event.data1);
    }
    return out;
  }
  int64_t frame = 0;
  std::vector<Arrival> arrivals;
};

std::shared_ptr<const MidiSong> Parse(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto song = ParseSmf(bytes, &error);
  EXPECT_TRUE(song.has_value()) << error;
  return std::make_shared<const MidiSong>(song.value_or(MidiSong{}));
}

// Four quarter notes, keys 60..63, each a quarter long, in a song of one bar at 120 a minute.
std::shared_ptr<const MidiSong> OneBar(uint16_t division = 768) {
  tools::SmfTrack track;
  track.Program(0, 0, 5);
  for (int q = 0; q < 4; ++q) track.Note(q * division, 0, 60 + q, 100, division);
  track.EndAt(4 * division);
  return Parse(tools::WriteSmf(division, {track}));
}

void RenderInBlocks(SmfSequencer& seq, Recorder& out, int64_t frames, uint32_t block) {
  while (frames > 0) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(block, frames));
    seq.Render(n, out);
    frames -= n;
  }
}

TEST(SmfSequencerTest, EventsLandOnTheFramesOfTheTempoMapWhateverTheBlockSize) {
  // Format 1 at 96 ticks a quarter: the tempo track doubles the speed after the first quarter.
  tools::SmfTrack tempo;
  tempo.Tempo(0, 500000);
  tempo.Tempo(96, 250000);
  tools::SmfTrack notes;
  for (int q = 0; q < 4; ++q) notes.Note(q * 96, 1, 60 + q, 90, 96);
  notes.EndAt(4 * 96);
  const auto song = Parse(tools::WriteSmf(96, {tempo, notes}));
  ASSERT_EQ(song->length, 4 * 768);
  const std::vector<std::pair<int64_t, int>> expected = {
      {0, 60}, {22050, 61}, {33075, 62}, {44100, 63}};
  for (uint32_t block : {1u, 64u, 1000u, 4096u, 100000u}) {
    SmfSequencer seq(song, kRate);
    Recorder out;
    seq.Start(out);
    RenderInBlocks(seq, out, 60000, block);
    EXPECT_EQ(out.NoteOns(), expected) << "block " << block;
    EXPECT_TRUE(seq.Finished());
    EXPECT_EQ(out.arrivals.back().frame, 55125) << "the last note off ends the song";
  }
}

TEST(SmfSequencerTest, StartPointSkipsTheFirstQuarterButKeepsTheProgram) {
  SmfSequencer seq(OneBar(), kRate);
  seq.SetLoop({768, 0, 3072});
  Recorder out;
  seq.Start(out);
  ASSERT_FALSE(out.arrivals.empty());
  EXPECT_EQ(out.arrivals.front().event.Message(), 0xC0);
  EXPECT_EQ(out.arrivals.front().event.data1, 5);
  seq.Render(3 * kQuarterFrames, out);
  const std::vector<std::pair<int64_t, int>> expected = {{0, 61}, {22050, 62}, {44100, 63}};
  EXPECT_EQ(out.NoteOns(), expected);
}

TEST(SmfSequencerTest, LoopGoesBackToTheLoopStartForEver) {
  SmfSequencer seq(OneBar(), kRate);
  seq.SetLoop({0, 768, 3072});
  seq.SetRepeats(Repeats::kForever);
  Recorder out;
  seq.Start(out);
  RenderInBlocks(seq, out, 10 * kQuarterFrames, 512);
  const std::vector<std::pair<int64_t, int>> expected = {
      {0, 60},      {22050, 61},  {44100, 62},  {66150, 63},  {88200, 61},
      {110250, 62}, {132300, 63}, {154350, 61}, {176400, 62}, {198450, 63}};
  EXPECT_EQ(out.NoteOns(), expected);
  EXPECT_FALSE(seq.Finished());
}

TEST(SmfSequencerTest, NoteHeldAcrossTheLoopEndIsReleasedAtTheJump) {
  tools::SmfTrack track;
  track.Note(0, 0, 48, 100, 2 * 768);  // runs past the loop end at 768
  track.EndAt(4 * 768);
  SmfSequencer seq(Parse(tools::WriteSmf(768, {track})), kRate);
  seq.SetLoop({0, 0, 768});
  seq.SetRepeats(Repeats::kForever);
  Recorder out;
  seq.Start(out);
  seq.Render(kQuarterFrames + 10, out);
  ASSERT_EQ(out.arrivals.size(), 3u);
  EXPECT_EQ(out.arrivals[1].frame, kQuarterFrames);
  EXPECT_EQ(out.arrivals[1].event.Message(), 0x80);
  EXPECT_EQ(out.arrivals[2].frame, kQuarterFrames);
  EXPECT_EQ(out.arrivals[2].event.Message(), 0x90);
}

// The frame of the last event (the final note off) of a one-bar song played once, with the
// tempo factor changed at the given frames.
int64_t EndFrame(const std::vector<std::pair<int64_t, double>>& changes) {
  SmfSequencer seq(OneBar(), kRate);
  Recorder out;
  seq.Start(out);
  for (const auto& [frame, factor] : changes) {
    seq.Render(static_cast<uint32_t>(frame - out.frame), out);
    seq.SetTempoFactor(factor);
  }
  RenderInBlocks(seq, out, 200000, 441);
  EXPECT_TRUE(seq.Finished());
  return out.arrivals.back().frame;
}

TEST(SmfSequencerTest, TempoFactorTakesEffectFromTheMomentItIsSet) {
  struct Case {
    std::vector<std::pair<int64_t, double>> changes;
    int64_t end;
  };
  const Case cases[] = {
      {{}, 4 * kQuarterFrames},
      // 1.5 after the first quarter: the three quarters left take two thirds of their time.
      {{{kQuarterFrames, 1.5}}, kQuarterFrames + 2 * kQuarterFrames},
      // Back to 1.0 one quarter of frames later (1.5 quarters of music): the rest at its own pace.
      {{{kQuarterFrames, 1.5}, {2 * kQuarterFrames, 1.0}}, 2 * kQuarterFrames + 33075},
      // Not a positive number: ignored.
      {{{kQuarterFrames, 0.0}, {kQuarterFrames, -2.0}}, 4 * kQuarterFrames},
  };
  for (const Case& c : cases) EXPECT_NEAR(EndFrame(c.changes), c.end, 1) << c.changes.size();
}

TEST(SmfSequencerTest, UnusableLoopRangesFallBackToTheWholeSong) {
  struct Case {
    SegmentLoop loop;
    int64_t start, loopStart, loopEnd;
  };
  const Case cases[] = {
      {{768, 6144, 3072}, 768, 0, 3072},  // loop start after the song
      {{768, 2000, 2000}, 768, 0, 3072},  // empty loop
      {{9999, 768, 3072}, 0, 768, 3072},  // start point past the end
      {{-5, -1, 3072}, 0, 0, 3072},       // negative points
      {{0, 768, 99999}, 0, 0, 3072},      // loop end past the end
  };
  for (const Case& c : cases) {
    SmfSequencer seq(OneBar(), kRate);
    seq.SetLoop(c.loop);
    EXPECT_EQ(seq.StartPoint(), c.start);
    EXPECT_EQ(seq.LoopStart(), c.loopStart);
    EXPECT_EQ(seq.LoopEnd(), c.loopEnd);
  }
}

TEST(SmfSequencerTest, EmptySongNeitherSoundsNorSpins) {
  tools::SmfTrack track;
  SmfSequencer seq(Parse(tools::WriteSmf(768, {track})), kRate);
  seq.SetRepeats(Repeats::kForever);
  Recorder out;
  seq.Start(out);
  seq.Render(4096, out);
  EXPECT_TRUE(seq.Finished());
  EXPECT_EQ(out.frame, 4096);
  EXPECT_TRUE(out.arrivals.empty());
}

TEST(SmfSequencerTest, HugeTempoFactorOnATinyLoopStillFillsTheBlock) {
  tools::SmfTrack track;
  track.Tempo(0, 1);  // the fastest tempo a file can ask for
  track.Note(0, 0, 60, 100, 1);
  track.EndAt(2);
  SmfSequencer seq(Parse(tools::WriteSmf(768, {track})), kRate);
  seq.SetRepeats(Repeats::kForever);
  seq.SetTempoFactor(1000.0);
  Recorder out;
  seq.Start(out);
  seq.Render(2048, out);
  EXPECT_EQ(out.frame, 2048);
}

}  // namespace
}  // namespace velmora::platform
