#include "rules/fall_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/keys.h"
#include "platform/random.h"
#include "rules/match_lock.h"
#include "rules/support/match_fixture.h"

namespace velmora::rules {
namespace {

using namespace velmora::testing;

class FallStepTest : public MatchTest {
 protected:
  FallStepTest() {
    gMatch.versus = 0;
    gMatch.gameLevel = Easy;
    gMatch.players[0].lastFallTime = clock_.Now();
    gMatch.players[0].lastLockTime = clock_.Now() - 10000;
  }

  int32_t Step(int p) {
    int32_t r = 0;
    Locked([&] { r = FallStep(p); });
    return r;
  }
  // Runs the fall step of p every 5 ms for ms milliseconds, as the player thread does.
  void TickFor(int p, uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 5) {
      Step(p);
      clock_.Advance(5);
    }
  }
  int Height(int p, int block) { return gMatch.players[p].piece.block[block].height; }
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
    gMatch.players[0].level = level;
    gMatch.players[0].lastFallTime = start;
    SetPair(0, 10, 0, 1, 1, 1, Red, Green);
    clock_.RunUntil(start + FallInterval(level));
    Step(0);
    EXPECT_EQ(Height(0, 0), 10);
    clock_.RunUntil(start + FallInterval(level) + 1);
    Step(0);
    EXPECT_EQ(Height(0, 0), 9);
    EXPECT_EQ(Height(0, 1), 9);
    EXPECT_EQ(gMatch.players[0].lastFallTime, clock_.Now());
  }
}

TEST_F(FallStepTest, NewPieceNeitherFallsNorDropsDuringItsFirst500Ms) {
  platform::SetKeyHeld(gSettings.players[0].MoveFall, true);
  gMatch.players[0].lastFallTime = clock_.Now() - 5000;
  SetPair(0, 19, 0, 1, 1, 1, Red, Green);
  uint32_t spawn = clock_.Now();
  gMatch.players[0].piece.spawnTime = spawn;
  clock_.RunUntil(spawn + 500);
  Step(0);
  EXPECT_EQ(Height(0, 0), 19);
  clock_.RunUntil(spawn + 501);
  EXPECT_EQ(Step(0), kFallLocked);  // the held drop key takes it to the floor at once
  EXPECT_EQ(gMatch.players[0].board.cells[0][0][1], Red);
  EXPECT_EQ(gMatch.players[0].board.cells[1][0][1], Green);
}

// A held down key lowers the pair at most once per 200 ms, and not at all where the level's own
// pace is faster; on a keyboard or on the player's joystick.
TEST_F(FallStepTest, HeldDownKeyAddsAStepEvery200MsAtMost) {
  struct Case {
    int level;
    bool joystick;
    bool held;
    int levelsIn1000Ms;
  };
  const Case cases[] = {
      {0, false, false, 0},  // 1000 ms is not more than the interval
      {0, false, true, 4},   // steps 205, 410, 615 and 820 ms after the last one
      {0, true, true, 4},
      {18, false, false, 6},  // every 150 ms (145 ms rounded up to the 5 ms tick)
      {18, false, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " joystick " << c.joystick);
    gSettings.players[0].UseJoystick = c.joystick ? 1 : 0;
    gSettings.players[0].MoveDown = c.joystick ? 4 : platform::vk::LetterA + 23;
    platform::ReleaseAllKeys();
    joysticks_.Hold(0, 4, false);
    if (c.held && c.joystick) joysticks_.Hold(0, 4, true);
    if (c.held && !c.joystick) platform::SetKeyHeld(gSettings.players[0].MoveDown, true);
    gMatch.players[0].level = c.level;
    gMatch.players[0].lastFallTime = clock_.Now();
    SetPair(0, 15, 0, 1, 1, 1, Red, Green);
    clock_.Advance(5);
    TickFor(0, 1000);
    EXPECT_EQ(15 - Height(0, 0), c.levelsIn1000Ms);
  }
}

// Player 1's buttons are read from the second joystick only when player 0 has the first one.
TEST_F(FallStepTest, SecondPlayerReadsTheJoystickLeftOverByTheFirst) {
  for (int firstUsesJoystick : {0, 1}) {
    SCOPED_TRACE(firstUsesJoystick);
    gMatch.versus = 1;
    gSettings.players[0].UseJoystick = firstUsesJoystick;
    gSettings.players[1].UseJoystick = 1;
    int device = firstUsesJoystick ? 1 : 0;
    joysticks_.Hold(1 - device, gSettings.players[1].MoveFall, false);
    joysticks_.Hold(device, gSettings.players[1].MoveFall, true);
    gMatch.players[1].lastFallTime = clock_.Now();
    gMatch.players[1].lastLockTime = clock_.Now() - 10000;
    Locked([] { gMatch.players[1].board = Board{}; });
    SetPair(1, 19, 0, 1, 1, 1, Red, Green);
    EXPECT_EQ(Step(1), kFallLocked);
    joysticks_.Hold(device, gSettings.players[1].MoveFall, false);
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
    Locked([] {
      gMatch.players[0].board = Board{};
      gMatch.players[0].pendingJama = 0;
      gMatch.players[0].lastLockTime = platform::Now() - 10000;
    });
    PutBlocks(0, c.board);
    platform::SetKeyHeld(gSettings.players[0].MoveFall, true);
    SetPair(0, 19, 0, 1, 1, 1, Red, Red);
    Locked([] {
      for (Piece& next : gMatch.players[0].queue) next.colour[0] = next.colour[1] = Green;
    });
    uint32_t lockAt = clock_.Now();
    ASSERT_EQ(Step(0), kFallLocked);
    uint32_t secondLock = 0;
    for (int i = 0; i < 400 && secondLock == 0; ++i) {
      clock_.Advance(5);
      uint32_t now = clock_.Now();
      if (Step(0) == kFallLocked) secondLock = now;
    }
    EXPECT_EQ(secondLock - lockAt, c.nextDropAfterLock);
    platform::ReleaseAllKeys();
  }
}

