/*
 * Plays whole simulated matches and checks the returned result, its one-line text and the state a
 * run leaves in the rules. TopsOut and the checks on rules::Match() and rules::AppScreen() read
 * state that the runs share, so they have to follow their own run before another starts. The last
 * test plays nothing and formats a result filled in by hand.
 */
#include "sim/sim_match.h"

#include <gtest/gtest.h>

#include "rules/game_state.h"

namespace velmora::tools {
namespace {

bool TopsOut(int p) {
  const rules::Board& board = rules::Match().players[p].board;
  for (int x = 0; x < rules::kBoardWidth; ++x)
    for (int z = 0; z < rules::kBoardDepth; ++z)
      if (board.cells[x][rules::kSpawnHeight][z] != rules::Empty) return true;
  return false;
}

TEST(SimMatch, EveryLevelPlaysToATopOutAndTheLoserIsTheBoardThatToppedOut) {
  for (int level = 1; level <= 5; ++level) {
    SimOptions options;
    options.seed = 7;
    options.level = level;
    SimResult r = RunSimMatch(options);
    // A match without a winner gives -1, and 1 - r.winner would then be 2, no player's index; the
    // assert stops the test before that.
    ASSERT_TRUE(r.winner == 0 || r.winner == 1) << FormatSimResult(r);
    EXPECT_TRUE(TopsOut(1 - r.winner)) << FormatSimResult(r);
    EXPECT_EQ(rules::Match().over, 1);
    EXPECT_EQ(rules::Match().opponent, level) << "no demo restart picked a new level";
    EXPECT_EQ(rules::AppScreen().load(), rules::Title);
    EXPECT_GT(r.lengthMs, 2000u);
    for (const SimPlayerStats& s : r.players) {
      EXPECT_GT(s.piecesLocked, 0);
      EXPECT_LE(s.chains, s.deletingPasses);
      EXPECT_LE(s.longestChain, s.deletingPasses);
    }
  }
}

TEST(SimMatch, TheSameSeedPlaysTheSameMatchAndAnotherSeedAnotherOne) {
  SimOptions options;
  options.seed = 11;
  options.level = 4;
  options.gameLevel = rules::Hard;
  std::string first = FormatSimResult(RunSimMatch(options));
  // This run starts from whatever the first left in the shared match, so equal lines also show
  // that no leftover changes the figures.
  std::string again = FormatSimResult(RunSimMatch(options));
  EXPECT_EQ(first, again);
  options.seed = 12;
  EXPECT_NE(FormatSimResult(RunSimMatch(options)), first);
}

TEST(SimMatch, AMatchThatOutlastsTheLimitEndsWithoutAWinner) {
  SimOptions options;
  options.level = 1;
  options.limitMs = 10000;
  SimResult r = RunSimMatch(options);
  EXPECT_EQ(r.winner, -1);
  EXPECT_GE(r.lengthMs, 10000u);
  EXPECT_LT(r.lengthMs, 10200u);
  EXPECT_NE(FormatSimResult(r).find("winner=none"), std::string::npos);
}

TEST(SimMatch, TheLineNamesTheMatchAndItsFigures) {
  SimResult r;
  r.options.seed = 3;
  r.options.level = 2;
  r.options.gameLevel = rules::Mania;
  r.winner = 0;
  r.lengthMs = 81234;
  r.players[0] = {40, 9, 2, 3, 4};
  r.players[1] = {38, 7, 1, 2, 4};
  // Winner 0 is printed as 1P and speed level 4 as 5: the line counts both from one.
  EXPECT_EQ(FormatSimResult(r),
            "seed=3 level=2 game-level=MANIA winner=1P length-ms=81234 pieces=40/38 passes=9/7 "
            "chains=2/1 longest-chain=3/2 speed-level=5/5");
}

}  // namespace
}  // namespace velmora::tools
