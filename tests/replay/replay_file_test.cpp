/*
 * Builds replay files in memory and checks that the track reader gives back what was written and
 * turns away what is broken. A StreamWriter collects timed records, EncodeReplayFile wraps their
 * bytes in a header and a checksum, and Track::Open reads the result. Damage is done at three
 * depths: bytes changed under an old checksum, bytes changed with the checksum rewritten, and
 * record streams that are already faulty when they are encoded. The refusal tests depend on their
 * starting file being good, since otherwise a refusal would prove nothing.
 */
#include "replay/replay_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "replay/replay_track.h"
#include "replay/support/replay_fixture.h"
#include "rules/board_wire.h"

namespace velmora::replay {
namespace {

// A frame of board b's stream showing player at clock now.
std::vector<uint8_t> Frame(const rules::PlayerState& player, uint32_t now, uint32_t sequence,
                           const rules::BoardView* base = nullptr) {
  std::vector<uint8_t> frame;
  // A null base gives a keyframe. With a base the frame holds only what differs from it, so the
  // reader must already hold that same view when the frame arrives.
  rules::EncodeFrame(base, rules::CaptureView(player, now), sequence, frame);
  return frame;
}

// A small but complete replay: two keys with both boards, deltas, match values, an effect, music
// and a tempo change.
std::string SmallReplay(Header* header = nullptr) {
  rules::MatchState m;
  // The match clock runs 5000 ahead of the record times: a board captured at clock 5300 goes into
  // the record at 300.
  m.matchStartTime = 5000;
  m.versus = 1;
  StreamWriter stream;
  const int32_t markers[2] = {1, 0};
  stream.Sound(0, 2, true);
  stream.Key(0);
  stream.Match(0, InfoOf(m, 0, markers));
  stream.Board(0, 0, Frame(m.players[0], 5000, 1));
  stream.Board(0, 1, Frame(m.players[1], 5000, 1));
  // Captured before the block is placed, because the delta at 300 is encoded against it. Taken
  // afterwards it would equal the new board, and the blue block would be missing from the delta.
  const rules::BoardView before = rules::CaptureView(m.players[0], 5000);
  m.players[0].board.cells[1][0][2] = rules::Blue;
  m.players[0].arriveTime[1][0][2] = 5300;
  stream.Board(300, 0, Frame(m.players[0], 5300, 2, &before));
  stream.Sound(310, 9, false);
  m.players[1].piece.block[0].height = 12;
  m.score = 40;
  stream.Key(2500);
  stream.Match(2500, InfoOf(m, 0, markers));
  // No base is given, so these frames stand alone after the second key. The sequence numbers still
  // run on for each board: 1, 2, 3 for board 0 and 1, 2 for board 1.
  stream.Board(2500, 0, Frame(m.players[0], 7500, 3));
  stream.Board(2500, 1, Frame(m.players[1], 7500, 2));
  stream.Tempo(2600, 1.5f);
  Header h;
  h.gameVersion = "1.0";
  h.mode = Mode::VersusPlayer;
  h.gameLevel = 2;
  h.winner = 1;
  h.length = 3000;
  h.startClock = 5000;
  h.date = 1766000000;
  std::string file;
  EXPECT_TRUE(EncodeReplayFile(h, stream.Bytes(), file));
  if (header) *header = h;
  return file;
}

// Rewrites the checksum after a change, so that a check behind it is reached.
void Reseal(std::string& file) {
  // The checksum covers everything except the last four bytes, which hold it with the low byte
  // first.
  const uint32_t crc = Crc32(std::string_view(file).substr(0, file.size() - 4));
  for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
}

TEST(ReplayFile, TheHeaderAndTheRecordsComeBackAsWritten) {
  Header written;
  const std::string file = SmallReplay(&written);
  Track track;
  ReadError error;
  ASSERT_TRUE(track.Open(file, &error)) << error.what;
  const Header& h = track.header();
  EXPECT_EQ(h.gameVersion, written.gameVersion);
  EXPECT_EQ(h.mode, written.mode);
  EXPECT_EQ(h.gameLevel, written.gameLevel);
  EXPECT_EQ(h.winner, written.winner);
  EXPECT_EQ(h.length, written.length);
  EXPECT_EQ(h.date, written.date);
  rules::MatchState m;
  int32_t markers[2] = {};
  // The block is recorded at 300, so a query at 299 must still miss it and one at exactly 300 must
  // show it.
  track.MatchAt(299, m, nullptr, markers);
  EXPECT_EQ(m.players[0].board.cells[1][0][2], rules::Empty);
  EXPECT_EQ(markers[0], 1);
  track.MatchAt(300, m, nullptr, nullptr);
  EXPECT_EQ(m.players[0].board.cells[1][0][2], rules::Blue);
  // Arrival times come back on the match clock, 5000 + 300, not as time since the start.
  EXPECT_EQ(m.players[0].arriveTime[1][0][2], 5300u);
  // The score of 40 is first written by the match record at 2500, so at 300 the value from time 0
  // still holds.
  EXPECT_EQ(m.score, 0u);
  track.MatchAt(2999, m, nullptr, nullptr);
  EXPECT_EQ(m.players[1].piece.block[0].height, 12);
  EXPECT_EQ(m.score, 40u);
  EXPECT_EQ(m.players[0].board.cells[1][0][2], rules::Blue) << "the keyframe holds it all";
  // The same MatchState is used again for an earlier time, so the later block has to be cleared
  // out of it.
  track.MatchAt(0, m, nullptr, nullptr);
  EXPECT_EQ(m.players[0].board.cells[1][0][2], rules::Empty) << "back to the first key";
  EXPECT_EQ(track.SoundsBetween(0, 2600).size(), 2u);
  EXPECT_EQ(track.MusicAt(0).slot, 2u);
  EXPECT_EQ(track.MusicAt(2599).tempo, 1.0f);
  EXPECT_EQ(track.MusicAt(2600).tempo, 1.5f);
}

TEST(ReplayFile, EveryCutAndEveryFlippedByteIsRefusedWithAReason) {
  const std::string file = SmallReplay();
  // Starts with the empty file and stops one byte short of the whole one.
  for (size_t size = 0; size < file.size(); ++size) {
    Track track;
    ReadError error;
    EXPECT_FALSE(track.Open(file.substr(0, size), &error)) << "cut at " << size;
    EXPECT_FALSE(error.what.empty());
    EXPECT_EQ(error.what.find('\n'), std::string::npos);
  }
  for (size_t at = 0; at < file.size(); ++at) {
    // An XOR with a value other than zero always changes the byte; these flip its lowest bit, its
    // highest bit and all eight.
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string bad = file;
      bad[at] = static_cast<char>(bad[at] ^ flip);
      Track track;
      ReadError error;
      EXPECT_FALSE(track.Open(bad, &error)) << "flip " << int(flip) << " at " << at;
      EXPECT_FALSE(error.what.empty());
    }
  }
}

TEST(ReplayFile, FilesThatPassTheChecksumAreStillCheckedThroughout) {
  const std::string good = SmallReplay();
  // The sizes of the header fields add up to 60, where the compressed stream begins. So payload -
  // 7 is 53, the second byte of the four-byte field at 52.
  const size_t payload = 4 + 2 + 2 + 16 + 8 + 4 + 4 + 4 + 8 + 4 + 4;
  const struct {
    const char* what;
    size_t at;
    uint8_t value;
    const char* reason;
  } cases[] = {
      {"a newer format", 4, 2, "newer"},
      {"format zero", 4, 0, "damaged"},
      {"another header size", 6, 61, "damaged"},
      {"an unknown mode", 24, 9, "damaged"},
      {"game level 5", 25, 5, "damaged"},
      {"winner 2", 29, 2, "damaged"},
      {"a stream size that disagrees", payload - 7, 1, "damaged"},
      {"a broken compressed stream", payload + 6, 0x55, "damaged"},
  };
  for (const auto& c : cases) {
    std::string file = good;
    file[c.at] = static_cast<char>(c.value);
    Reseal(file);
    Track track;
    ReadError error;
    EXPECT_FALSE(track.Open(file, &error)) << c.what;
    // The wording is checked as well, so that a file of a newer format is told apart from a
    // damaged one.
    EXPECT_NE(error.what.find(c.reason), std::string::npos) << c.what << ": " << error.what;
  }
}

TEST(ReplayFile, RecordStreamsThatNoRecorderWritesAreRefused) {
  rules::MatchState m;
  const int32_t markers[2] = {0, 0};
  const MatchInfo info = InfoOf(m, 0, markers);
  std::vector<uint8_t> badKind = Frame(m.players[0], 0, 1);
  badKind[10] = 0x09;  // the first packed cells hold kind 9
  // The base is taken before the red block is placed, and the delta is number 2, so it can follow
  // the frame 1 that start writes.
  const rules::BoardView base = rules::CaptureView(m.players[0], 0);
  m.players[0].board.cells[0][0][0] = rules::Red;
  const std::vector<uint8_t> delta = Frame(m.players[0], 10, 2, &base);
  auto stream = [&](auto build) {
    StreamWriter w;
    build(w);
    return w.Bytes();
  };
  auto start = [&](StreamWriter& w) {
    w.Key(0);
    w.Match(0, info);
    w.Board(0, 0, Frame(rules::PlayerState{}, 0, 1));
  };
  std::string badInfo = stream([&](StreamWriter& w) { w.Key(0); });
  // This record is put together from its parts, the kind, time 0 and the info, so that a byte
  // within the info can be changed. The info comes last, so size - kMatchInfoBytes is its first
  // byte.
  badInfo.push_back(static_cast<char>(RecordKind::Match));
  badInfo.push_back(0);
  PutMatchInfo(info, badInfo);
  badInfo[badInfo.size() - kMatchInfoBytes + 1] = 5;  // game level 5
  // The last two cases pass a length to std::string because their bytes include zeros, at which a
  // plain literal would end. The very last announces a frame of 0x7F, or 127, bytes and then
  // stops.
  const struct {
    const char* what;
    std::string records;
  } cases[] = {
      {"no board at all", stream([&](StreamWriter& w) {
         w.Key(0);
         w.Match(0, info);
       })},
      {"a board before any key", stream([&](StreamWriter& w) { w.Board(0, 0, delta); })},
      {"a delta right after a key", stream([&](StreamWriter& w) {
         w.Key(0);
         w.Board(0, 0, delta);
       })},
      {"a frame the board decoder refuses", stream([&](StreamWriter& w) {
         w.Key(0);
         w.Board(0, 0, badKind);
       })},
      {"a third board", stream([&](StreamWriter& w) {
         start(w);
         w.Board(1, 2, delta);
       })},
      {"match values out of range", badInfo},
      {"a sound slot past the last", stream([&](StreamWriter& w) {
         start(w);
         w.Sound(1, 12, false);
       })},
      {"a tempo of zero", stream([&](StreamWriter& w) {
         start(w);
         w.Tempo(1, 0.0f);
       })},
      {"a record past the length", stream([&](StreamWriter& w) {
         start(w);
         w.Board(5000, 0, delta);
       })},
      {"an unknown record", stream(start) + std::string("\x09\x00", 2)},
      {"a frame longer than the stream", stream(start) + std::string("\x02\x00\x00\x7F", 4)},
  };
  Header h;
  h.length = 3000;
  std::string good;
  ASSERT_TRUE(EncodeReplayFile(h, stream(start), good));
  ASSERT_TRUE(Track().Open(good, nullptr)) << "the cases all build on a stream that is read";
  for (const auto& c : cases) {
    std::string file;
    // Encoding must succeed even for these streams. Header and checksum then fit the bytes, which
    // leaves the refusal to the reader's checks of the records.
    ASSERT_TRUE(EncodeReplayFile(h, c.records, file));
    Track track;
    ReadError error;
    EXPECT_FALSE(track.Open(file, &error)) << c.what;
  }
}

}  // namespace
}  // namespace velmora::replay
