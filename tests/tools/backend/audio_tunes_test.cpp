/*
 * Checks the finished game tunes and the score helpers behind notes and chords. The tune tests
 * take MIDI bytes, turn them into an event list with Parse and sort the events into time windows
 * measured in kBar and kQuarter. The score tests give short texts to Phrase and chord names to
 * Voicing, and compare what comes back with MIDI key numbers listed in the tests.
 */
#include "audio/audio_tunes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "audio/audio_score.h"
#include "platform/smf_reader.h"

namespace velmora::tools {
namespace {

using platform::MidiEvent;
using platform::MidiSong;

// Bytes that cannot be read are recorded as a failure with the reader's message, and the caller
// carries on with an empty song instead of dereferencing nothing.
MidiSong Parse(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto song = platform::ParseSmf(bytes, &error);
  EXPECT_TRUE(song) << error;
  return song.value_or(MidiSong{});
}

// MIDI lets a note-on with velocity 0 stand for a release, so the velocity has to be tested along
// with the message.
bool NoteOn(const MidiEvent& e) { return e.Message() == 0x90 && e.data2 > 0; }

TEST(AudioTunesTest, ThreeTunesLoopOnBarLinesWhereTheGameLoopsThem) {
  const std::vector<Tune> tunes = GameTunes();
  // This must stop the test, because the loop below indexes the three expected entries by tune
  // number.
  ASSERT_EQ(tunes.size(), 3u);
  const std::array<std::pair<const char*, int64_t>, 3> expected = {
      {{"menubgm.mid", 6144}, {"playbgm.mid", 3072}, {"rankinbgm.mid", 3072}}};
  for (size_t i = 0; i < tunes.size(); ++i) {
    SCOPED_TRACE(tunes[i].fileName);
    EXPECT_EQ(tunes[i].fileName, expected[i].first);
    EXPECT_EQ(tunes[i].loopStart, expected[i].second);
    const MidiSong song = Parse(tunes[i].bytes);
    EXPECT_EQ(song.length % kBar, 0);
    EXPECT_GE(song.length - tunes[i].loopStart, 8 * kBar) << "a loop of at least eight bars";
  }
}

// Every bar of the loop has a melody, a harmony part, a bass and drums; nothing is still
// sounding when the tune jumps back, so the loop is seamless.
TEST(AudioTunesTest, EveryLoopedBarHasMelodyHarmonyBassAndDrumsAndNothingHangsOver) {
  for (const Tune& tune : GameTunes()) {
    SCOPED_TRACE(tune.fileName);
    const MidiSong song = Parse(tune.bytes);
    // Counts per channel and key rather than flags, so a key struck twice needs two releases to
    // get back to zero.
    std::array<std::array<int, 128>, 16> held{};
    std::set<int> programs;
    // Bars before loopStart are not checked. Windows are half-open, so a note struck exactly on a
    // bar line belongs to the bar that begins there, and a note held over from the bar before does
    // not count.
    for (int64_t bar = tune.loopStart; bar < song.length; bar += kBar) {
      std::set<int> channels;
      for (const MidiEvent& e : song.events) {
        if (e.time >= bar && e.time < bar + kBar && NoteOn(e)) channels.insert(e.Channel());
      }
      EXPECT_TRUE(channels.count(0)) << "melody in bar at " << bar;
      EXPECT_TRUE(channels.count(1) || channels.count(4)) << "harmony in bar at " << bar;
      EXPECT_TRUE(channels.count(2)) << "bass in bar at " << bar;
      // Channels are numbered from 0 here, so 9 is the General MIDI percussion channel.
      EXPECT_TRUE(channels.count(9)) << "drums in bar at " << bar;
    }
    for (const MidiEvent& e : song.events) {
      if (e.Message() == 0xC0) programs.insert(e.data1);
      if (!e.IsNote()) continue;
      // A note event that NoteOn turns down, velocity 0 included, is taken as a release.
      NoteOn(e) ? ++held[e.Channel()][e.data1] : --held[e.Channel()][e.data1];
      // A release exactly at the end of the song is still in time.
      EXPECT_LE(e.time, song.length);
    }
    for (const auto& channel : held) {
      for (int count : channel) EXPECT_EQ(count, 0);
    }
    EXPECT_GE(programs.size(), 4u) << "General MIDI instruments of their own";
  }
}

// The game starts each tune at its second quarter: that quarter already sounds, while the
// skipped first one carries no melody.
TEST(AudioTunesTest, SkippedFirstQuarterHoldsNoMelodyAndTheTuneStartsAtOnce) {
  for (const Tune& tune : GameTunes()) {
    SCOPED_TRACE(tune.fileName);
    const MidiSong song = Parse(tune.bytes);
    bool early = false, start = false;
    for (const MidiEvent& e : song.events) {
      if (!NoteOn(e)) continue;
      if (e.time < kQuarter && e.Channel() == 0) early = true;
      // A new note must be struck within the second quarter, on whichever channel; one held from
      // the first quarter is not enough.
      if (e.time >= kQuarter && e.time < 2 * kQuarter) start = true;
    }
    EXPECT_FALSE(early);
    EXPECT_TRUE(start);
  }
}

TEST(AudioTunesTest, PlayTuneIsTheFastestAndOutputIsDeterministic) {
  const auto tempo = [](const std::vector<uint8_t>& bytes) {
    // Tempo is sampled one bar in and a smaller value means faster, as MIDI files store the
    // microseconds per quarter note.
    return platform::TempoAt(Parse(bytes), kBar);
  };
  EXPECT_LT(tempo(PlayTune()), tempo(MenuTune()));
  EXPECT_LT(tempo(PlayTune()), tempo(RankInTune()));
  EXPECT_EQ(MenuTune(), MenuTune());
  EXPECT_EQ(PlayTune(), PlayTune());
  EXPECT_EQ(RankInTune(), RankInTune());
}

TEST(AudioScoreTest, PhraseReadsNotesAndRestsAndRefusesWhatItCannotRead) {
  struct Case {
    const char* text;
    int64_t length;
    std::vector<int> keys;
  };
  // A quarter is 768 ticks and a dot adds half the length: A4h. is 1536 + 768 = 2304. C4 is key
  // 60, and G9 is 127, the highest MIDI key. A length of -1 marks a text that must be refused.
  const Case cases[] = {
      {"C4q D#4e Bb3s", 768 + 384 + 192, {60, 63, 58}},
      {"rq A4h.", 768 + 2304, {69}},
      {"G9w", 3072, {127}},
      {"r q", -1, {}},    // a rest needs its length in the same token
      {"H4q", -1, {}},    // no such note
      {"C4x", -1, {}},    // no such length
      {"C4q..", -1, {}},  // one dot at most
  };
  for (const Case& c : cases) {
    tools::SmfTrack track;
    EXPECT_EQ(Phrase(track, 0, 0, c.text, 90), c.length) << c.text;
    if (c.length < 0) continue;
    track.EndAt(c.length);
    const MidiSong song = Parse(tools::WriteSmf(768, {track}));
    std::vector<int> keys;
    for (const MidiEvent& e : song.events) {
      if (NoteOn(e)) keys.push_back(e.data1);
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST(AudioScoreTest, ChordsAreVoicedUpwardsFromTheLowestKey) {
  EXPECT_EQ(Voicing(ChordNamed("Am"), 57), (std::vector<int>{57, 60, 64}));
  // G7 holds G, B, D and F. The lowest of these at or above key 60 is D at 62, followed by F 65, G
  // 67 and B 71, so the root need not be at the bottom.
  EXPECT_EQ(Voicing(ChordNamed("G7"), 60), (std::vector<int>{62, 65, 67, 71}));
  EXPECT_EQ(Voicing(ChordNamed("F#"), 60), (std::vector<int>{61, 66, 70}));
  EXPECT_EQ(Progression("C Dm E7").size(), 3u);
}

}  // namespace
}  // namespace velmora::tools
