/*
 * Builds small MIDI files, byte by byte or through tools::SmfTrack, and checks what ParseSmf makes
 * of them: events in order of time and a length, or a refusal with a reason. The byte helpers
 * nest: events go into a Track, which is a Chunk, and File puts the chunks behind a Header. Times
 * are expected at 768 to the quarter note whatever the file's division, so one tick at 96 a
 * quarter counts as 8.
 */
#include "platform/smf_reader.h"

#include <gtest/gtest.h>

#include "audio/smf_writer.h"

namespace velmora::platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives 14 bytes: the id, a body length of 6, then three 16-bit numbers with the high byte first.
// Values are not checked, so tests can ask for a bad format or division.
Bytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          static_cast<uint8_t>(format >> 8),
          static_cast<uint8_t>(format),
          static_cast<uint8_t>(tracks >> 8),
          static_cast<uint8_t>(tracks),
          static_cast<uint8_t>(division >> 8),
          static_cast<uint8_t>(division)};
}

// The id must have at least four characters. The length goes out high byte first and matches the
// body: 300 bytes give 0, 0, 1, 44.
Bytes Chunk(const char* id, const Bytes& body) {
  Bytes out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
  const auto n = static_cast<uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
  for (uint8_t b : body) out.push_back(b);
  return out;
}

