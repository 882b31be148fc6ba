#include "cp/planner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "cp/cp_state.h"
#include "cp/support/cp_fixture.h"

namespace velmora::cp {
namespace {

using namespace velmora::testing;

using rules::All;
using rules::Blue;
using rules::Green;
using rules::Jama;
using rules::Red;

using PlannerTest = CpTest;

struct Columns {
  int x0, z0, x1, z1;
};

void ExpectChoice(const CpState& state, Columns want) {
  EXPECT_EQ(state.column0[0], want.x0);
  EXPECT_EQ(state.column0[1], want.z0);
  EXPECT_EQ(state.column1[0], want.x1);
  EXPECT_EQ(state.column1[1], want.z1);
}

TEST_F(PlannerTest, EmptyBoardAtTheStrongLevelsFallsBackToTheFirstLowestColumns) {
  for (int level : {4, 5}) {
    Cp() = CpState{};
    Cp(1).targetReachedAt = 1234;
    Cp(1).column0[0] = 2;
    rules::Match().opponent = level;
    PlanPlacement(rules::Match(), 1);
    ExpectChoice(Cp(1), {0, 0, 1, 0});
    EXPECT_EQ(Cp(1).targetReachedAt, 0u);
  }
}

TEST_F(PlannerTest, StrongLevelsDrawNoRandomNumbers) {
  for (int level : {4, 5}) {
    Random().Seed(77);
    rules::Match().opponent = level;
    PlanPlacement(rules::Match(), 1);
    int32_t next = Random().Next();
    Random().Seed(77);
    EXPECT_EQ(next, Random().Next()) << "level " << level;
  }
}

// On an empty board every candidate is pure noise. The noise is drawn for every empty cell of
// block 0's column and for every direction whose column is on the board, in x, z, level,
// direction order; the last draw of each column stays and the largest wins, the first on ties.
TEST_F(PlannerTest, EmptyBoardAtTheWeakLevelsChoosesTheLargestLastDraw) {
  struct Case {
    int level;
    int modulus;
  };
  for (Case c : {Case{1, 100}, Case{2, 50}, Case{3, 30}}) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      Random().Seed(seed);
      int best = 0;
      Columns want{-1, -1, -1, -1};
      int draws = 0;
      for (int x = 0; x < 3; ++x) {
        for (int z = 0; z < 3; ++z) {
          for (int h = 0; h < 20; ++h) {
            for (int d = 0; d < 4; ++d) {
              int nx = x + kDirectionDx[d], nz = z + kDirectionDz[d];
              if (nx < 0 || nx > 2 || nz < 0 || nz > 2) continue;
              int v = Random().Next() % c.modulus;
              ++draws;
              if (h == 19 && v > best) best = v, want = {x, z, nx, nz};
            }
          }
        }
      }
      int32_t after = Random().Next();
      ASSERT_EQ(draws, 480);
      if (best == 0) continue;  // every last draw 0: the fallback's case, not this one's

      rules::Match().opponent = c.level;
      Random().Seed(seed);
      PlanPlacement(rules::Match(), 1);
      ExpectChoice(Cp(1), want);
      EXPECT_EQ(Random().Next(), after) << "the planner drew a different number of times";
    }
  }
}

TEST_F(PlannerTest, NoisyChoicesAlwaysKeepBlockOneBesideBlockZeroOnTheBoard) {
  std::array<int, 9> chosen{};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Random().Seed(seed);
    rules::Match().opponent = 1 + seed % 3;
    PlanPlacement(rules::Match(), 1);
    const CpState& s = Cp(1);
    ASSERT_GE(s.column1[0], 0);
    ASSERT_LE(s.column1[0], 2);
    ASSERT_GE(s.column1[1], 0);
    ASSERT_LE(s.column1[1], 2);
    EXPECT_EQ(std::abs(s.column0[0] - s.column1[0]) + std::abs(s.column0[1] - s.column1[1]), 1);
    ++chosen[s.column0[0] * 3 + s.column0[1]];
  }
  for (int n : chosen) EXPECT_GT(n, 0) << "every column is chosen by some seed";
}

TEST_F(PlannerTest, BlockOneIsDrawnToItsColourAndWeighsByTheEmptyCellsOfBlockZerosColumn) {
  Fill({{1, 0, 1, Green}});
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green);
  PlacementScores s = ContactScores(Player().board, Red, Green);
  // Block 1 beside the green block, with block 0 in a column of 20 empty cells.
  EXPECT_EQ(s[0][0][0], 20);  // block 1 at (1, 0)
  EXPECT_EQ(s[2][0][1], 20);  // block 1 at (1, 0)
  EXPECT_EQ(s[0][1][2], 0);   // block 1 at (0, 2), away from it
  EXPECT_EQ(s[0][2][0], 20);  // block 1 at (1, 2)
  // Block 1 on top of it, in column (1, 1).
  EXPECT_EQ(s[1][0][2], 20);
  EXPECT_EQ(s[0][1][0], 20);
  // Block 0 in column (1, 1), which has 19 empty cells.
  EXPECT_EQ(s[1][1][1], 19);  // block 1 at (0, 1)
  EXPECT_EQ(s[1][1][3], 19);  // block 1 at (1, 0)
  // Off the board.
  EXPECT_EQ(s[0][0][1], 0);
  EXPECT_EQ(s[0][0][3], 0);

  PlanPlacement(rules::Match(), 1);
  ExpectChoice(Cp(1), {0, 0, 1, 0});
}