// A pair with one block over a hole splits: the supported block is stored with one fall sound,
// the other falls on at the normal pace and locks the pair when it lands, with a second one.
TEST_F(FallStepTest, SplitLandingLocksWhenTheSecondBlockLands) {
  PutBlocks(0, {{0, 0, 1, Jama}, {0, 1, 1, Jama}, {0, 2, 1, Jama}});
  SetPair(0, 3, 0, 1, 1, 1, Red, Green);
  Locked([] { gMatch.players[0].lastFallTime = platform::Now() - 2000; });
  Piece next = gMatch.players[0].queue[0];
  EXPECT_EQ(Step(0), kFallIdle);
  EXPECT_EQ(gMatch.players[0].piece.landed[0], 1);
  EXPECT_EQ(gMatch.players[0].piece.landed[1], 0);
  EXPECT_EQ(gMatch.players[0].board.cells[0][3][1], Red);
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
  EXPECT_EQ(Step(0), kFallLocked);
  EXPECT_EQ(gMatch.players[0].board.cells[1][0][1], Green);
  EXPECT_EQ(sound_.Effects(ids_.fall), 2);
  EXPECT_EQ(gMatch.players[0].piece.colour[0], next.colour[0]);
  EXPECT_EQ(gMatch.players[0].piece.colour[1], next.colour[1]);
}

TEST_F(FallStepTest, BothBlocksLandingTogetherLockWithOneSound) {
  SetPair(0, 0, 1, 0, 1, 1, Red, Green);
  Locked([] { gMatch.players[0].lastFallTime = platform::Now() - 2000; });
  EXPECT_EQ(Step(0), kFallLocked);
  EXPECT_EQ(sound_.Effects(ids_.fall), 1);
  EXPECT_EQ(gMatch.players[0].board.cells[1][0][0], Red);
  EXPECT_EQ(gMatch.players[0].board.cells[1][0][1], Green);
}

// The lock makes queue entry 0 the falling pair, moves the queue up and deals a fresh entry 4,
// drawing its colours in the order colour 0, the All chance, colour 1.
TEST_F(FallStepTest, LockShiftsTheQueueAndDealsTheLastEntry) {
  gMatch.gameLevel = Normal;
  NextQueue before = gMatch.players[0].queue;
  for (int i = 0; i < kNextQueueLength; ++i) {
    before[i].colour[0] = i + 1;
    before[i].colour[1] = 6 - i;
  }
  gMatch.players[0].queue = before;
  SetPair(0, 0, 0, 0, 1, 0, Red, Green);
  Locked([] { gMatch.players[0].lastFallTime = platform::Now() - 2000; });
  platform::SeedRandom(777);
  int32_t c0 = platform::Rand() % 5 + 1;
  if (platform::Rand() % 15 == 0) c0 = All;
  int32_t c1 = platform::Rand() % 5 + 1;
  platform::SeedRandom(777);

  ASSERT_EQ(Step(0), kFallLocked);
  const PlayerState& player = gMatch.players[0];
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
    gMatch.gameLevel = c.level;
    int allCount = 0;
    int32_t highest = 0;
    for (int i = 0; i < 3000; ++i) {
      Piece piece;
      NewPiece(piece);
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
    platform::SeedRandom(seed);
    if (platform::Rand() % 24 == 0 && platform::Rand() % 3 != 0) break;
  }
  platform::SeedRandom(seed);
  platform::Rand();
  int32_t amount = platform::Rand() % 3;

  for (int32_t pending : {0, 5}) {
    SCOPED_TRACE(pending);
    Locked([] { gMatch.players[0].board = Board{}; });
    PutBlocks(0, {{0, 0, 1, Jama}, {0, 1, 1, Jama}});
    SetPair(0, 2, 0, 1, 1, 1, Red, Green);  // block 0 lands, block 1 falls on
    gMatch.players[0].pendingJama = pending;
    gMatch.players[0].lastFallTime = clock_.Now() - 2000;
    platform::SeedRandom(seed);
    EXPECT_EQ(Step(0), kFallIdle);
    EXPECT_EQ(gMatch.players[0].pendingJama, pending == 0 ? amount : pending);
  }
}

}  // namespace
}  // namespace velmora::rules
