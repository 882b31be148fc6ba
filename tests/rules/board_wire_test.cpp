/*
 * Takes board views through the wire and back: a player's state is captured as a view, encoded as
 * a keyframe or a delta, applied to a stream and shown on another clock. BusyPlayer supplies the
 * state most tests start from, and Encode and StartedStream set up the sending and receiving ends.
 * Frames are numbered, so a delta made against frame 1 goes out as frame 2 and needs a stream that
 * holds frame 1. Further tests feed in wild values and damaged frames, and the last one measures
 * the cap on a jama batch against the rules' own scoring.
 */
#include "rules/board_wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rules/resolve.h"

namespace velmora::rules {
namespace {

// Large enough that the stamps BusyPlayer sets in the past, down to kNow - 1200, do not wrap below
// zero.
constexpr uint32_t kNow = 500000;

// A board in the middle of a match: a few stacks, a dropping block, a block that just settled,
// a deletion under way, a turned camera and every counter away from its start value.
PlayerState BusyPlayer() {
  PlayerState p;
  const int32_t kinds[] = {Red, Green, Blue, Yellow, Mizu, White, All, Jama};
  for (int x = 0; x < kBoardWidth; ++x) {
    for (int z = 0; z < kBoardDepth; ++z) {
      // Columns are 1 to 4 blocks high and between them use all eight kinds. At x = 1, z = 2 the
      // height is 4, and the kinds taken are those at 3, 5, 7 and 1 of the list.
      for (int h = 0; h < (x + z) % 4 + 1; ++h) p.board.cells[x][h][z] = kinds[(x + 2 * h + z) % 8];
    }
  }
  // One stamp lies ahead of the clock and the next behind it, so both signs of the distance have
  // to survive the trip.
  p.arriveTime[0][2][0] = kNow + 150;
  p.arriveTime[1][1][1] = kNow - 40;
  p.deleteMark[2][0][2] = 1;
  p.piece.block[0] = {1, 12, 2};
  p.piece.block[1] = {2, 12, 2};
  p.piece.colour[0] = All;
  p.piece.colour[1] = Blue;
  for (int q = 0; q < kNextQueueLength; ++q) {
    // The two colours of an entry add up to 7, so they are never equal and a swap of the two would
    // show.
    p.queue[q].colour[0] = 1 + q;
    p.queue[q].colour[1] = 6 - q;
  }
  // These values are exact in a float, which lets the tests compare cameras with plain equality.
  p.camera.eye = {-40.5f, 30.25f, 12.0f};
  p.level = 7;
  p.levelUpTime = kNow - 300;
  p.chainCount = 3;
  p.chainDeleted = 14;
  p.lastDeleteTime = kNow - 1200;
  p.pendingJama = 23;
  p.jamaFalling = 1;
  return p;
}

// A null base gives a keyframe; otherwise the result is a delta that can be applied only where
// base is already held.
std::vector<uint8_t> Encode(const BoardView* base, const BoardView& view, uint32_t sequence) {
  std::vector<uint8_t> out;
  EncodeFrame(base, view, sequence, out);
  return out;
}

// A stream that has taken a keyframe of view as frame 1.
BoardStream StartedStream(const BoardView& view) {
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  BoardStream stream;
  EXPECT_EQ(ApplyFrame(Encode(nullptr, view, 1), stream), WireError::None);
  return stream;
}

TEST(BoardWireTest, KeyframeCarriesTheWholeView) {
  const BoardView view = CaptureView(BusyPlayer(), kNow);
  BoardStream stream;
  stream.view.cells[0][0][0] = Jama;  // whatever the stream held is replaced
  ASSERT_EQ(ApplyFrame(Encode(nullptr, view, 7), stream), WireError::None);
  EXPECT_TRUE(stream.view == view);
  // A stream takes its number from the keyframe, so a receiver can join at 7 as well as at 1.
  EXPECT_EQ(stream.sequence, 7u);
  EXPECT_TRUE(stream.started);
}

// Each change of a board, sent as a delta on a stream that holds the board before it, gives the
// receiver the changed view; the delta is smaller than a keyframe, and with only time passing
// it is a bare header: the receiver ages the animations and HUD texts on its own.
TEST(BoardWireTest, DeltasCarryEachChange) {
  struct Case {
    const char* name;
    uint32_t elapsed;
    // Null means that nothing but the clock moves; the loop tests for it before calling.
    std::function<void(PlayerState&, uint32_t)> change;
  };
  const Case cases[] = {
      {"nothing, time passes", 16, nullptr},
      {"long pause settles everything", 5000, nullptr},
      {"a block lands", 16,
       [](PlayerState& p, uint32_t now) {
         p.board.cells[2][0][0] = Green;
         p.arriveTime[2][0][0] = now;
       }},
      {"a column collapses", 20,
       [](PlayerState& p, uint32_t now) {
         p.board.cells[0][0][0] = p.board.cells[0][1][0];
         p.board.cells[0][1][0] = Empty;
         p.arriveTime[0][0][0] = now + 50;
       }},
      {"whole board changes", 16,
       [](PlayerState& p, uint32_t) {
         // Flipping empty and filled changes every cell. Listed as index and kind, two bytes a
         // cell, 180 cells would take 360 bytes against 90 packed, so the size check below fails
         // if the encoder keeps to a list here.
         for (auto& plane : p.board.cells)
           for (auto& row : plane)
             for (int32_t& c : row) c = c == Empty ? Jama : Empty;
       }},
      {"deletion marks", 16, [](PlayerState& p, uint32_t) { p.deleteMark[1][0][1] = 1; }},
      {"piece moves and lands", 16,
       [](PlayerState& p, uint32_t) {
         p.piece.block[0] = {0, 3, 0};
         p.piece.landed[1] = 1;
       }},
      {"queue shifts", 16, [](PlayerState& p, uint32_t) { p.queue[4].colour[0] = White; }},
      {"camera turns", 16, [](PlayerState& p, uint32_t) { p.camera.eye.x += 0.5f; }},
      {"chain and jama", 16,
       [](PlayerState& p, uint32_t now) {
         p.chainCount = 4;
         // The chain, jama and level values of this case and the next sit at the top of their
         // ranges: 181 deleted cells or level 20 would be refused.
         p.chainDeleted = 180;
         p.lastDeleteTime = now;
         p.pendingJama = kMaxPendingJama;
         p.jamaFalling = 0;
       }},
      {"level up", 16,
       [](PlayerState& p, uint32_t now) {
         p.level = 19;
         p.levelUpTime = now;
       }},
  };
  const PlayerState before = BusyPlayer();
  const BoardView base = CaptureView(before, kNow);
  const size_t keyframeSize = Encode(nullptr, base, 1).size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerState after = before;
    const uint32_t now = kNow + c.elapsed;
    if (c.change) c.change(after, now);
    BoardView view = CaptureView(after, now);
    // Each case gets a new stream holding base as frame 1, so no case builds on the one before.
    BoardStream stream = StartedStream(base);
    // This has to run before the effects are added below, since they would put a section after the
    // 10 header bytes.
    if (!c.change) {
      EXPECT_EQ(Encode(&base, view, 2).size(), 10u);
    }
    view.effectCount = 2;
    view.effects[0] = BoardEffect::Fall;
    view.effects[1] = BoardEffect::Jama;
    const std::vector<uint8_t> delta = Encode(&base, view, 2);
    ASSERT_EQ(ApplyFrame(delta, stream), WireError::None);
    EXPECT_TRUE(stream.view == view);
    EXPECT_LE(delta.size(), keyframeSize);
  }
}

// A receiver showing the view draws what the owner draws: the same cells, pieces, counters and
// camera, with every time stamp the same distance from its own clock.
TEST(BoardWireTest, ShownViewKeepsTimesRelative) {
  const PlayerState owner = BusyPlayer();
  // Unrelated to kNow, so a stamp copied over without conversion would fail the checks below.
  const uint32_t there = 123456789;
  PlayerState shown;
  ShowView(CaptureView(owner, kNow), there, shown);
  EXPECT_EQ(shown.board.cells, owner.board.cells);
  EXPECT_EQ(shown.deleteMark, owner.deleteMark);
  // Unsigned subtraction wraps the same way on both sides: the first stamp gives 150 and the
  // second 2^32 - 40, so stamps ahead and behind can be compared alike.
  EXPECT_EQ(shown.arriveTime[0][2][0] - there, owner.arriveTime[0][2][0] - kNow);
  EXPECT_EQ(shown.arriveTime[1][1][1] - there, owner.arriveTime[1][1][1] - kNow);
  // BusyPlayer sets no stamp for this cell. Its exact age isn't checked, just that it is more than
  // 900 ms old; the cast turns the wrapped difference into a negative number.
  EXPECT_LT(static_cast<int32_t>(shown.arriveTime[2][2][2] - there), -900);
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(shown.piece.block[b].x, owner.piece.block[b].x);
    EXPECT_EQ(shown.piece.block[b].height, owner.piece.block[b].height);
    EXPECT_EQ(shown.piece.block[b].z, owner.piece.block[b].z);
    EXPECT_EQ(shown.piece.colour[b], owner.piece.colour[b]);
    for (int q = 0; q < kNextQueueLength; ++q) {
      EXPECT_EQ(shown.queue[q].colour[b], owner.queue[q].colour[b]);
    }
  }
  EXPECT_EQ(shown.camera.eye.x, owner.camera.eye.x);
  EXPECT_EQ(shown.camera.target.y, owner.camera.target.y);
  EXPECT_EQ(shown.level, owner.level);
  EXPECT_EQ(there - shown.levelUpTime, kNow - owner.levelUpTime);
  EXPECT_EQ(there - shown.lastDeleteTime, kNow - owner.lastDeleteTime);
  EXPECT_EQ(shown.chainCount, owner.chainCount);
  EXPECT_EQ(shown.chainDeleted, owner.chainDeleted);
  EXPECT_EQ(shown.pendingJama, owner.pendingJama);
  EXPECT_EQ(shown.jamaFalling, owner.jamaFalling);
}

