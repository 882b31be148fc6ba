#include "rules/resolve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/commands.h"
#include "rules/match_flow.h"
#include "rules/support/match_fixture.h"

namespace velmora::rules {
namespace {

using namespace velmora::testing;

class ResolveTest : public MatchTest {
 protected:
  ResolveTest() {
    Match().versus = 0;
    Match().gameLevel = Easy;
    Match().now = clock_.Now();
  }
  // Runs p's resolution from the clock's time to its end as the board's ticks run it: each wait
  // runs out at the 5 ms tick it is due at, with the clock showing that tick's time, and the
  // sounds of each step are played. beforeTick(elapsed) sees the match before every tick.
  // Returns whether the resolution ended.
  bool Resolve(int p, const std::function<void(uint32_t)>& beforeTick = {}) {
    uint32_t start = clock_.Now();
    Match().now = start;
    Match().events.Clear();
    bool done = BeginResolution(Match(), p);
    PlayEvents(Match().events);
    for (int ticks = 0; !done && ticks < 10000; ++ticks) {
      Match().now += kTickMs;
      clock_.Set(Match().now);
      if (beforeTick) beforeTick(Match().now - start);
      if (static_cast<int32_t>(Match().now - Match().run[p].due) < 0) continue;
      Match().events.Clear();
      done = ContinueResolution(Match(), p);
      PlayEvents(Match().events);
    }
    return done;
  }
  // Steps the match (StepMatch) until game time t, the clock showing each tick's time.
  void StepUntil(uint32_t t) {
    while (static_cast<int32_t>(t - Match().now) > 0) {
      clock_.Set(Match().now);
      PlayEvents(StepMatch(TickCommands{}));
    }
  }
};

// Which blocks of a small board one resolution deletes, by game level.
TEST_F(ResolveTest, GroupsThatGo) {
  struct Case {
    const char* name;
    int32_t level;
    std::vector<Placed> blocks;
    std::set<int> deleted;  // indices into blocks
  };
  const std::vector<Case> cases = {
      {"four reds stay in NORMAL",
       Normal,
       {{0, 0, 0, Red}, {0, 1, 0, Red}, {0, 2, 0, Red}, {0, 3, 0, Red}},
       {}},
      {"a fifth red takes all five",
       Normal,
       {{0, 0, 0, Red}, {0, 1, 0, Red}, {0, 2, 0, Red}, {0, 3, 0, Red}, {1, 0, 0, Red}},
       {0, 1, 2, 3, 4}},
      {"All and three reds are four",
       Normal,
       {{1, 0, 1, All}, {0, 0, 1, Red}, {2, 0, 1, Red}, {1, 0, 0, Red}},
       {}},
      {"All and four reds are five",
       Normal,
       {{1, 0, 1, All}, {0, 0, 1, Red}, {2, 0, 1, Red}, {1, 0, 0, Red}, {1, 0, 2, Red}},
       {0, 1, 2, 3, 4}},
      {"All goes with the red group and leaves the blue pair",
       Normal,
       {{1, 0, 1, All},
        {0, 0, 1, Red},
        {0, 0, 0, Red},
        {0, 0, 2, Red},
        {0, 1, 1, Red},
        {2, 0, 1, Blue},
        {2, 0, 0, Blue}},
       {0, 1, 2, 3, 4}},
      {"five All blocks alone",
       Normal,
       {{0, 0, 0, All}, {1, 0, 0, All}, {2, 0, 0, All}, {0, 0, 1, All}, {0, 0, 2, All}},
       {0, 1, 2, 3, 4}},
      {"four All blocks alone stay",
       Normal,
       {{0, 0, 0, All}, {1, 0, 0, All}, {2, 0, 0, All}, {0, 0, 1, All}},
       {}},
      {"jama by a face goes, jama behind jama and jama by an edge stay",
       Easy,
       {{0, 0, 0, Red},
        {1, 0, 0, Red},
        {2, 0, 0, Red},
        {0, 1, 0, Red},
        {0, 1, 1, Red},
        {0, 0, 1, Jama},  // touches two deleted reds, counted once
        {0, 0, 2, Jama},  // touches only that jama
        {1, 0, 1, Green},
        {2, 0, 1, Green},
        {2, 1, 1, Jama}},  // meets the red at (2, 0, 0) along an edge only
       {0, 1, 2, 3, 4, 5}},
      {"jama never joins a group",
       Easy,
       {{0, 0, 0, Jama}, {1, 0, 0, Jama}, {2, 0, 0, Jama}, {0, 0, 1, Jama}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Locked([&] {
      Match().gameLevel = c.level;
      Match().players[0].board = Board{};
      Match().players[0].chainCount = 0;
      Match().players[0].chainDeleted = 0;
    });
    PutBlocks(0, c.blocks);
    EXPECT_TRUE(Resolve(0));
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      const Placed& b = c.blocks[i];
      int32_t expected = c.deleted.count(static_cast<int>(i)) ? Empty : b.kind;
      EXPECT_EQ(Match().players[0].board.cells[b.x][b.height][b.z], expected)
          << "block " << i << " at " << b.x << "," << b.height << "," << b.z;
    }
    EXPECT_EQ(Match().players[0].chainDeleted, static_cast<int32_t>(c.deleted.size()));
    EXPECT_EQ(Match().players[0].chainCount, c.deleted.empty() ? 0 : 1);
  }
}

TEST_F(ResolveTest, MinimumGroupSizeByGameLevel) {
  const std::pair<int32_t, int> levels[] = {
      {Easy, 4}, {Normal, 5}, {Hard, 6}, {VeryHard, 7}, {Mania, 8}};
  for (auto [level, size] : levels) {
    for (int blocks : {size - 1, size}) {
      SCOPED_TRACE(std::string(kGameLevelLabels[level]) + " " + std::to_string(blocks));
      Locked([&] {
        Match().gameLevel = level;
        Match().players[0].board = Board{};
      });
      for (int h = 0; h < blocks; ++h) PutBlocks(0, {{1, h, 1, Yellow}});
      Resolve(0);
      EXPECT_EQ(CountKind(0, Yellow), blocks == size ? 0 : blocks);
    }
  }
}

TEST_F(ResolveTest, PointsOfAPass) {
  struct Case {
    int32_t n, chain, kinds;
    uint32_t points;
  };
  // Points are 10 x blocks x the sum of the size, chain and variety terms, and a sum of 0 counts
  // as 1. Five blocks in a first pass of one kind give 10 x 5 x 2 = 100; four blocks in the second
  // pass give 10 x 4 x 8 = 320.
  const Case cases[] = {
      {4, 1, 1, 40},           // every term 0: ten points a block
      {5, 1, 1, 100},          // size term 2
      {10, 1, 1, 700},         // size term 7
      {11, 1, 1, 1100},        // size term capped at 10
      {4, 2, 1, 320},          // second chain step
      {4, 3, 1, 640},          // chain term 16
      {4, 4, 1, 1280},         // chain term 32
      {4, 6, 1, 3840},         // (6 - 3) x 32
      {4, 1, 2, 240},          // two kinds: variety 6
      {6, 3, 3, 10 * 6 * 31},  // 16 + 3 + 12
      {4, 1, 8, 10 * 4 * 384},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PassPoints(c.n, c.chain, c.kinds), c.points)
        << c.n << " blocks, chain " << c.chain << ", kinds " << c.kinds;
  }
}

// Four reds go; the blue pair above them falls onto two more blues and makes the second step of
// the chain, which also counts two kinds.
TEST_F(ResolveTest, ChainOfTwoPassesScoresBothWithChainAndVariety) {
  PutBlocks(0, {{0, 0, 0, Red},
                {1, 0, 0, Red},
                {0, 0, 1, Red},
                {1, 0, 1, Red},
                {0, 1, 0, Blue},
                {1, 1, 0, Blue},
                {2, 0, 0, Blue},
                {2, 0, 1, Blue}});
  uint32_t start = clock_.Now();
  EXPECT_TRUE(Resolve(0));
  const PlayerState& player = Match().players[0];
  EXPECT_EQ(clock_.Now() - start, 1400u);  // two 700 ms pauses
  EXPECT_EQ(player.chainCount, 2);
  EXPECT_EQ(player.chainDeleted, 8);
  EXPECT_EQ(Match().score, 40u + 10u * 4u * (8u + 0u + 6u));
  EXPECT_EQ(player.lastDeleteTime, start + 700);
  EXPECT_EQ(sound_.Effects(ids_.del), 2);
  EXPECT_EQ(CountKind(0, Empty), kCellCount);
  // 600 points at 150 a block make four jama, which only cancel this player's own in single play.
  EXPECT_EQ(player.attackPoints, 0u);
  EXPECT_EQ(player.pendingJama, 0);
  EXPECT_EQ(player.deleteMark, CellArray<uint8_t>{});
}

TEST_F(ResolveTest, MarksShowTheCellsDuringTheirPause) {
  PutBlocks(0, {{0, 0, 0, Red}, {1, 0, 0, Red}, {2, 0, 0, Red}, {2, 1, 0, Red}, {0, 0, 1, Jama}});
  CellArray<uint8_t> seen{};
  Resolve(0, [&](uint32_t elapsed) {
    if (elapsed == 350) seen = Match().players[0].deleteMark;
  });
  CellArray<uint8_t> expected{};
  expected[0][0][0] = expected[1][0][0] = expected[2][0][0] = expected[2][1][0] = 1;
  expected[0][0][1] = 1;
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Match().players[0].deleteMark, CellArray<uint8_t>{});
}

TEST_F(ResolveTest, CollapseClosesEveryGapWithFallTimes) {
  PutBlocks(0, {{0, 2, 0, Red}, {0, 5, 0, Blue}, {2, 19, 2, Green}, {1, 0, 1, Jama}});
  uint32_t now = clock_.Now();
  bool moved = false;
  Locked([&] { moved = CollapseBoard(Match(), 0); });
  EXPECT_TRUE(moved);
  const PlayerState& player = Match().players[0];
  EXPECT_EQ(player.board.cells[0][0][0], Red);
  EXPECT_EQ(player.board.cells[0][1][0], Blue);
  EXPECT_EQ(player.board.cells[2][0][2], Green);
  EXPECT_EQ(player.board.cells[1][0][1], Jama);
  EXPECT_EQ(CountKind(0, Empty), kCellCount - 4);
  EXPECT_EQ(player.arriveTime[0][0][0], now + 100);
  EXPECT_EQ(player.arriveTime[0][1][0], now + 200);
  EXPECT_EQ(player.arriveTime[2][0][2], now + 950);
  Locked([&] { moved = CollapseBoard(Match(), 0); });
  EXPECT_FALSE(moved);
}

TEST_F(ResolveTest, JamaGeneration) {
  struct Case {
    const char* name;
    bool versus;
    int32_t rate, level;
    uint32_t points;
    int32_t ownPending;
    uint32_t pointsLeft;
    int32_t ownPendingAfter, otherPendingAfter;
  };
  const Case cases[] = {
      {"single: 450 points cancel three", false, 3, 0, 450, 5, 0, 2, 0},
      {"single: the rest is dropped", false, 3, 0, 450, 1, 0, 0, 0},
      {"single: 149 points make none", false, 3, 0, 149, 5, 149, 5, 0},
      {"versus J3 L0: 480 points send three", true, 3, 0, 480, 0, 30, 0, 3},
      {"versus: own jama is cancelled first", true, 3, 0, 480, 2, 30, 0, 1},
      {"versus: more own jama than made", true, 3, 0, 480, 7, 30, 4, 0},
      {"versus J5 L10: 45 points a block", true, 5, 10, 100, 0, 10, 0, 2},
      {"versus J1 L19: 72.4 points a block", true, 1, 19, 145, 0, 0, 0, 2},
      {"versus J5 L5: 59 points make none", true, 5, 5, 59, 0, 59, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match().versus = c.versus ? 1 : 0;
    PlayerState& own = Match().players[0];
    own.jamaRate = c.rate;
    own.level = c.level;
    own.attackPoints = c.points;
    own.pendingJama = c.ownPending;
    Match().players[1].pendingJama = 0;
    Locked([] { GenerateJama(Match(), 0); });
    EXPECT_EQ(own.attackPoints, c.pointsLeft);
    EXPECT_EQ(own.pendingJama, c.ownPendingAfter);
    EXPECT_EQ(Match().players[1].pendingJama, c.otherPendingAfter);
  }
}

// Single play keeps the whole gain in the score while the jama generator spends attackPoints.
TEST_F(ResolveTest, ScoreKeepsThePointsThatBecameJama) {
  Match().gameLevel = Normal;
  Match().players[0].attackPoints = 350;
  Match().players[0].pendingJama = 5;
  PutBlocks(0, {{0, 0, 0, Red}, {0, 1, 0, Red}, {0, 2, 0, Red}, {0, 3, 0, Red}, {0, 4, 0, Red}});
  Resolve(0);
  EXPECT_EQ(Match().score, 100u);
  EXPECT_EQ(Match().players[0].attackPoints, 0u);  // 450 points, three jama
  EXPECT_EQ(Match().players[0].pendingJama, 2);
}

TEST_F(ResolveTest, JamaRateZeroMakesNoJamaButOwnJamaStillFalls) {
  Match().players[0].jamaRate = 0;
  Match().players[0].pendingJama = 4;
  Match().players[0].attackPoints = 1000;
  PutBlocks(0, {{0, 0, 0, Red}, {0, 1, 0, Red}, {0, 2, 0, Red}, {0, 3, 0, Red}});
  Resolve(0);
  EXPECT_EQ(Match().players[0].pendingJama, 4);
  EXPECT_EQ(Match().players[0].attackPoints, 1040u);
  EXPECT_EQ(CountKind(0, Jama), 0);  // a lock that deletes lets no jama fall
  Resolve(0);
  EXPECT_EQ(Match().players[0].pendingJama, 0);
  EXPECT_EQ(CountKind(0, Jama), 4);
}

TEST_F(ResolveTest, LevelRisesWhenDeletionsPassTwenty) {
  struct Case {
    bool versus;
    int32_t level, accum;
    int32_t levelAfter, accumAfter;
  };
  const Case cases[] = {
      {false, 3, 16, 3, 20},                          // 20 is not above 20
      {false, 3, 17, 4, 1},   {false, 3, 40, 4, 24},  // one level a pass at most
      {false, 19, 17, 19, 1}, {true, 3, 17, 3, 1},    // versus levels rise by time only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "versus " << c.versus << " accum " << c.accum);
    Match().versus = c.versus ? 1 : 0;
    PlayerState& player = Match().players[0];
    player.level = c.level;
    player.deleteAccum = c.accum;
    player.levelUpTime = 0;
    PutBlocks(0, {{0, 0, 0, Red}, {0, 1, 0, Red}, {0, 2, 0, Red}, {0, 3, 0, Red}});
    Resolve(0);
    EXPECT_EQ(player.level, c.levelAfter);
    EXPECT_EQ(player.deleteAccum, c.accumAfter);
    EXPECT_EQ(player.levelUpTime, c.levelAfter != c.level ? clock_.Now() : 0u);
  }
}

// Twelve blocks: one in each of the nine columns first, in random order, then three more in
// three different columns; 50 ms apart, and the drop ends when the last one has fallen.
TEST_F(ResolveTest, JamaShowerCoversAllNineColumnsFirst) {
  Match().players[0].pendingJama = 12;
  uint32_t start = clock_.Now();
  uint8_t fallingMidway = 0;
  // Nothing to delete: the resolution drops the waiting jama.
  EXPECT_TRUE(Resolve(0, [&](uint32_t elapsed) {
    if (elapsed == 275) fallingMidway = Match().players[0].jamaFalling;
  }));
  const PlayerState& player = Match().players[0];
  EXPECT_EQ(fallingMidway, 1);
  EXPECT_EQ(player.jamaFalling, 0);
  EXPECT_EQ(player.pendingJama, 0);
  EXPECT_EQ(sound_.Effects(ids_.jama), 12);
  std::vector<uint32_t> floorPlaced, secondPlaced;
  for (int x = 0; x < 3; ++x) {
    for (int z = 0; z < 3; ++z) {
      ASSERT_EQ(player.board.cells[x][0][z], Jama);
      floorPlaced.push_back(player.arriveTime[x][0][z] - 19 * 50 - start);
      if (player.board.cells[x][1][z] == Jama)
        secondPlaced.push_back(player.arriveTime[x][1][z] - 18 * 50 - start);
      EXPECT_EQ(player.board.cells[x][2][z], Empty);
    }
  }
  std::sort(floorPlaced.begin(), floorPlaced.end());
  std::sort(secondPlaced.begin(), secondPlaced.end());
  EXPECT_EQ(floorPlaced, (std::vector<uint32_t>{0, 50, 100, 150, 200, 250, 300, 350, 400}));
  EXPECT_EQ(secondPlaced, (std::vector<uint32_t>{450, 500, 550}));
  EXPECT_EQ(clock_.Now() - start, 550u + 18u * 50u);  // the last block's fall from the top
}

TEST_F(ResolveTest, JamaSentDuringADropFallsInTheSameDrop) {
  Match().players[0].pendingJama = 2;
  EXPECT_TRUE(Resolve(0, [&](uint32_t elapsed) {
    if (elapsed == 60) Match().players[0].pendingJama += 3;
  }));
  EXPECT_EQ(CountKind(0, Jama), 5);
  EXPECT_EQ(Match().players[0].pendingJama, 0);
}

// (A board of jama, which deletes nothing, so that the resolution goes on to the drop.)
TEST_F(ResolveTest, FullBoardStopsTheDropAndKeepsTheRest) {
  for (auto& plane : Match().players[0].board.cells)
    for (auto& row : plane) row.fill(Jama);
  Match().players[0].board.cells[2][19][2] = Empty;
  Match().players[0].pendingJama = 3;
  EXPECT_TRUE(Resolve(0));
  EXPECT_EQ(Match().players[0].board.cells[2][19][2], Jama);
  EXPECT_EQ(CountKind(0, Jama), kCellCount);
  EXPECT_EQ(Match().players[0].pendingJama, 2);
  EXPECT_EQ(Match().players[0].jamaFalling, 0);
  EXPECT_EQ(sound_.Effects(ids_.jama), 1);
}

// A board stopped during a pause (its match left or ended) takes no more of its resolution's
// phases: the board and the points stay as they were.
TEST_F(ResolveTest, StoppedDuringThePauseWritesNothingMore) {
  PutBlocks(0, {{0, 0, 0, Red}, {0, 1, 0, Red}, {0, 2, 0, Red}, {0, 3, 0, Red}});
  Match().players[0].pendingJama = 0;
  uint32_t start = Match().now;
  ASSERT_FALSE(BeginResolution(Match(), 0));
  ASSERT_EQ(Match().run[0].phase, BoardPhase::DeletePass);
  EXPECT_EQ(Match().run[0].due, start + 700);
  StepUntil(start + 300);
  StopMatch();
  StepUntil(start + 2000);
  EXPECT_EQ(Match().run[0].phase, BoardPhase::Stopped);
  EXPECT_EQ(CountKind(0, Red), 4);
  EXPECT_EQ(Match().score, 0u);
  EXPECT_EQ(Match().players[0].deleteAccum, 0);
}

TEST_F(ResolveTest, StoppedDuringADropPlacesNoMoreBlocks) {
  Match().players[0].pendingJama = 9;
  uint32_t start = Match().now;
  ASSERT_FALSE(BeginResolution(Match(), 0));  // the first block at once
  StepUntil(start + 120);            // blocks at 0, 50 and 100 ms
  StopMatch();
  StepUntil(start + 2000);
  EXPECT_EQ(Match().run[0].phase, BoardPhase::Stopped);
  EXPECT_EQ(CountKind(0, Jama), 3);
  EXPECT_EQ(Match().players[0].pendingJama, 6);
}

}  // namespace
}  // namespace velmora::rules