Bytes File(const Bytes& header, const std::vector<Bytes>& chunks) {
  Bytes out = header;
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

// A delta of zero and the end-of-track meta event, so a track closed with it ends at the time of
// its last event.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// Closes the events with kEnd. Tests of a track that breaks off call Chunk instead.
Bytes Track(Bytes events) {
  events.insert(events.end(), kEnd.begin(), kEnd.end());
  return Chunk("MTrk", events);
}

TEST(SmfReaderTest, RunningStatusTicksAndLength) {
  // 96 ticks a quarter: note on, then two more on running status, a quarter apart.
  const Bytes file =
      File(Header(0, 1, 96),
           {Track({0x00, 0x90, 60, 100, 0x60, 62, 100, 0x60, 60, 0, 0x81, 0x40, 0xC2, 7})});
  std::string error;
  const auto song = ParseSmf(file, &error);
  ASSERT_TRUE(song) << error;
  // The end-of-track mark is not counted as an event.
  ASSERT_EQ(song->events.size(), 4u);
  EXPECT_EQ(song->events[1].time, 768);
  EXPECT_EQ(song->events[1].data1, 62);
  EXPECT_EQ(song->events[2].time, 1536);
  EXPECT_EQ(song->events[2].data2, 0);
  EXPECT_EQ(song->events[3].time, 1536 + 8 * 192);  // 0x81 0x40 = 192 ticks = two quarters
  EXPECT_EQ(song->events[3].status, 0xC2);
  EXPECT_EQ(song->events[3].data1, 7);
  EXPECT_EQ(song->length, song->events[3].time);
}

TEST(SmfReaderTest, FormatOneMergesTracksAndSkipsUnknownChunks) {
  tools::SmfTrack tempo;
  tempo.Tempo(0, 400000);
  tempo.Tempo(480, 300000);
  tempo.EndAt(480 * 8);
  tools::SmfTrack notes;
  notes.Note(240, 3, 40, 80, 240);
  notes.EndAt(480 * 2);
  Bytes file = tools::WriteSmf(480, {tempo, notes});
  const Bytes junk = Chunk("XYZW", {1, 2, 3});
  // The header takes the first 14 bytes, so the junk lands between it and the first track. The
  // track count in the header still says two.
  file.insert(file.begin() + 14, junk.begin(), junk.end());
  const auto song = ParseSmf(file);
  ASSERT_TRUE(song);
  // The longer track sets the length: 480 * 8 ticks at 480 a quarter are eight quarters, though
  // the notes end after two.
  EXPECT_EQ(song->length, 768 * 8);
  ASSERT_EQ(song->events.size(), 4u);
  // Tick 240 of 480 is half a quarter, 384. The first tempo is event 0, so the note on from the
  // other track comes second.
  EXPECT_EQ(song->events[1].time, 384);
  EXPECT_EQ(song->events[1].Channel(), 3);
  EXPECT_EQ(TempoAt(*song, 0), 400000u);
  // A tempo holds from its own time on: tick 480 becomes 768, and 767 still has the old one.
  EXPECT_EQ(TempoAt(*song, 767), 400000u);
  EXPECT_EQ(TempoAt(*song, 768), 300000u);
}

// The high byte holds the frame rate as a negative number: -25 is 0xE7, which with 40 gives
// 0xE728. The delta 0x83 0x74 is 3 * 128 + 116 = 500 ticks.
TEST(SmfReaderTest, TimeCodeDivisionPlaysInRealTime) {
  // 25 frames a second, 40 ticks a frame: 1000 ticks a second, so 500 ticks are a quarter at 120.
  const uint16_t division = static_cast<uint16_t>((static_cast<uint8_t>(-25) << 8) | 40);
  const auto song = ParseSmf(File(Header(0, 1, division), {Track({0x83, 0x74, 0x90, 60, 1})}));
  ASSERT_TRUE(song);
  EXPECT_EQ(song->events[0].time, 768);  // 500 ticks
}

TEST(SmfReaderTest, MalformedFilesAreRefused) {
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each file should have one fault only. The sysex and the cut-short event use Chunk because the
  // four bytes of kEnd would fill the gap: the sysex asks for 5 bytes and has 1, and the note
  // would take the 0x00 as its velocity. In the last case each delta is 268435455 ticks, at one
  // tick a quarter.
  const Case cases[] = {
      {"empty", {}},
      {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"short header",
       [] {
         // Ten bytes reach just past the format, so the track count and the division are gone.
         Bytes h = Header(0, 1, 96);
         h.resize(10);
         return h;
       }()},
      {"format 2", File(Header(2, 1, 96), {Track({})})},
      {"zero division", File(Header(0, 1, 0), {Track({})})},
      {"no tracks", Header(0, 0, 96)},
      {"chunk past the end", File(Header(0, 1, 96), {Bytes{'M', 'T', 'r', 'k', 0, 0, 1, 0, 0}})},
      {"five-byte delta",
       File(Header(0, 1, 96), {Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})})},
      {"data without status", File(Header(0, 1, 96), {Track({0x00, 60, 100})})},
      {"data byte out of range", File(Header(0, 1, 96), {Track({0x00, 0x90, 60, 0x80})})},
      {"tempo of two bytes", File(Header(0, 1, 96), {Track({0x00, 0xFF, 0x51, 2, 1, 2})})},
      {"zero tempo", File(Header(0, 1, 96), {Track({0x00, 0xFF, 0x51, 3, 0, 0, 0})})},
      {"meta past the track", File(Header(0, 1, 96), {Chunk("MTrk", {0x00, 0xFF, 0x01, 9, 'a'})})},
      {"sysex past the track", File(Header(0, 1, 96), {Chunk("MTrk", {0x00, 0xF0, 5, 1})})},
      {"real-time byte", File(Header(0, 1, 96), {Track({0x00, 0xF8})})},
      {"event cut short", File(Header(0, 1, 96), {Chunk("MTrk", {0x00, 0x90, 60})})},
      {"far too long", File(Header(0, 1, 1), {Track({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1, 0xFF,
                                                     0xFF, 0xFF, 0x7F, 0x80, 60, 0})})},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseSmf(c.file, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(SmfReaderTest, WriterAndReaderAgree) {
  tools::SmfTrack track;
  track.TrackName(0, "bass");
  track.Program(0, 2, 33);
  track.Control(0, 2, 7, 100);
  track.PitchBend(10, 2, 9000);
  track.Note(0, 2, 36, 110, 768);
  track.Note(768, 2, 36, 110, 768);  // the off of the first note comes before this on
  track.EndAt(3072);
  // At 768 ticks a quarter, file ticks and song times are the same number, so the expected times
  // are those given to the writer.
  const auto song = ParseSmf(tools::WriteSmf(768, {track}));
  ASSERT_TRUE(song);
  EXPECT_EQ(song->length, 3072);
  std::vector<std::pair<int64_t, uint8_t>> got;
  for (const MidiEvent& e : song->events) got.emplace_back(e.time, e.status);
  // The track name gives no event. At 768 the off (0x82) must come before the on (0x92), or the
  // repeated key would be silenced as it starts.
  const std::vector<std::pair<int64_t, uint8_t>> expected = {
      {0, 0xC2}, {0, 0xB2}, {0, 0x92}, {10, 0xE2}, {768, 0x82}, {768, 0x92}, {1536, 0x82}};
  EXPECT_EQ(got, expected);
  // Event 3 is the pitch bend, whose 14 bits come low seven first: 9000 is 70 * 128 + 40, so data1
  // is 40 and data2 is 70.
  EXPECT_EQ(song->events[3].data1 | (song->events[3].data2 << 7), 9000);
}

}  // namespace
}  // namespace velmora::platform
