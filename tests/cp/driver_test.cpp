/*
 * Puts a pair, a target and blocking cells into a simulated game, runs the computer player's
 * driver for player 1, and compares the pair, the driver's time stamps, its held drop and the
 * camera with worked-out results. Time moves only when a test advances it, so pacing is checked to
 * the millisecond. The driver only asks for commands; the fixture applies them to the pair, and
 * each later call starts from that result. Progress between calls is kept in CpState, so tests
 * that reuse one game clear it before each new layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cp/cp_state.h"
#include "cp/planner.h"
#include "cp/support/cp_fixture.h"
#include "platform/d3dx_math.h"
#include "rules/commands.h"
#include "rules/records.h"

namespace velmora::cp {
namespace {

using namespace velmora::testing;

using rules::Jama;
using rules::PieceBlock;

// The base constructor is inherited with its start time, so a derived fixture can begin at another
// clock value.
class DriverTest : public CpTest {
 protected:
  using CpTest::CpTest;
  // Opponent 5 has a step interval of 0, so every call may step unless a test picks a slower
  // level. The camera distance is the length of (1, 35, -49): 1 + 1225 + 2401 = 3627.
  void SetUp() override {
    CpTest::SetUp();
    rules::Match().opponent = 5;
    rules::Match().cameraDistance = std::sqrt(3627.0f);
  }
  // Writes the planned (x, z) columns of block 0 and block 1 without running the planner. Unlike
  // PlanPlacement it leaves targetReachedAt alone, so a second target in the same game needs a
  // cleared CpState first.
  void Target(int x0, int z0, int x1, int z1) {
    Cp(1).column0[0] = x0, Cp(1).column0[1] = z0;
    Cp(1).column1[0] = x1, Cp(1).column1[1] = z1;
  }
  void ExpectPair(PieceBlock b0, PieceBlock b1, const char* name) {
    const rules::Piece& piece = Player().piece;
    EXPECT_EQ(piece.block[0].x, b0.x) << name;
    EXPECT_EQ(piece.block[0].height, b0.height) << name;
    EXPECT_EQ(piece.block[0].z, b0.z) << name;
    EXPECT_EQ(piece.block[1].x, b1.x) << name;
    EXPECT_EQ(piece.block[1].height, b1.height) << name;
    EXPECT_EQ(piece.block[1].z, b1.z) << name;
  }
  // One driver call at the match clock's time, its commands applied to the pair as the match
  // applies them; returns what it asked for.
  rules::BoardCommands Drive() {
    rules::BoardCommands out;
    DriveCpPiece(rules::Match(), 1, out);
    // Commands act on the piece in the order they were asked for. The held buttons are not applied
    // here; tests read them from the returned value.
    for (int i = 0; i < out.count; ++i)
      rules::ApplyCommand(Player(), out.commands[i], rules::Match().cameraUp);
    return out;
  }
  // One driver call at least a step interval after the last one.
  rules::BoardCommands Step() {
    // 1000 ms is the longest step interval, that of level 1, so a step is due at any level from 1
    // to 5.
    Advance(1000);
    return Drive();
  }
};

struct StepCase {
  const char* name;
  // Blocks are written x, height, z, whereas the target below holds only x and z.
  PieceBlock b0, b1;
  int target[4];  // column0 (x, z), column1 (x, z)
  std::vector<Cell> filled;
  PieceBlock want0, want1;
  // Whether the step finds block 1 already in its column. A step that itself brings it there still
  // expects false, because arrival is noted by the following step.
  bool reached;
};

// Each case shows one choice of a single step: a move in x, else one in z, and a turn once block 0
// is in its column. For example, with block 0 at x 0 and wanted at (1, 2), x + 1 would put block 1
// into the jama at (2, 10, 0), so both blocks go to z 1 instead.
TEST_F(DriverTest, OneStepTable) {
  const StepCase cases[] = {
      {"turns straight onto block 1's target",
       {0, 19, 1},
       {1, 19, 1},
       {0, 1, 0, 2},
       {},
       {0, 19, 1},
       {0, 19, 2},
       false},
      {"x moves come first",
       {2, 10, 2},
       {2, 10, 1},
       {0, 0, 0, 1},
       {},
       {1, 10, 2},
       {1, 10, 1},
       false},
      {"a blocked x move lets the z move happen",
       {0, 10, 0},
       {1, 10, 0},
       {1, 2, 2, 2},
       {{2, 10, 0, Jama}},
       {0, 10, 1},
       {1, 10, 1},
       false},
      {"a move that would push block 1 off the board is skipped",
       {1, 10, 1},
       {0, 10, 1},
       {0, 2, 0, 1},
       {},
       {1, 10, 2},
       {0, 10, 2},
       false},
      {"block 1 in place counts as reached even when block 0 is held off",
       {1, 10, 1},
       {0, 10, 1},
       {0, 0, 0, 1},
       {{1, 10, 0, Jama}},
       {1, 10, 1},
       {0, 10, 1},
       true},
      {"in place: nothing moves",
       {1, 4, 1},
       {1, 4, 2},
       {1, 1, 1, 2},
       {},
       {1, 4, 1},
       {1, 4, 2},
       true},
      {"blocked target side: the free side",
       {1, 8, 1},
       {2, 8, 1},
       {1, 1, 1, 2},
       {{1, 8, 2, Jama}},
       {1, 8, 1},
       {1, 8, 0},
       false},
      {"one side blocked by a block: the other side",
       {1, 8, 1},
       {1, 8, 2},
       {1, 1, 1, 0},
       {{0, 8, 1, Jama}},
       {1, 8, 1},
       {2, 8, 1},
       false},
      {"one side off the board: the other side",
       {1, 8, 0},
       {2, 8, 0},
       {1, 0, 0, 0},
       {},
       {1, 8, 0},
       {1, 8, 1},
       false},
      {"both sides blocked: the blocks trade places",
       {1, 5, 1},
       {2, 5, 1},
       {1, 1, 0, 1},
       {{1, 5, 0, Jama}, {1, 5, 2, Jama}},
       {2, 5, 1},
       {1, 5, 1},
       false},
      {"the level of the pair is kept; only cells at its level block",
       {1, 5, 1},
       {2, 5, 1},
       {1, 1, 1, 0},
       {{1, 4, 0, Jama}, {1, 6, 0, Jama}},
       {1, 5, 1},
       {1, 5, 0},
       false},
  };
  for (const StepCase& c : cases) {
    // Settings made in SetUp belong to the fixture's own game, so the opponent must be set again
    // for this one; Step brings its match clock up to date.
    rules::OwnedGame game;  // each case in a fresh game
    rules::Match().opponent = 5;
    for (const Cell& cell : c.filled) Fill({cell});
    SetPair(c.b0, c.b1);
    Target(c.target[0], c.target[1], c.target[2], c.target[3]);
    // Taken before Step advances the clock, so an arrival noted during the step is strictly later.
    uint32_t before = clock_.Now();
    Step();
    ExpectPair(c.want0, c.want1, c.name);
    EXPECT_EQ(Cp(1).targetReachedAt != 0, c.reached) << c.name;
    if (c.reached) {
      EXPECT_GT(Cp(1).targetReachedAt, before) << c.name;
    }
  }
}

// Block 1 must go from x 2 to x 0 around block 0, but both cells beside the pivot are blocked.
// Trading places puts block 0 at x 2 and block 1 at x 1; one move by -1 then brings them to 1 and
// 0.
TEST_F(DriverTest, TradedPlacesThenOneMoveReachTheTarget) {
  Fill({{1, 5, 0, Jama}, {1, 5, 2, Jama}});
  SetPair({1, 5, 1}, {2, 5, 1});
  Target(1, 1, 0, 1);
  Step();
  ExpectPair({2, 5, 1}, {1, 5, 1}, "exchange");
  Step();
  ExpectPair({1, 5, 1}, {0, 5, 1}, "move x - 1");
  EXPECT_EQ(Cp(1).targetReachedAt, 0u);
  Step();
  EXPECT_EQ(Cp(1).targetReachedAt, clock_.Now());
  uint32_t reached = clock_.Now();
  // The drop delay is measured from the arrival time, so a later step in place must not renew it.
  Step();
  EXPECT_EQ(Cp(1).targetReachedAt, reached) << "the first arrival is kept";
}

// Block 1 is opposite its target, so either side cell will do: an even draw takes z 0, an odd one
// z 2.
TEST_F(DriverTest, TwoFreeSidesAreChosenByOneDraw) {
  int toA = 0, toB = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Cp(0) = Cp(1) = CpState{};
    SetPair({1, 8, 1}, {2, 8, 1});
    Target(1, 1, 0, 1);
    Random().Seed(seed);
    bool expectA = Random().Next() % 2 == 0;
    // The second number of the seed. After reseeding, the stream gives it next only if the driver
    // drew exactly once.
    int32_t after = Random().Next();
    Random().Seed(seed);
    Step();
    const PieceBlock& b1 = Player().piece.block[1];
    ASSERT_EQ(b1.x, 1);
    ASSERT_EQ(b1.z, expectA ? 0 : 2) << "seed " << seed;
    EXPECT_EQ(Random().Next(), after) << "one draw per turn";
    (expectA ? toA : toB)++;
  }
  // Guards the test itself: the 40 seeds must exercise both sides.
  EXPECT_GT(toA, 0);
  EXPECT_GT(toB, 0);
}

// From the spawn place on an empty board, every one of the 24 placements the planner can choose
// is reached within a few steps, and the pair then stays put.
TEST_F(DriverTest, EveryPlacementIsReachedFromTheSpawnPlace) {
  for (int x = 0; x < 3; ++x) {
    for (int z = 0; z < 3; ++z) {
      for (int d = 0; d < kPlacementDirections; ++d) {
        int x1 = x + kDirectionDx[d], z1 = z + kDirectionDz[d];
        // Nine columns with four directions make 36 pairs; the 12 that leave the board are
        // skipped, which gives the 24.
        if (x1 < 0 || x1 > 2 || z1 < 0 || z1 > 2) continue;
        // Several seeds, since a half turn with both sides free depends on a draw.
        for (uint32_t seed : {1u, 2u, 3u}) {
          Random().Seed(seed);
          Cp(0) = Cp(1) = CpState{};
          SetPair({0, 19, 1}, {1, 19, 1});
          Target(x, z, x1, z1);
          int steps = 0;
          // The limit ends the loop if the pair never arrives. The last step counted moves
          // nothing; it only finds the pair in place.
          while (Cp(1).targetReachedAt == 0 && steps < 12) {
            Step();
            ++steps;
          }
          ASSERT_NE(Cp(1).targetReachedAt, 0u) << x << z << d << " seed " << seed;
          ExpectPair({x, 19, z}, {x1, 19, z1}, "at the target");
          Step();
          ExpectPair({x, 19, z}, {x1, 19, z1}, "stays");
        }
      }
    }
  }
}

TEST_F(DriverTest, ALandedBlockStopsTheDriverButNotTheCamera) {
  SetPair({0, 3, 1}, {1, 4, 1});
  Player().piece.landed[0] = 1;
  Target(2, 2, 2, 1);
  // A marker value: so long ago that a step is due, so only the landed block can keep it
  // unchanged.
  Cp(1).lastStepAt = 77;
  rules::Camera before = Player().camera;
  rules::BoardCommands asked = Step();
  ExpectPair({0, 3, 1}, {1, 4, 1}, "landed");
  EXPECT_EQ(asked.count, 0) << "no command for a landed pair";
  EXPECT_EQ(Cp(1).lastStepAt, 77u);
  EXPECT_NE(Player().camera.eye, before.eye);
}

// The drop is held once the pair has waited in its planned place for more than one driver step
// of the level, and never before the pair is there.
TEST_F(DriverTest, TheDropIsHeldOneStepIntervalAfterThePairIsInPlace) {
  for (int level = 1; level <= 5; ++level) {
    Cp(0) = Cp(1) = CpState{};
    rules::Match().opponent = level;
    SetPair({0, 19, 1}, {1, 19, 1});
    Target(1, 1, 1, 2);
    rules::BoardCommands asked = Step();
    ASSERT_EQ(Cp(1).targetReachedAt, 0u) << "level " << level;
    EXPECT_EQ(asked.held & rules::kHoldDrop, 0) << "level " << level << ": not in place yet";
    // Two moves and a turn bring it there; the step after finds it in place.
    for (int i = 0; i < 6 && Cp(1).targetReachedAt == 0; ++i) asked = Step();
    ASSERT_NE(Cp(1).targetReachedAt, 0u) << "level " << level;
    const uint32_t reached = Cp(1).targetReachedAt;
    EXPECT_EQ(reached, rules::Match().now);
    EXPECT_EQ(asked.held & rules::kHoldDrop, 0) << "level " << level << ": just arrived";
    const uint32_t interval = StepInterval(level);
    // At level 5 the interval is 0, and that moment was already checked on arrival. At the other
    // levels a wait of exactly one interval must not yet hold the drop.
    if (interval > 0) {
      Advance(interval);
      EXPECT_EQ(Drive().held & rules::kHoldDrop, 0) << "level " << level << ": one interval";
    }
    // Comes to 1 ms at every level, since the clock stands at reached + interval here. At level 1
    // the drop is thus held 1001 ms after arrival.
    Advance(reached + interval + 1 - rules::Match().now);
    EXPECT_NE(Drive().held & rules::kHoldDrop, 0) << "level " << level << ": past one interval";
    ExpectPair({1, 19, 1}, {1, 19, 2}, "waiting in place");
  }
}

// Ticks every 5 ms for three seconds and counts the steps the driver takes.
TEST_F(DriverTest, StepsComeAtThePaceOfTheLevel) {
  struct Case {
    int level;
    int steps;
  };
  // The first tick steps at once and the last is at 2995 ms. Level 2, at 750 ms, steps at 0, 750,
  // 1500 and 2250, which makes 4; level 5 steps on all 600 ticks.
  for (Case c : {Case{1, 3}, Case{2, 4}, Case{3, 6}, Case{4, 12}, Case{5, 600}}) {
    Cp(0) = Cp(1) = CpState{};
    rules::Match().opponent = c.level;
    SetPair({0, 19, 1}, {1, 19, 1});
    Target(2, 1, 2, 2);
    int steps = 0;
    uint32_t lastStep = Cp(1).lastStepAt;
    for (int tick = 0; tick < 600; ++tick) {
      Drive();
      // Steps are counted by their time stamp, not by movement, because the pair is soon in place
      // and later steps leave it still.
      if (Cp(1).lastStepAt != lastStep) ++steps, lastStep = Cp(1).lastStepAt;
      Advance(5);
    }
    EXPECT_EQ(steps, c.steps) << "level " << c.level;
    EXPECT_EQ(StepInterval(c.level), static_cast<uint32_t>((5 - c.level) * 250));
  }
}

TEST_F(DriverTest, TheFirstCallOfAMatchTurnsTheCameraByAThousandthOfARadian) {
  rules::Camera& camera = Player().camera;
  camera = rules::Camera{};
  // At one fifteenth of a radian per second a gap of 5 s would turn the camera by a third of a
  // radian; the expected position allows only 0.001.
  Cp(1).lastOrbitAt = clock_.Now() - 5000;
  Drive();
  const double a = 0.001;
  const double vx = 1.0, vz = -49.0;  // eye - target = (1, 35, -49)
  // The offset (1, -49) in x and z turns to about (0.951, -49.001), so the eye ends near (2.951,
  // 55, -47.001).
  EXPECT_NEAR(camera.eye.x, 2.0 + vx * std::cos(a) + vz * std::sin(a), 1e-4);
  EXPECT_NEAR(camera.eye.y, 55.0, 1e-4);
  EXPECT_NEAR(camera.eye.z, 2.0 - vx * std::sin(a) + vz * std::cos(a), 1e-4);
  EXPECT_EQ(Cp(1).lastOrbitAt, clock_.Now());
}

TEST_F(DriverTest, TheCameraCirclesItsTargetAtOneFifteenthRadianPerSecond) {
  rules::Camera& camera = Player().camera;
  camera = rules::Camera{};
  Cp(1).lastOrbitAt = clock_.Now();
  auto heading = [&] { return std::atan2(camera.eye.z - 2.0, camera.eye.x - 2.0); };
  // About -1.55 rad. Falling by 1 rad leaves it above -pi, so atan2 does not jump and the plain
  // difference is the angle turned.
  double start = heading();
  for (int tick = 0; tick < 3000; ++tick) {  // 15 s of 5 ms ticks
    Advance(5);
    Drive();
  }
  // A positive turn takes +x toward -z: the heading measured from +x toward +z falls by 1 rad.
  double turned = start - heading();
  EXPECT_NEAR(turned, 1.0, 1e-3);
  // Small errors could add up over 3000 turns, so the distance to the target and the eye's height
  // are checked too.
  EXPECT_NEAR(platform::Vec3Length(camera.eye - camera.target), std::sqrt(3627.0), 1e-3);
  EXPECT_NEAR(camera.eye.y, 55.0, 1e-3);
}

// 128 ms before the millisecond clock wraps at 2^32.
class WrappingDriverTest : public DriverTest {
 protected:
  WrappingDriverTest() : DriverTest(0xFFFFFF80u) {}
};

TEST_F(WrappingDriverTest, TheStepTimerRunsAcrossTheWrap) {
  rules::Match().opponent = 4;
  SetPair({0, 19, 1}, {1, 19, 1});
  Target(2, 1, 2, 2);
  // The last step lies before the wrap and the next after it: 100 + 149 = 249 ms, with the clock
  // then reading 21. Only a difference taken in unsigned 32-bit arithmetic gives that.
  Cp(1).lastStepAt = clock_.Now() - 100;
  Drive();
  Advance(149);
  ASSERT_LT(clock_.Now(), 1000u) << "the clock has wrapped";
  Drive();
  ExpectPair({0, 19, 1}, {1, 19, 1}, "249 ms after the last step");
  // A step is due at exactly 250 ms, level 4's interval, whereas the drop needs more than one
  // interval.
  Advance(1);
  Drive();
  ExpectPair({1, 19, 1}, {2, 19, 1}, "250 ms after the last step");
}

}  // namespace
}  // namespace velmora::cp
