// Whole matches stepped as the main loop steps them: the attract demo played through several
// matches with the records read between the steps as the scene does, and matches started and
// left on the real clock.
#include <gtest/gtest.h>

#include <vector>

#include "cp/cp_state.h"
#include "platform/real_clock.h"
#include "rules/commands.h"
#include "rules/match_flow.h"
#include "rules/records.h"
#include "rules/support/match_fixture.h"

namespace velmora::rules {
namespace {

using namespace velmora::testing;

// What one run of the demo leaves behind, without its time stamps.
struct Outcome {
  std::vector<int32_t> cells;
  std::vector<int32_t> counters;
  int matchesEnded = 0;
  int framesWithMarks = 0;
  bool operator==(const Outcome&) const = default;
};

class MatchPlayTest : public MatchTest {
 protected:
  // Lets the attract demo start and play for ms, copying the records every 16 ms like the scene
  // and checking that every copy is a consistent picture of a match.
  Outcome PlayDemo(uint32_t seed, uint32_t ms) {
    OwnedGame game;  // each demo in a fresh game
    Match().random.Seed(seed);
    Outcome out;
    Match().titleIdleStart = clock_.Now() - 10001;
    RunTitleTimer(clock_.Now());
    uint32_t start = clock_.Now();
    uint32_t lastStart = Match().matchStartTime;
    bool wasOver = false;
    for (uint32_t t = 16; t <= ms; t += 16) {
      RunUntil(start + t);
      MatchState copy = Match();
      CheckPicture(copy);
      if (copy.over != 0 && !wasOver) ++out.matchesEnded;
      if (copy.matchStartTime != lastStart) {
        EXPECT_TRUE(wasOver) << "a new demo only after an end";
      }
      wasOver = copy.over != 0;
      lastStart = copy.matchStartTime;
      for (const PlayerState& p : copy.players) {
        if (p.deleteMark != CellArray<uint8_t>{}) ++out.framesWithMarks;
      }
    }
    SetAppScreen(Title);
    for (const PlayerState& p : Match().players) {
      for (const auto& plane : p.board.cells)
        for (const auto& row : plane) out.cells.insert(out.cells.end(), row.begin(), row.end());
      out.counters.insert(out.counters.end(),
                          {p.level, p.chainCount, p.chainDeleted, p.pendingJama, p.deleteAccum,
                           static_cast<int32_t>(p.attackPoints)});
    }
    out.counters.push_back(Match().winner);
    out.counters.push_back(Match().opponent);
    return out;
  }

  static void CheckPicture(const MatchState& m) {
    for (const PlayerState& p : m.players) {
      for (const auto& plane : p.board.cells)
        for (const auto& row : plane)
          for (int32_t kind : row) ASSERT_TRUE(kind >= Empty && kind <= Jama);
      // No block floats once a resolution has settled the board.
      bool settled = p.jamaFalling == 0 && p.deleteMark == CellArray<uint8_t>{};
      for (int x = 0; x < 3 && settled; ++x) {
        for (int z = 0; z < 3; ++z) {
          for (int h = 1; h < kBoardHeight; ++h) {
            if (p.board.cells[x][h][z] == Empty) continue;
            ASSERT_NE(p.board.cells[x][h - 1][z], Empty) << x << "," << h << "," << z;
          }
        }
      }
      for (const PieceBlock& b : p.piece.block) {
        ASSERT_TRUE(b.x >= 0 && b.x < 3 && b.z >= 0 && b.z < 3);
        ASSERT_TRUE(b.height >= 0 && b.height < kBoardHeight);
      }
    }
  }
};

TEST_F(MatchPlayTest, DemoPlaysTheSameEveryTimeAndStaysConsistent) {
  Outcome first = PlayDemo(2024, 120000);
  Outcome second = PlayDemo(2024, 120000);
  RecordProperty("matchesEnded", first.matchesEnded);
  EXPECT_GE(first.matchesEnded, 1);
  EXPECT_GT(first.framesWithMarks, 0);  // the computer players do delete groups
  EXPECT_EQ(first, second);
}

// On the real clock a match sits in its start delay; leaving it or starting the next one right
// away stops its boards at once, and none of them ever reaches its first tick, whatever steps the
// main loop runs meanwhile.
TEST_F(MatchPlayTest, RealClockMatchesStartAndStopWithoutWaiting) {
  platform::RealClock real;
  platform::SetGameClock(&real);
  auto none = [] { return TickCommands{}; };
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    Match().versus = i % 2;
    Match().opponent = i % 6;
    SetAppScreen(Playing);
    StartMatch();
    EXPECT_EQ(Match().run[0].phase, BoardPhase::StartDelay);
    EXPECT_EQ(Match().run[1].phase, i % 2 != 0 ? BoardPhase::StartDelay : BoardPhase::Stopped);
    RunDueSteps(platform::Now(), none);
    if (i % 3 == 0) {
      SetAppScreen(Title);
      EXPECT_EQ(Match().run[0].phase, BoardPhase::Stopped);
      EXPECT_EQ(Match().run[1].phase, BoardPhase::Stopped);
    }
  }
  RunDueSteps(platform::Now(), none);
  EXPECT_EQ(Match().players[0].lastFallTime, 0u);
  EXPECT_EQ(Match().players[1].lastFallTime, 0u);
  platform::SetGameClock(&clock_);
}

}  // namespace
}  // namespace velmora::rules