TEST_F(PlannerTest, BlockZeroCountsItsColourAroundEveryEmptyCellOfItsColumn) {
  Fill({{1, 0, 1, Red}, {1, 1, 1, Red}, {1, 2, 1, Blue}});
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green);
  PlacementScores s = ContactScores(Player().board, Red, Green);
  EXPECT_EQ(s[0][0][0], 0);
  EXPECT_EQ(s[0][1][2], 2);  // the two red blocks face two empty cells of column (0, 1)
  EXPECT_EQ(s[1][1][0], 0);  // the red blocks are below column (1, 1)'s empty cells, blue on top
  PlanPlacement(rules::Match(), 1);
  ExpectChoice(Cp(1), {0, 1, 1, 1});
}

TEST_F(PlannerTest, TheFirstCandidateToScoreWinsTies) {
  Fill({{1, 0, 1, Red}});
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green);
  PlacementScores s = ContactScores(Player().board, Red, Green);
  EXPECT_EQ(s[0][1][0], 1);
  EXPECT_EQ(s[1][0][2], 1);  // later in order, same score
  PlanPlacement(rules::Match(), 1);
  ExpectChoice(Cp(1), {0, 1, 1, 1});
}

// A cell matches a colour when it holds it or the all-colour block; a pair whose block 0 is the
// all-colour block therefore only counts the all-colour blocks on the board.
TEST_F(PlannerTest, MatchingTable) {
  struct Case {
    const char* name;
    int32_t onBoard, colour0, colour1;
    int block0Score;  // s[0][1][2]: block 0 in (0, 1) beside the cell at (1, 0, 1)
    int block1Score;  // s[0][0][0]: block 1 in (1, 0) beside it
  };
  const Case cases[] = {
      {"same colour", Red, Red, Red, 1, 20},
      {"other colour", Blue, Red, Green, 0, 0},
      {"all-colour block on the board", All, Red, Green, 1, 20},
      {"all-colour pivot, coloured board", Red, All, Red, 0, 20},
      {"all-colour pivot, all-colour board", All, All, Green, 1, 20},
      {"jama", Jama, Red, Green, 0, 0},
  };
  for (const Case& c : cases) {
    rules::Board board{};
    board.cells[1][0][1] = c.onBoard;
    PlacementScores s = ContactScores(board, c.colour0, c.colour1);
    EXPECT_EQ(s[0][1][2], c.block0Score) << c.name;
    EXPECT_EQ(s[0][0][0], c.block1Score) << c.name;
  }
}

TEST_F(PlannerTest, AFullBlockOneColumnScoresOnlyItsNoise) {
  FillColumn(1, 0, 20, Red);
  PlacementScores s = ContactScores(Player().board, Red, Red);
  EXPECT_EQ(s[0][0][0], 0);  // block 1 into the full column
  EXPECT_EQ(s[2][0][1], 0);
  EXPECT_EQ(s[1][1][3], 0);
  EXPECT_GT(s[0][0][2], 0);  // block 0 beside the red column, block 1 in (0, 1)
}

TEST_F(PlannerTest, FallbackTakesTheFirstStrictlyLowestColumnsAndPassesOverFullOnes) {
  // Landing levels (x, z): jama matches nothing, so nothing scores.
  const int landing[3][3] = {{20, 4, 3}, {2, 1, 2}, {20, 1, 0}};
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z) FillColumn(x, z, landing[x][z], Jama);
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green);
  PlanPlacement(rules::Match(), 1);
  // Block 0: (2, 2) is the first at level 0. Block 1 among its neighbours (1, 2) at 2 and
  // (2, 1) at 1; (3, 2) and (2, 3) are off the board.
  ExpectChoice(Cp(1), {2, 2, 2, 1});

  // Without a level-0 column the first lowest wins: (1, 1) at 1 before (2, 1) at 1.
  FillColumn(2, 2, 5, Jama);
  PlanPlacement(rules::Match(), 1);
  // Neighbours of (1, 1): (2, 1) at 1, (0, 1) at 4, (1, 2) at 2, (1, 0) at 2.
  ExpectChoice(Cp(1), {1, 1, 2, 1});

  // The neighbour search passes over a full column and keeps the first strictly lower one.
  FillColumn(2, 1, 20, Jama);
  PlanPlacement(rules::Match(), 1);
  ExpectChoice(Cp(1), {1, 1, 1, 2});
}

TEST_F(PlannerTest, EveryColumnFullKeepsTheLastChoice) {
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z) FillColumn(x, z, 20, Jama);
  Cp(1).column0[0] = 2, Cp(1).column0[1] = 1;
  Cp(1).column1[0] = 2, Cp(1).column1[1] = 2;
  Cp(1).targetReachedAt = 5;
  PlanPlacement(rules::Match(), 1);
  ExpectChoice(Cp(1), {2, 1, 2, 2});
  EXPECT_EQ(Cp(1).targetReachedAt, 0u);
}

TEST_F(PlannerTest, PlansOnlyForTheGivenPlayer) {
  Fill({{1, 0, 1, Green}}, 0);
  SetPair({0, 19, 1}, {1, 19, 1}, Red, Green, 0);
  Cp(1).column0[0] = 2;
  Cp(1).targetReachedAt = 9;
  PlanPlacement(rules::Match(), 0);
  ExpectChoice(Cp(0), {0, 0, 1, 0});
  EXPECT_EQ(Cp(1).column0[0], 2);
  EXPECT_EQ(Cp(1).targetReachedAt, 9u);
}

}  // namespace
}  // namespace velmora::cp
