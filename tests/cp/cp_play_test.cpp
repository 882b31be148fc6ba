// The computer player inside the match's tick: planner, driver and the fall step's drop together,
// 2P's board stepped every 5 ms by the test itself.

#include <gtest/gtest.h>

#include "cp/cp_state.h"
#include "cp/support/cp_fixture.h"
#include "rules/commands.h"
#include "rules/fall_step.h"
#include "rules/match_flow.h"

namespace velmora::cp {
namespace {

using namespace velmora::testing;

using rules::Green;
using rules::Red;

class CpPlayTest : public CpTest {
 protected:
  void SetUp() override {
    CpTest::SetUp();
    rules::AppScreen().store(rules::Playing);
    rules::Match().matchStartTime = clock_.Now() - 3000;
    rules::Match().cameraDistance = 60.0f;
    Player().lastFallTime = clock_.Now();
    // Only 2P's board plays, from its 5 ms tick at once.
    rules::Match().run[1].phase = rules::BoardPhase::Ticking;
    rules::Match().run[1].due = rules::Match().now;
  }

  int Blocks() {
    int n = 0;
    for (auto& column : Player().board.cells)
      for (auto& level : column)
        for (int32_t cell : level) n += cell != rules::Empty;
    return n;
  }

  // Steps the match (2P's board) every 5 ms until its pair has locked; returns the time that
  // took.
  uint32_t TickUntilLocked(uint32_t limitMs) {
    uint32_t start = clock_.Now();
    int before = Blocks();
    while (Blocks() < before + 2 && clock_.Now() - start < limitMs) {
      rules::StepMatch(rules::TickCommands{});
      clock_.Set(rules::Match().now);
    }
    return clock_.Now() - start;
  }

  int32_t Cell(int x, int h, int z) { return Player().board.cells[x][h][z]; }
};

TEST_F(CpPlayTest, TheStrongestLevelPutsThePairWhereItPlannedAtOnce) {
  Fill({{2, 0, 2, Green}, {2, 1, 2, Green}});
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green);
  Player().piece.spawnTime = clock_.Now() - 600;
  rules::Match().opponent = 5;
  PlanPlacement(rules::Match(), 1);
  CpState plan = Cp(1);
  uint32_t took = TickUntilLocked(5000);
  EXPECT_LT(took, 100u) << "level 5 drops as soon as the pair is in place";
  EXPECT_EQ(Blocks(), 4);
  // Block 1 of the green colour beside the green column, block 0 next to it.
  EXPECT_EQ(Cell(plan.column1[0], 0, plan.column1[1]), Green);
  EXPECT_EQ(Cell(plan.column0[0], 0, plan.column0[1]), Red);
}

TEST_F(CpPlayTest, TheWeakestLevelAtTheFastestSpeedLandsBeforeItGetsThere) {
  rules::Match().opponent = 1;
  Player().level = 19;  // one level per 98 ms: the pair is down in about 2 s
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green);
  Player().piece.spawnTime = clock_.Now() - 600;
  Cp(1).column0[0] = 2, Cp(1).column0[1] = 2;
  Cp(1).column1[0] = 2, Cp(1).column1[1] = 1;
  uint32_t took = TickUntilLocked(10000);
  EXPECT_EQ(Blocks(), 2);
  EXPECT_GT(took, 1800u) << "it came down at the falling pace, not dropped";
  EXPECT_EQ(Cell(2, 0, 2), rules::Empty) << "block 0 never reached its column";
}

TEST_F(CpPlayTest, AfterTheLockThePlannerHasPlannedTheNextPair) {
  rules::Match().opponent = 5;
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green);
  Player().piece.spawnTime = clock_.Now() - 600;
  Player().queue[0].colour[0] = Green;
  Player().queue[0].colour[1] = Red;
  Player().queue[0].block[0] = {0, 19, 1};
  Player().queue[0].block[1] = {1, 19, 1};
  PlanPlacement(rules::Match(), 1);
  Cp(1).targetReachedAt = 0;
  TickUntilLocked(5000);
  // The first pair went to the empty board's first lowest columns.
  ASSERT_EQ(Cell(0, 0, 0), Red);
  ASSERT_EQ(Cell(1, 0, 0), Green);
  // The lock planned the next pair, green then red: green block 0 in (1, 1) beside the green
  // block, red block 1 in (0, 1) beside the red one.
  EXPECT_EQ(Cp(1).targetReachedAt, 0u);
  EXPECT_EQ(Cp(1).column0[0], 1);
  EXPECT_EQ(Cp(1).column0[1], 1);
  EXPECT_EQ(Cp(1).column1[0], 0);
  EXPECT_EQ(Cp(1).column1[1], 1);
}

}  // namespace
}  // namespace velmora::cp