// Values no board can hold are clamped into the wire's ranges when captured.
TEST(BoardWireTest, CaptureClampsWildValues) {
  PlayerState p;
  p.board.cells[0][0][0] = 99;
  p.piece.block[0] = {-5, 40, 7};
  p.camera.eye = {std::numeric_limits<float>::quiet_NaN(), 1e9f, -1e9f};
  p.pendingJama = -3;
  p.level = 25;
  const BoardView view = CaptureView(p, kNow);
  BoardStream stream;
  // The clamped view must also pass the receiver's own checks. This is what covers the NaN, which
  // has no expected value of its own below: a frame with a NaN camera is refused.
  EXPECT_EQ(ApplyFrame(Encode(nullptr, view, 1), stream), WireError::None);
  EXPECT_EQ(view.cells[0][0][0], Jama);
  EXPECT_EQ(view.piece.x[0], 0);
  EXPECT_EQ(view.piece.height[0], kBoardHeight - 1);
  EXPECT_EQ(view.piece.z[0], kBoardDepth - 1);
  // The 1e9 given as the eye's y is found at index 4, so the eye's values follow the target's
  // three.
  EXPECT_EQ(view.camera[4], kCameraLimit);
  EXPECT_EQ(view.pendingJama, 0);
  EXPECT_EQ(view.level, 19);
}

