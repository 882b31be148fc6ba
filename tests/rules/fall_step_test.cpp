#include "rules/fall_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/commands.h"
#include "rules/joystick_owner.h"
#include "rules/match_flow.h"
#include "rules/resolve.h"
#include "rules/support/match_fixture.h"

namespace velmora::rules {
namespace {

using namespace velmora::testing;

class FallStepTest : public MatchTest {
 protected:
  FallStepTest() {
    Match().versus = 0;
    Match().gameLevel = Easy;
    Match().players[0].lastFallTime = clock_.Now();
    Match().players[0].lastLockTime = clock_.Now() - 10000;
  }

  // One fall step of p at the clock's time with what the player holds; a lock that settles the
  // board is finished as the board's tick finishes it, and the step's sounds are played.
  FallResult Step(int p, uint8_t held = 0) {
    Match().now = clock_.Now();
    Match().events.Clear();
    FallResult r = FallStep(Match(), p, held, false);
    if (r == FallResult::Locked) FinishLock(Match(), p);
    PlayEvents(Match().events);
    return r;
  }
  // Runs the fall step of p every 5 ms for ms milliseconds, as the board's ticks do.
  void TickFor(int p, uint32_t ms, uint8_t held) {
    for (uint32_t t = 0; t < ms; t += 5) {
      Step(p, held);
      clock_.Advance(5);
    }
  }
  // Puts board 0 into play at the clock's time, past its start delay, with the board and pairs
  // of a fresh single match: its ticks then run from StepMatch.
  void PlayFromNow() {
    SetAppScreen(Playing);
    StartMatchAt(clock_.Now());
    Match().run[0].phase = BoardPhase::Ticking;
    Match().run[0].due = Match().now;
  }
  // One tick of the match at the clock's time, with board 0 holding held; true when board 0's
  // pair locked in it.
  bool TickLocks(uint8_t held) {
    clock_.Set(Match().now);
    TickCommands commands;
    commands.board[0].held = held;
    const EventList& events = StepMatch(commands);
    PlayEvents(events);
    for (const Event& e : events)
      if (e.kind == EventKind::Locked && e.board == 0) return true;
    return false;
  }
  int Height(int p, int block) { return Match().players[p].piece.block[block].height; }
};

TEST_F(FallStepTest, FallIntervalByLevel) {
  const uint32_t expected[20] = {1000, 953, 905, 858, 810, 763, 715, 668, 620, 573,
                                 525,  478, 430, 383, 335, 288, 240, 193, 145, 98};
  for (int level = 0; level < 20; ++level) EXPECT_EQ(FallInterval(level), expected[level]);
}

TEST_F(FallStepTest, PairFallsOnFirstStepAfterMoreThanTheInterval) {
  for (int level : {0, 7, 19}) {
    SCOPED_TRACE(level);
    uint32_t start = clock_.Now();
    Match().players[0].level = level;
    Match().players[0].lastFallTime = start;
    SetPair(0, 10, 0, 1, 1, 1, Red, Green);
    clock_.RunUntil(start + FallInterval(level));
    Step(0);
    EXPECT_EQ(Height(0, 0), 10);
    clock_.RunUntil(start + FallInterval(level) + 1);
    Step(0);
    EXPECT_EQ(Height(0, 0), 9);
    EXPECT_EQ(Height(0, 1), 9);
    EXPECT_EQ(Match().players[0].lastFallTime, clock_.Now());
  }
}

TEST_F(FallStepTest, NewPieceNeitherFallsNorDropsDuringItsFirst500Ms) {
  Match().players[0].lastFallTime = clock_.Now() - 5000;
  SetPair(0, 19, 0, 1, 1, 1, Red, Green);
  uint32_t spawn = clock_.Now();
  Match().players[0].piece.spawnTime = spawn;
  clock_.RunUntil(spawn + 500);
  Step(0, kHoldDrop);
  EXPECT_EQ(Height(0, 0), 19);
  clock_.RunUntil(spawn + 501);
  EXPECT_EQ(Step(0, kHoldDrop), FallResult::Locked);  // the held drop takes it to the floor at once
  EXPECT_EQ(Match().players[0].board.cells[0][0][1], Red);
  EXPECT_EQ(Match().players[0].board.cells[1][0][1], Green);
}

// A held step-down lowers the pair at most once per 200 ms, and not at all where the level's own
// pace is faster. (Which key or joystick button holds it is the in-game input's business.)
TEST_F(FallStepTest, HeldStepDownAddsAStepEvery200MsAtMost) {
  struct Case {
    int level;
    bool held;
    int levelsIn1000Ms;
  };
  const Case cases[] = {
      {0, false, 0},  // 1000 ms is not more than the interval
      {0, true, 4},   // steps 205, 410, 615 and 820 ms after the last one
      {18, false, 6},  // every 150 ms (145 ms rounded up to the 5 ms tick)
      {18, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " held " << c.held);
    Match().players[0].level = c.level;
    Match().players[0].lastFallTime = clock_.Now();
    SetPair(0, 15, 0, 1, 1, 1, Red, Green);
    clock_.Advance(5);
    TickFor(0, 1000, c.held ? kHoldStepDown : 0);
    EXPECT_EQ(15 - Height(0, 0), c.levelsIn1000Ms);
  }
}

// The held drop reaches player 1's pair as well as player 0's.
TEST_F(FallStepTest, HeldDropLocksEitherPlayersPair) {
  Match().versus = 1;
  for (int p : {0, 1}) {
    SCOPED_TRACE(p);
    Match().players[p].lastFallTime = clock_.Now();
    Match().players[p].lastLockTime = clock_.Now() - 10000;
    Match().players[p].board = Board{};
    SetPair(p, 19, 0, 1, 1, 1, Red, Green);
    EXPECT_EQ(Step(p, 0), FallResult::Idle);
    EXPECT_EQ(Height(p, 0), 19);
    EXPECT_EQ(Step(p, kHoldDrop), FallResult::Locked);
    EXPECT_EQ(Match().players[p].board.cells[0][0][1], Red);
  }
}

// Player 1's buttons are read from the second joystick only when player 0 has the first one.
TEST_F(FallStepTest, SecondPlayerReadsTheJoystickLeftOverByTheFirst) {
  for (int firstUsesJoystick : {0, 1}) {
    SCOPED_TRACE(firstUsesJoystick);
    Config().players[0].UseJoystick = firstUsesJoystick;
    Config().players[1].UseJoystick = 1;
    EXPECT_EQ(JoystickOfPlayer(0), 0);
    EXPECT_EQ(JoystickOfPlayer(1), firstUsesJoystick ? 1 : 0);
    EXPECT_EQ(JoystickOwner(firstUsesJoystick ? 1 : 0), 1);
  }
}

// With the drop key held across a lock, the next pair drops once it is older than 500 ms and the
// lock (with its resolution) ended more than 200 ms ago.
TEST_F(FallStepTest, HeldDropWaitsForTheSpawnGuardAndTheLockGuard) {
  struct Case {
    const char* name;
    std::vector<Placed> board;
    uint32_t nextDropAfterLock;  // from the moment the first pair locked
  };
  const Case cases[] = {
      {"nothing deleted", {}, 505},
      // Two reds below complete a group of four: the 700 ms deletion pause delays the lock's
      // end, so the 200 ms guard after it decides.
      {"one deleting pass", {{0, 0, 1, Red}, {1, 0, 1, Red}}, 700 + 205},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFromNow();
    Match().players[0].pendingJama = 0;
    Match().players[0].lastLockTime = clock_.Now() - 10000;
    PutBlocks(0, c.board);
    SetPair(0, 19, 0, 1, 1, 1, Red, Red);
    for (Piece& next : Match().players[0].queue) next.colour[0] = next.colour[1] = Green;
    uint32_t lockAt = clock_.Now();
    ASSERT_TRUE(TickLocks(kHoldDrop));
    uint32_t secondLock = 0;
    for (int i = 0; i < 400 && secondLock == 0; ++i) {
      uint32_t now = Match().now;
      if (TickLocks(kHoldDrop)) secondLock = now;
    }
    EXPECT_EQ(secondLock - lockAt, c.nextDropAfterLock);
    SetAppScreen(Title);
  }
}

// A pair with one block over a hole splits: the supported block is stored with one fall sound,
// the other falls on at the normal pace and locks the pair when it lands, with a second one.
TEST_F(FallStepTest, SplitLandingLocksWhenTheSecondBlockLands) {
  PutBlocks(0, {{0, 0, 1, Jama}, {0, 1, 1, Jama}, {0, 2, 1, Jama}});
  SetPair(0, 3, 0, 1, 1, 1, Red, Green);
  Match().players[0].lastFallTime = clock_.Now() - 2000;
  Piece next = Match().players[0].queue[0];
  EXPECT_EQ(Step(0), FallResult::Idle);
  EXPECT_EQ(Match().players[0].piece.landed[0], 1);
  EXPECT_EQ(Match().players[0].piece.landed[1], 0);
  EXPECT_EQ(Match().players[0].board.cells[0][3][1], Red);
  EXPECT_EQ(Height(0, 1), 2);  // lowered in the same pass
  EXPECT_EQ(sound_.Effects(ids_.fall), 1);

  clock_.Advance(1000);  // not yet due
  Step(0);
  EXPECT_EQ(Height(0, 1), 2);
  clock_.Advance(1);
  Step(0);
  EXPECT_EQ(Height(0, 1), 1);
  clock_.Advance(1001);
  Step(0);
  clock_.Advance(1001);
  EXPECT_EQ(Step(0), FallResult::Locked);
  EXPECT_EQ(Match().players[0].board.cells[1][0][1], Green);
  EXPECT_EQ(sound_.Effects(ids_.fall), 2);
  EXPECT_EQ(Match().players[0].piece.colour[0], next.colour[0]);
  EXPECT_EQ(Match().players[0].piece.colour[1], next.colour[1]);
}

TEST_F(FallStepTest, BothBlocksLandingTogetherLockWithOneSound) {
  SetPair(0, 0, 1, 0, 1, 1, Red, Green);
  Match().players[0].lastFallTime = clock_.Now() - 2000;
  EXPECT_EQ(Step(0), FallResult::Locked);
  EXPECT_EQ(sound_.Effects(ids_.fall), 1);
  EXPECT_EQ(Match().players[0].board.cells[1][0][0], Red);
  EXPECT_EQ(Match().players[0].board.cells[1][0][1], Green);
}

// The lock makes queue entry 0 the falling pair, moves the queue up and deals a fresh entry 4,
// drawing its colours in the order colour 0, the All chance, colour 1.
TEST_F(FallStepTest, LockShiftsTheQueueAndDealsTheLastEntry) {
  Match().gameLevel = Normal;
  NextQueue before = Match().players[0].queue;
  for (int i = 0; i < kNextQueueLength; ++i) {
    before[i].colour[0] = i + 1;
    before[i].colour[1] = 6 - i;
  }
  Match().players[0].queue = before;
  SetPair(0, 0, 0, 0, 1, 0, Red, Green);
  Match().players[0].lastFallTime = clock_.Now() - 2000;
  Match().random.Seed(777);
  int32_t c0 = Match().random.Next() % 5 + 1;
  if (Match().random.Next() % 15 == 0) c0 = All;
  int32_t c1 = Match().random.Next() % 5 + 1;
  Match().random.Seed(777);

  ASSERT_EQ(Step(0), FallResult::Locked);
  const PlayerState& player = Match().players[0];
  EXPECT_EQ(player.piece.colour[0], before[0].colour[0]);
  EXPECT_EQ(player.piece.colour[1], before[0].colour[1]);
  EXPECT_EQ(player.piece.spawnTime, clock_.Now());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(player.queue[i].colour[0], before[i + 1].colour[0]);
  EXPECT_EQ(player.queue[4].colour[0], c0);
  EXPECT_EQ(player.queue[4].colour[1], c1);
  EXPECT_EQ(player.queue[4].block[0].height, kSpawnHeight);
  EXPECT_EQ(player.lastLockTime, clock_.Now());
}

TEST_F(FallStepTest, DealtColoursByGameLevel) {
  struct Case {
    int32_t level;
    int32_t colours;
    bool allDealt;
  };
  const Case cases[] = {{Easy, 4, false}, {Normal, 5, true}, {Hard, 6, true}, {Mania, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Match().gameLevel = c.level;
    int allCount = 0;
    int32_t highest = 0;
    for (int i = 0; i < 3000; ++i) {
      Piece piece;
      NewPiece(Match(), piece);
      EXPECT_NE(piece.colour[1], All);
      ASSERT_GE(piece.colour[1], Red);
      ASSERT_LE(piece.colour[1], c.colours);
      if (piece.colour[0] == All) {
        ++allCount;
      } else {
        ASSERT_GE(piece.colour[0], Red);
        ASSERT_LE(piece.colour[0], c.colours);
      }
      highest = std::max(highest, piece.colour[1]);
      EXPECT_EQ(piece.block[0].x, 0);
      EXPECT_EQ(piece.block[1].x, 1);
      EXPECT_EQ(piece.block[0].z, 1);
      EXPECT_EQ(piece.block[1].z, 1);
    }
    EXPECT_EQ(highest, c.colours);
    if (c.allDealt) {
      EXPECT_GT(allCount, 100);  // about one pair in fifteen
      EXPECT_LT(allCount, 320);
    } else {
      EXPECT_EQ(allCount, 0);
    }
  }
}

// Single play: the first landing of a pair rolls the random jama, only while none is pending.
TEST_F(FallStepTest, RandomJamaRollsOnlyWhileNoneIsPending) {
  // A seed whose first draw hits the 1 in 24 chance of level 0.
  uint32_t seed = 1;
  for (;; ++seed) {
    Match().random.Seed(seed);
    if (Match().random.Next() % 24 == 0 && Match().random.Next() % 3 != 0) break;
  }
  Match().random.Seed(seed);
  Match().random.Next();
  int32_t amount = Match().random.Next() % 3;

  for (int32_t pending : {0, 5}) {
    SCOPED_TRACE(pending);
    Match().players[0].board = Board{};
    PutBlocks(0, {{0, 0, 1, Jama}, {0, 1, 1, Jama}});
    SetPair(0, 2, 0, 1, 1, 1, Red, Green);  // block 0 lands, block 1 falls on
    Match().players[0].pendingJama = pending;
    Match().players[0].lastFallTime = clock_.Now() - 2000;
    Match().random.Seed(seed);
    EXPECT_EQ(Step(0), FallResult::Idle);
    EXPECT_EQ(Match().players[0].pendingJama, pending == 0 ? amount : pending);
  }
}

}  // namespace
}  // namespace velmora::rules
