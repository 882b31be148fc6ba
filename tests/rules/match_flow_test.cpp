#include "rules/match_flow.h"
#include "rules/resolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/keys.h"
#include "rules/commands.h"
#include "rules/fall_step.h"
#include "rules/support/match_fixture.h"

namespace velmora::rules {
namespace {

using namespace velmora::testing;

class MatchFlowTest : public MatchTest {
 protected:
  // Starts a match the way the menus do: options set, screen Playing.
  void Start(bool versus, int32_t opponent, int32_t level = Easy) {
    Match().versus = versus ? 1 : 0;
    Match().opponent = opponent;
    Match().gameLevel = level;
    SetAppScreen(Playing);
    StartMatch();
  }
  // One tick of board p alone at the clock's time, as its due tick in play runs it (whatever its
  // start delay), with p holding held; the other board sits this tick out. The tick's sounds are
  // played and the watcher is shown the match.
  void Tick(int p, uint8_t held = 0) {
    BoardRun other = Match().run[1 - p];
    Match().run[1 - p].phase = BoardPhase::Stopped;
    Match().now = clock_.Now();
    Match().run[p].phase = BoardPhase::Ticking;
    Match().run[p].due = Match().now;
    TickCommands commands;
    commands.board[p].held = held;
    PlayEvents(StepMatch(commands));
    ShowToWatcher();
    if (Match().run[1 - p].phase == BoardPhase::Stopped) Match().run[1 - p] = other;
  }
  static bool Resolving(int p) {
    BoardPhase phase = Match().run[p].phase;
    return phase == BoardPhase::DeletePass || phase == BoardPhase::JamaBlock ||
           phase == BoardPhase::JamaLanding;
  }
  // Runs the match's ticks until the resolution board p's last tick started is over (the rest of
  // that tick runs then), the clock showing each tick's time; it is left at the last one's.
  void Settle(int p) {
    for (int i = 0; i < 2000 && Resolving(p); ++i) {
      clock_.Set(Match().now);
      PlayEvents(StepMatch(TickCommands{}));
      ShowToWatcher();
    }
    ASSERT_FALSE(Resolving(p));
  }
  // Steps the match up to (not including) game time t whatever the screen, as a driver that kept
  // stepping would: a match that was left must take no more ticks.
  void StepUntil(uint32_t t) {
    while (static_cast<int32_t>(t - Match().now) > 0) {
      clock_.Set(Match().now);
      PlayEvents(StepMatch(TickCommands{}));
    }
    clock_.RunUntil(t);
  }
  // Makes player p's next fall step land its pair: due, past the spawn guard.
  void MakeDue(int p) {
    Match().players[p].lastFallTime = clock_.Now() - 5000;
    Match().players[p].piece.spawnTime = clock_.Now() - 5000;
  }
  // Fills player p's board with jama up to and including height top.
  void FillWithJama(int p, int top) {
    for (int x = 0; x < 3; ++x)
      for (int h = 0; h <= top; ++h)
        for (int z = 0; z < 3; ++z) Match().players[p].board.cells[x][h][z] = Jama;
  }
  // A demo match as the attract timer starts it, with board 0 so full that its first landing
  // tops out at the first tick.
  uint32_t StartDemoThatTopsOut() {
    Match().titleIdleStart = clock_.Now() - 10001;
    RunTitleTimer(clock_.Now());
    EXPECT_EQ(AppScreen().load(), Playing);
    FillWithJama(0, 18);
    return clock_.Now();
  }
};

TEST_F(MatchFlowTest, StartMatchResetsTheMatchAndKeepsTheOptions) {
  PlayerState& p0 = Match().players[0];
  p0.board.cells[1][3][1] = Red;
  p0.arriveTime[1][3][1] = 5;
  p0.deleteMark[1][3][1] = 1;
  p0.level = 7;
  p0.attackPoints = 99;
  p0.deleteAccum = 9;
  p0.chainCount = 3;
  p0.chainDeleted = 12;
  p0.jamaFalling = 1;
  p0.jamaRate = 5;
  p0.camera.eye = {9, 9, 9};
  Match().players[1].pendingJama = 4;
  Match().players[1].jamaRate = 0;
  Match().over = Match().paused = Match().tempoRaised = 1;
  Match().winner = 1;
  Match().score = 1234;
  Match().demoStart = 77;
  Match().run[1].phase = BoardPhase::DeletePass;
  Match().random.Seed(4242);
  std::vector<int32_t> draws;
  for (int i = 0; i < 18; ++i) draws.push_back(Match().random.Next());
  Match().random.Seed(4242);

  Start(false, 3, Hard);
  uint32_t now = clock_.Now();
  EXPECT_EQ(p0.board.cells[1][3][1], Empty);
  EXPECT_EQ(p0.arriveTime[1][3][1], 0u);
  EXPECT_EQ(p0.deleteMark[1][3][1], 0);
  EXPECT_EQ(p0.level, 0);
  EXPECT_EQ(p0.attackPoints, 0u);
  EXPECT_EQ(p0.deleteAccum, 0);
  EXPECT_EQ(p0.chainCount, 0);
  EXPECT_EQ(p0.chainDeleted, 0);
  EXPECT_EQ(p0.jamaFalling, 0);
  EXPECT_EQ(p0.levelUpTime, now);
  EXPECT_EQ(Match().players[1].pendingJama, 0);
  EXPECT_EQ(p0.camera.eye, platform::Vec3(3, 55, -47));
  EXPECT_EQ(p0.camera.target, platform::Vec3(2, 20, 2));
  EXPECT_NEAR(Match().cameraDistance, std::sqrt(3627.0f), 1e-4);
  EXPECT_EQ(Match().over, 0);
  EXPECT_EQ(Match().paused, 0);
  EXPECT_EQ(Match().tempoRaised, 0);
  EXPECT_EQ(Match().winner, -1);
  EXPECT_EQ(Match().score, 0u);
  EXPECT_EQ(Match().demoStart, 0u);
  EXPECT_EQ(Match().matchStartTime, now);
  EXPECT_EQ(Match().now, now);
  // Only board 0 plays a single match, from its start delay.
  EXPECT_EQ(Match().run[0].phase, BoardPhase::StartDelay);
  EXPECT_EQ(Match().run[1].phase, BoardPhase::Stopped);
  // The options survive.
  EXPECT_EQ(Match().versus, 0);
  EXPECT_EQ(Match().opponent, 3);
  EXPECT_EQ(Match().gameLevel, Hard);
  EXPECT_EQ(p0.jamaRate, 5);
  EXPECT_EQ(Match().players[1].jamaRate, 0);
  // Player 0's falling pair and then its queue 0..4 take the first random draws, three each
  // (first colour, the All chance, second colour).
  std::vector<const Piece*> dealt = {&p0.piece};
  for (const Piece& next : p0.queue) dealt.push_back(&next);
  for (size_t i = 0; i < dealt.size(); ++i) {
    int32_t c0 = draws[3 * i] % 6 + 1;
    if (draws[3 * i + 1] % 15 == 0) c0 = All;
    EXPECT_EQ(dealt[i]->colour[0], c0) << "piece " << i;
    EXPECT_EQ(dealt[i]->colour[1], draws[3 * i + 2] % 6 + 1) << "piece " << i;
    EXPECT_EQ(dealt[i]->spawnTime, now);
  }
  // The match music starts from its beginning.
  std::vector<SoundEvent> events = sound_.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, -1);
  EXPECT_EQ(events[0].asMusic, 1);
  EXPECT_EQ(events[1].id, ids_.playMusic);
  EXPECT_EQ(events[1].asMusic, 1);
}

TEST_F(MatchFlowTest, NoTickDuringTheFirst2000Ms) {
  Start(false, 0);
  uint32_t start = clock_.Now();
  RunUntil(start + 2000);
  EXPECT_EQ(Match().players[0].piece.block[0].height, kSpawnHeight);
  RunUntil(start + 2001);
  // The first tick at 2000 ms: due at once, the spawn guard long passed.
  EXPECT_EQ(Match().players[0].piece.block[0].height, kSpawnHeight - 1);
  EXPECT_EQ(Match().players[0].lastFallTime, start + 2000);
}

// The top-out test follows the fall step and its resolution.
TEST_F(MatchFlowTest, TopOut) {
  struct Case {
    const char* name;
    std::vector<Placed> blocks;
    int pairHeight;  // the pair stands on the board there
    int32_t c0, c1;
    int32_t pendingJama;
    bool over;
  };
  std::vector<Placed> stack;  // columns (0, 1) and (1, 1) filled with jama up to height 18
  for (int h = 0; h <= 18; ++h) {
    stack.push_back({0, h, 1, Jama});
    stack.push_back({1, h, 1, Jama});
  }
  std::vector<Placed> redTop = stack;
  redTop[36] = {0, 18, 1, Red};
  redTop[37] = {1, 18, 1, Red};
  std::vector<Placed> lowBoard;  // every column full up to height 17
  for (int x = 0; x < 3; ++x)
    for (int h = 0; h <= 17; ++h)
      for (int z = 0; z < 3; ++z) lowBoard.push_back({x, h, z, Jama});
  const Case cases[] = {
      {"a block stored at height 19", stack, 19, Red, Green, 0, true},
      {"deleted by the same lock", redTop, 19, Red, Red, 0, false},
      {"below 19 the match goes on", lowBoard, 18, Red, Green, 0, false},
      {"jama dropped up to height 19", lowBoard, 18, Red, Green, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(false, 0);
    sound_.Clear();
    PutBlocks(0, c.blocks);
    uint32_t lockAt = clock_.Now();
    SetPair(0, c.pairHeight, 0, 1, 1, 1, c.c0, c.c1);
    Match().players[0].pendingJama = c.pendingJama;
    MakeDue(0);
    platform::ReleaseAllKeys();
    platform::SetKeyHeld(platform::vk::Space, true);  // the drop key, held through the lock
    Tick(0, kHoldDrop);
    Settle(0);
    // A key held at the end belongs to the match: its repeats must not leave the end screen.
    EXPECT_EQ(platform::KeyStale(platform::vk::Space), c.over);
    EXPECT_FALSE(platform::KeyStale('A'));
    platform::ReleaseAllKeys();
    EXPECT_EQ(Match().players[0].piece.landed[0], 0);  // the pair locked
    EXPECT_EQ(Match().over, c.over ? 1 : 0);
    EXPECT_EQ(Match().winner, -1);
    EXPECT_EQ(sound_.Effects(ids_.gameOver), c.over ? 1 : 0);
    if (c.over) {
      EXPECT_EQ(Match().overTime, clock_.Now());
      EXPECT_GE(Match().overTime, lockAt);
      EXPECT_EQ(sound_.Tempos(), std::vector<float>{1.0f});
    }
  }
}

TEST_F(MatchFlowTest, VersusTopOutNamesTheOtherPlayerWinner) {
  Start(true, 0);
  std::vector<Placed> stack;
  for (int h = 0; h <= 18; ++h) stack.push_back({1, h, 1, Jama});
  PutBlocks(1, stack);
  MakeDue(1);
  Tick(1);
  EXPECT_EQ(Match().over, 1);
  EXPECT_EQ(Match().winner, 0);
}

// The music speeds up once while either board has a block at height 16 or more, and slows down
// when both are lower again; never after the end, never in the demo.
TEST_F(MatchFlowTest, TempoFollowsTheHighestBoard) {
  Start(true, 0);
  Match().players[0].lastFallTime = clock_.Now();  // keep the pair still
  sound_.Clear();
  PutBlocks(1, {{2, 16, 2, Jama}});
  Tick(0);
  Tick(0);
  EXPECT_EQ(Match().tempoRaised, 1);
  EXPECT_EQ(sound_.Tempos(), std::vector<float>{1.5f});
  PutBlocks(1, {{2, 16, 2, Empty}, {2, 15, 2, Jama}});
  Tick(0);
  EXPECT_EQ(Match().tempoRaised, 0);
  EXPECT_EQ(sound_.Tempos(), (std::vector<float>{1.5f, 1.0f}));

  sound_.Clear();
  Match().demoStart = clock_.Now();
  PutBlocks(0, {{0, 17, 0, Jama}});
  Tick(0);
  EXPECT_TRUE(sound_.Tempos().empty());
}

TEST_F(MatchFlowTest, VersusLevelRisesEvery20Seconds) {
  Start(true, 0);
  uint32_t start = clock_.Now();  // this test ticks player 0 itself, at the times it chooses
  for (int level = 1; level <= 21; ++level) {
    SCOPED_TRACE(level);
    uint32_t deadline = start + static_cast<uint32_t>(level) * 20000;
    clock_.RunUntil(deadline);
    Tick(0);
    int expectedBefore = std::min(level - 1, 19);
    EXPECT_EQ(Match().players[0].level, expectedBefore);
    clock_.RunUntil(deadline + 1);
    Tick(0);
    int expected = std::min(level, 19);
    EXPECT_EQ(Match().players[0].level, expected);
    EXPECT_EQ(Match().players[1].level, expected);
    if (level <= 19) {
      EXPECT_EQ(Match().players[1].levelUpTime, deadline + 1);
    }
  }
}

TEST_F(MatchFlowTest, SingleLevelDoesNotRiseByTime) {
  Start(false, 0);
  clock_.Advance(60001);
  Tick(0);
  EXPECT_EQ(Match().players[0].level, 0);
}

TEST_F(MatchFlowTest, AttractDemoStartsAfterMoreThanTenIdleSeconds) {
  Match().versus = 0;
  uint32_t idle = clock_.Now();
  Match().titleIdleStart = idle;
  clock_.RunUntil(idle + 10000);
  RunTitleTimer(clock_.Now());
  EXPECT_EQ(AppScreen().load(), Title);
  clock_.RunUntil(idle + 10001);
  Match().random.Seed(99);
  int32_t opponent = Match().random.Next() % 5 + 1;
  Match().random.Seed(99);
  RunTitleTimer(clock_.Now());
  EXPECT_EQ(AppScreen().load(), Playing);
  EXPECT_EQ(Match().versus, 1);
  EXPECT_EQ(Match().opponent, opponent);
  EXPECT_EQ(Match().demoStart, idle + 10001);
  EXPECT_EQ(Match().matchStartTime, idle + 10001);
  // The title's timer only starts the demo; the demo's own ticks play it after the start delay.
  EXPECT_EQ(Match().players[0].camera.eye, platform::Vec3(3, 55, -47));
  EXPECT_EQ(Match().players[0].lastFallTime, 0u);
  EXPECT_EQ(Match().run[0].phase, BoardPhase::StartDelay);
  EXPECT_EQ(Match().run[1].phase, BoardPhase::StartDelay);
  // Both computer players play: after a few seconds both pairs have left the spawn height.
  Run(4000);
  for (const PlayerState& player : Match().players)
    EXPECT_TRUE(player.piece.block[0].height < kSpawnHeight || player.queue[0].spawnTime != 0);
  EXPECT_EQ(Match().over, 0);
}

TEST_F(MatchFlowTest, DemoRestartsTwoSecondsAfterItsTopOut) {
  std::set<int32_t> opponents;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    uint32_t start = StartDemoThatTopsOut();
    RunUntil(start + 2001);
    ASSERT_EQ(Match().over, 1);
    EXPECT_EQ(Match().overTime, start + 2000);
    EXPECT_EQ(Match().winner, 1);
    sound_.Clear();
    RunUntil(start + 4000);
    EXPECT_EQ(Match().over, 1);
    RunUntil(start + 4001);
    EXPECT_EQ(Match().over, 0);
    EXPECT_EQ(AppScreen().load(), Playing);
    EXPECT_EQ(Match().versus, 1);
    EXPECT_EQ(Match().matchStartTime, start + 4000);
    EXPECT_EQ(Match().demoStart, start + 4000);
    EXPECT_EQ(Match().winner, -1);
    EXPECT_EQ(CountKind(0, Jama), 0);
    EXPECT_GE(Match().opponent, 1);
    EXPECT_LE(Match().opponent, 5);
    opponents.insert(Match().opponent);
    EXPECT_EQ(sound_.Effects(ids_.gameOver), 0);  // the demo's end leaves the music alone
    SetAppScreen(Title);
  }
  EXPECT_GT(opponents.size(), 1u);
}

// The other board of a demo may top out too before the next match, when a resolution of its own
// ends over the top after the first top-out: the demo still restarts once, 2 s after the first.
TEST_F(MatchFlowTest, ASecondTopOutInTheDemoRestartsItOnlyOnce) {
  struct Starts final : MatchWatcher {
    void MatchStarted(const MatchState& m) override { at.push_back(m.matchStartTime); }
    void Shown(const MatchState&) override {}
    void MatchLeft() override {}
    std::vector<uint32_t> at;
  } starts;
  const uint32_t start = StartDemoThatTopsOut();
  // Board 1 is in a deleting pass (five reds on the floor) that ends after board 0's top-out,
  // with a column apart from them full to the top: its resolution's end tops it out as well.
  for (int x = 0; x < 3; ++x) Match().players[1].board.cells[x][0][0] = Red;
  Match().players[1].board.cells[0][1][0] = Red;
  Match().players[1].board.cells[1][1][0] = Red;
  RunUntil(start + 1900);
  Match().now = clock_.Now();
  ASSERT_FALSE(BeginResolution(Match(), 1));
  for (int h = 0; h <= kSpawnHeight; ++h) Match().players[1].board.cells[2][h][2] = Jama;
  AddWatcher(&starts);
  RunUntil(start + 2001);
  ASSERT_EQ(Match().over, 1);
  ASSERT_EQ(Match().overTime, start + 2000);
  RunUntil(start + 2700);
  EXPECT_EQ(Match().overTime, start + 2600) << "board 1 topped out at its resolution's end";
  RunUntil(start + 8000);
  RemoveWatcher(&starts);
  EXPECT_EQ(starts.at, std::vector<uint32_t>{start + 4000});
}

// A key that ends the demo during its pause between matches leaves the title on screen for good.
TEST_F(MatchFlowTest, LeavingTheDemoBetweenMatchesKeepsTheTitle) {
  uint32_t start = StartDemoThatTopsOut();
  RunUntil(start + 3000);
  ASSERT_EQ(Match().over, 1);
  ASSERT_EQ(Match().demoRestartPending, 1);
  SetAppScreen(Title);  // as the in-game key handler does
  EXPECT_EQ(Match().demoRestartPending, 0);
  StepUntil(start + 10000);
  EXPECT_EQ(AppScreen().load(), Title);
  EXPECT_EQ(Match().matchStartTime, start);
  EXPECT_EQ(Match().over, 1);
}

// A single match left during a deletion pause: the old resolution writes nothing more, neither
// into the left match nor into the one started next.
TEST_F(MatchFlowTest, LeftResolutionNeverTouchesTheNextMatch) {
  Start(false, 0);
  uint32_t start = clock_.Now();
  PutBlocks(0, {{0, 0, 0, Red}, {1, 0, 0, Red}});
  SetPair(0, 0, 0, 1, 1, 1, Red, Red);  // lands at the first tick and makes a group of four
  RunUntil(start + 2300);
  ASSERT_EQ(Match().players[0].chainCount, 1);
  ASSERT_EQ(Match().players[0].deleteMark[0][0][0], 1);
  ASSERT_EQ(Match().run[0].phase, BoardPhase::DeletePass);
  SetAppScreen(Title);
  EXPECT_EQ(Match().run[0].phase, BoardPhase::Stopped);
  // Past the end of the pause: the left match's records stay as they were when it was left.
  StepUntil(start + 3000);
  EXPECT_EQ(CountKind(0, Red), 4);
  EXPECT_EQ(Match().score, 0u);
  EXPECT_EQ(Match().players[0].lastLockTime, 0u);
  Start(false, 0);
  uint32_t second = clock_.Now();
  PutBlocks(0, {{2, 0, 2, Blue}});
  RunUntil(second + 1500);
  const PlayerState& player = Match().players[0];
  EXPECT_EQ(player.chainCount, 0);
  EXPECT_EQ(player.chainDeleted, 0);
  EXPECT_EQ(Match().score, 0u);
  EXPECT_EQ(player.attackPoints, 0u);
  EXPECT_EQ(player.deleteAccum, 0);
  EXPECT_EQ(player.deleteMark, CellArray<uint8_t>{});
  EXPECT_EQ(CountKind(0, Blue), 1);
  EXPECT_EQ(CountKind(0, Empty), kCellCount - 1);
  EXPECT_EQ(sound_.Effects(ids_.del), 1);  // only the old pass's
}

TEST_F(MatchFlowTest, LeavingPlayingStopsTheBoardsAtOnce) {
  Start(true, 0);
  uint32_t start = clock_.Now();
  RunUntil(start + 3000);
  ASSERT_EQ(Match().run[0].phase, BoardPhase::Ticking);
  ASSERT_EQ(Match().run[1].phase, BoardPhase::Ticking);
  int height = Match().players[0].piece.block[0].height;
  int otherHeight = Match().players[1].piece.block[0].height;
  ASSERT_LT(height, kSpawnHeight);
  SetAppScreen(Options);
  EXPECT_EQ(Match().run[0].phase, BoardPhase::Stopped);
  EXPECT_EQ(Match().run[1].phase, BoardPhase::Stopped);
  StepUntil(start + 9000);
  EXPECT_EQ(Match().players[0].piece.block[0].height, height);
  EXPECT_EQ(Match().players[1].piece.block[0].height, otherHeight);
  EXPECT_EQ(AppScreen().load(), Options);
}

// The camera keys (held bits) turn the eye around the target every tick they are held.
TEST_F(MatchFlowTest, CameraKeysTurnTheEyeAroundTheTarget) {
  struct Case {
    const char* name;
    uint8_t held;
    float yawTurn;  // change of the horizontal angle of eye - target over 50 ticks
    int pitchSign;  // sign of the change of the eye's height; "up" tilts the view up, so the
                    // eye goes down
  };
  const Case cases[] = {
      {"right", kHoldCameraRight, -0.5f, 0},
      {"left", kHoldCameraLeft, 0.5f, 0},
      {"right wins over left", kHoldCameraLeft | kHoldCameraRight, -0.5f, 0},
      {"up", kHoldCameraUp, 0.0f, -1},
      {"down wins over up", kHoldCameraUp | kHoldCameraDown, 0.0f, 1},
      {"nothing held", 0, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(false, 0);
    const Camera& camera = Match().players[0].camera;
    platform::Vec3 before = camera.eye - camera.target;
    for (int i = 0; i < 50; ++i) Tick(0, c.held);
    platform::Vec3 after = camera.eye - camera.target;
    float turned = std::atan2(after.z, after.x) - std::atan2(before.z, before.x);
    EXPECT_NEAR(turned, c.yawTurn, 1e-3);
    EXPECT_NEAR(platform::Vec3Length(after), std::sqrt(3627.0f), 1e-2);
    float rise = after.y - before.y;
    if (c.pitchSign == 0) {
      EXPECT_NEAR(rise, 0.0f, 1e-3);
    } else {
      EXPECT_GT(rise * static_cast<float>(c.pitchSign), 10.0f);
    }
    EXPECT_EQ(camera.target, platform::Vec3(2, 20, 2));
  }
}

}  // namespace
}  // namespace velmora::rules

namespace velmora::rules {
namespace {

// After a stall (the window dragged, the machine busy) the driver plays at most a second of ticks
// at once and then goes on from the present, rather than racing through all the time missed.
TEST_F(MatchFlowTest, AStallPlaysAtMostASecondOfTicksThenTheMatchGoesOnFromNow) {
  Start(true, 3, Normal);
  Run(3000);
  const auto none = [] { return TickCommands{}; };
  const uint32_t before = Match().now;
  clock_.Advance(5000);
  EXPECT_EQ(RunDueSteps(clock_.Now(), none), kMaxCatchUpSteps);
  EXPECT_EQ(Match().now, clock_.Now()) << "the rest of the stall is let go";
  EXPECT_LT(before + kMaxCatchUpSteps * kTickMs, clock_.Now());
  EXPECT_EQ(RunDueSteps(clock_.Now(), none), 0);
  clock_.Advance(16);
  EXPECT_EQ(RunDueSteps(clock_.Now(), none), 4) << "then 16 ms bring their ticks again";
  // The boards' ticks due in the stall come at once, not one by one.
  for (int p = 0; p < 2; ++p) EXPECT_GT(Match().run[p].due, clock_.Now() - kTickMs);
}

}  // namespace
}  // namespace velmora::rules