// Offsets of the fields of a keyframe: header 10, cells 90, marks 23, arrive count at 123.
constexpr size_t kCellsAt = 10, kMarksAt = 100, kArriveAt = 123;

// A frame that fails a check is refused with its reason and leaves the stream as it was.
TEST(BoardWireTest, BadFramesAreRefused) {
  const BoardView base = CaptureView(BusyPlayer(), kNow);
  BoardView moved = base;
  moved.time += 16;
  moved.piece.x[0] = 0;
  // Effects come last in a frame, so the delta that loses its last byte is cut inside them.
  moved.effectCount = 1;
  const std::vector<uint8_t> key = Encode(nullptr, base, 1);
  const std::vector<uint8_t> delta = Encode(&base, moved, 2);
  // An arrival takes three bytes, its index and a two-byte time. With two entries the list would
  // end at 123 + 1 + 6 = 130, putting the piece at 130, the camera at 150 and the counters at 174.
  const size_t arriveEnd = kArriveAt + 1 + 3 * key[kArriveAt];
  const size_t pieceAt = arriveEnd, cameraAt = pieceAt + 20, countersAt = cameraAt + 24;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool onStarted;  // applied to a stream that holds base as frame 1
    WireError error;
  };
  // The helpers take the bytes by value, so key and delta stay intact for the other cases. at()
  // throws on an offset past the end instead of writing there.
  auto edit = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes.at(at) = value;
    return bytes;
  };
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  auto putF32 = [](std::vector<uint8_t> bytes, size_t at, float v) {
    std::memcpy(&bytes.at(at), &v, 4);
    return bytes;
  };
  std::vector<uint8_t> longer = key;
  longer.push_back(0);
  std::vector<uint8_t> tooManyEffects = key;
  // Bit 128 of the section byte announces effects. No entries follow the count, so OutOfRange
  // rather than Truncated shows that the count is checked before the entries are read.
  tooManyEffects[9] |= 128;
  tooManyEffects.push_back(kMaxEffectsPerFrame + 1);
  std::vector<uint8_t> badEffect = key;
  badEffect[9] |= 128;
  badEffect.push_back(1);
  // kBoardEffectCount is one past the last valid effect.
  badEffect.push_back(kBoardEffectCount);
  // Deltas written by hand: the type, frame number 2, section bit 1 for a cell list at offset 9,
  // then the count. Here the count alone is wrong and again no entries follow it.
  std::vector<uint8_t> longCellList = {'D', 2, 0, 0, 0, 0, 0, 0, 0, 1, kCellCount + 1};
  // One entry whose index is one past the last cell; the kind is valid, so the index has to be
  // what is refused.
  std::vector<uint8_t> cellIndex = {'D', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, kCellCount, Red};
  std::vector<uint8_t> cellKind = {'D', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, Jama + 1};
  const Case cases[] = {
      {"empty", {}, false, WireError::Truncated},
      {"header only", cut(key, 10), false, WireError::Truncated},
      {"cut in cells", cut(key, 60), false, WireError::Truncated},
      {"cut in counters", cut(key, key.size() - 1), false, WireError::Truncated},
      {"cut delta", cut(delta, delta.size() - 1), true, WireError::Truncated},
      {"byte after the frame", longer, false, WireError::TrailingBytes},
      {"unknown type", edit(key, 0, 'X'), false, WireError::BadHeader},
      {"keyframe missing a section", edit(key, 9, 63), false, WireError::BadHeader},
      {"kind 9 in packed cells", edit(key, kCellsAt + 5, 0x19), false, WireError::OutOfRange},
      {"mark past the board", edit(key, kMarksAt + 22, 0x10), false, WireError::OutOfRange},
      {"arrival index past the board", edit(key, kArriveAt + 1, kCellCount), false,
       WireError::OutOfRange},
      {"arrival too late", edit(key, kArriveAt + 3, 0x7F), false, WireError::OutOfRange},
      {"arrival count past the board", edit(key, kArriveAt, kCellCount + 1), false,
       WireError::OutOfRange},
      {"piece x outside", edit(key, pieceAt, kBoardWidth), false, WireError::OutOfRange},
      {"piece height outside", edit(key, pieceAt + 6, kBoardHeight), false, WireError::OutOfRange},
      {"piece z outside", edit(key, pieceAt + 2, kBoardDepth), false, WireError::OutOfRange},
      {"piece landed not 0/1", edit(key, pieceAt + 3, 2), false, WireError::OutOfRange},
      {"piece colour 9", edit(key, pieceAt + 4, Jama + 1), false, WireError::OutOfRange},
      {"queue colour 9", edit(key, pieceAt + 10, Jama + 1), false, WireError::OutOfRange},
      {"camera NaN", putF32(key, cameraAt, std::nanf("")), false, WireError::OutOfRange},
      {"camera infinite", putF32(key, cameraAt + 8, INFINITY), false, WireError::OutOfRange},
      {"camera far away", putF32(key, cameraAt + 20, 1e6f), false, WireError::OutOfRange},
      {"level 20", edit(key, countersAt, 20), false, WireError::OutOfRange},
      {"chain past the board", edit(key, countersAt + 3, kCellCount + 1), false,
       WireError::OutOfRange},
      {"jama past the limit", edit(key, countersAt + 10, 0x10), false, WireError::OutOfRange},
      {"jama falling not 0/1", edit(key, countersAt + 11, 2), false, WireError::OutOfRange},
      {"too many effects", tooManyEffects, false, WireError::OutOfRange},
      {"unknown effect", badEffect, false, WireError::OutOfRange},
      {"delta cell list past the board", longCellList, true, WireError::OutOfRange},
      {"delta cell index past the board", cellIndex, true, WireError::OutOfRange},
      {"delta cell kind 9", cellKind, true, WireError::OutOfRange},
      {"delta without keyframe", delta, false, WireError::NoBase},
      {"delta skipping a frame", edit(delta, 1, 3), true, WireError::WrongBase},
      {"delta repeated", edit(delta, 1, 1), true, WireError::WrongBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardStream stream;
    if (c.onStarted) stream = StartedStream(base);
    // The copy is taken after the stream is set up, so a frame that fails at its very last byte
    // must still leave no trace of the parts read before.
    const BoardStream before = stream;
    EXPECT_EQ(ApplyFrame(c.bytes, stream), c.error);
    EXPECT_TRUE(stream.view == before.view);
    EXPECT_EQ(stream.sequence, before.sequence);
    EXPECT_EQ(stream.started, before.started);
  }
  // The frames the cases were cut from are good ones.
  BoardStream stream;
  // The order matters: the delta is frame 2 and is accepted only once key has made the stream hold
  // frame 1. Without this check the cases above could be failing for a fault in the source frames.
  EXPECT_EQ(ApplyFrame(key, stream), WireError::None);
  EXPECT_EQ(ApplyFrame(delta, stream), WireError::None);
}

// The cap on a jama batch holds what the biggest real pass sends, and is not far above it.
TEST(BoardWireTest, JamaCapBoundsTheBiggestPass) {
  Match().versus = 1;
  PlayerState& sender = Match().players[0];
  sender.level = 19;
  sender.jamaRate = 5;
  // Points left from earlier passes are always under one block's cost, 90 / 2.9.
  sender.attackPoints = PassPoints(kCellCount, kCellCount / 4, Jama) + 31;
  // Turns player 0's points into jama pending for player 1. The points stand for a pass that
  // clears all the cells in groups of four, with the largest leftover that fits below 31.03.
  GenerateJama(Match(), 0);
  const int32_t sent = Match().players[1].pendingJama;
  EXPECT_LE(sent, MaxJamaPerResolution());
  // Together with the line above this allows the cap itself or one or two less, so a cap set too
  // generously fails as well.
  EXPECT_GT(sent, MaxJamaPerResolution() - 3);
}

}  // namespace
}  // namespace velmora::rules
