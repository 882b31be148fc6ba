// The match is a value: a copy steps exactly as the match it was copied from, given the same
// commands, and stepping a copy changes nothing outside it (not the match on screen, not the
// sound player, not the watchers).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/commands.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/services.h"
#include "rules/support/match_fixture.h"

namespace velmora::rules {
namespace {

using namespace velmora::testing;

class CountingWatcher final : public MatchWatcher {
 public:
  void MatchStarted(const MatchState&) override { ++calls; }
  void Shown(const MatchState&) override { ++calls; }
  void MatchLeft() override { ++calls; }
  int calls = 0;
};

// Everything a tick can change that a player sees or that decides later ticks.
void ExpectSamePlay(const MatchState& a, const MatchState& b, uint32_t tick) {
  SCOPED_TRACE(tick);
  ASSERT_EQ(a.now, b.now);
  ASSERT_EQ(a.random.state, b.random.state);
  ASSERT_EQ(a.over, b.over);
  ASSERT_EQ(a.winner, b.winner);
  for (int p = 0; p < 2; ++p) {
    const PlayerState& x = a.players[p];
    const PlayerState& y = b.players[p];
    ASSERT_EQ(x.board.cells, y.board.cells) << "board " << p;
    ASSERT_EQ(std::memcmp(&x.piece, &y.piece, sizeof x.piece), 0) << "board " << p;
    ASSERT_EQ(x.pendingJama, y.pendingJama);
    ASSERT_EQ(x.chainCount, y.chainCount);
    ASSERT_EQ(x.level, y.level);
    ASSERT_EQ(a.run[p].phase, b.run[p].phase);
    ASSERT_EQ(a.run[p].due, b.run[p].due);
  }
  ASSERT_EQ(a.events.count, b.events.count);
  for (int i = 0; i < a.events.count; ++i) {
    ASSERT_EQ(a.events.events[i].kind, b.events.events[i].kind) << "event " << i;
    ASSERT_EQ(a.events.events[i].value, b.events.events[i].value) << "event " << i;
  }
}

class MatchValueTest : public MatchTest {
 protected:
  // A computer-against-computer match a minute in: resolutions, jama and chains under way.
  void StartDemo(uint32_t seed) {
    Match().random.Seed(seed);
    Match().versus = 1;
    Match().opponent = 4;
    SetAppScreen(Playing);
    StartMatch();
    Match().demoStart = clock_.Now();
    Run(60000);
  }
};

TEST_F(MatchValueTest, ACopyStepsAsTheMatchWithTheSameCommands) {
  StartDemo(11);
  MatchState copy = Match();
  // Commands a person might give board 0 as well, the same to both.
  TickCommands commands;
  commands.board[0].Push(Command::Move(1, 0));
  commands.board[0].Push(Command::Turn(true));
  commands.board[0].held = kHoldStepDown;
  bool sawAPass = false, sawJama = false;
  for (uint32_t tick = 0; tick < 60000 / kTickMs; ++tick) {
    const TickCommands& given = tick % 40 == 0 ? commands : TickCommands{};
    // The game clock stands elsewhere for each: a step reads only the match's own clock.
    clock_.Advance(3);
    StepMatch(Match(), given);
    clock_.Advance(7);
    StepMatch(copy, given);
    ExpectSamePlay(Match(), copy, tick);
    for (const Event& e : copy.events) {
      sawAPass = sawAPass || e.kind == EventKind::DeletePass;
      sawJama = sawJama || e.kind == EventKind::JamaDropped;
    }
  }
  // The minute compared had the rules' waits in it, not only falling pairs.
  EXPECT_TRUE(sawAPass);
  EXPECT_TRUE(sawJama);
}

TEST_F(MatchValueTest, SteppingACopyTouchesNothingOutsideIt) {
  StartDemo(12);
  CountingWatcher watcher;
  AddWatcher(&watcher);
  sound_.Clear();
  const MatchState before = Match();
  MatchState copy = Match();
  // Ten minutes of the copy: the demo ends and starts again in it.
  int started = 0;
  for (uint32_t tick = 0; tick < 600000 / kTickMs; ++tick) {
    for (const Event& e : StepMatch(copy, TickCommands{})) {
      if (e.kind == EventKind::MatchStarted) ++started;
    }
  }
  RemoveWatcher(&watcher);
  EXPECT_GT(started, 0) << "the copy's demo restarted at least once";
  EXPECT_EQ(watcher.calls, 0);
  EXPECT_TRUE(sound_.Events().empty());
  ExpectSamePlay(Match(), before, 0);
}

}  // namespace
}  // namespace velmora::rules
