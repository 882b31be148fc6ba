// Figures of the rules: a match step in which nothing happens, and one resolution of a full,
// mixed board.
#include <benchmark/benchmark.h>

#include "platform/sim_clock.h"
#include "rules/commands.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/resolve.h"
#include "shell/game.h"

namespace {

using namespace velmora;

// A step with nothing happening (a pair falling): a match of one board (single play) or of two
// (versus, both played by people) in the middle of play, past its start delay, no key held. The
// pairs hang in mid-air with their next fall step never due, so no step lowers, locks or resolves
// anything: what is measured is the step itself, one 5 ms tick of every board.
void BM_StepMatchNothingHappening(benchmark::State& state) {
  const int boards = static_cast<int>(state.range(0));
  platform::SimClock clock;
  platform::SetGameClock(&clock);
  velmora::shell::Game game;  // a fresh game, as the program starts
  rules::Match().random.Seed(1);
  rules::Match().versus = boards == 2 ? 1 : 0;
  rules::Match().opponent = 0;
  rules::Match().gameLevel = rules::Normal;
  rules::SetAppScreen(rules::Playing);
  rules::StartMatchAt(clock.Now());
  const rules::TickCommands none{};
  // Past the start delay, into play.
  while (rules::Match().now - rules::Match().matchStartTime < 2500) {
    for (int p = 0; p < boards; ++p) rules::Match().players[p].lastFallTime = rules::Match().now;
    rules::StepMatch(none);
  }
  for (int p = 0; p < boards; ++p) {
    if (rules::Match().run[p].phase != rules::BoardPhase::Ticking) {
      state.SkipWithError("the board is not in play");
      return;
    }
  }
  int64_t events = 0;
  for (auto _ : state) {
    for (int p = 0; p < boards; ++p) rules::Match().players[p].lastFallTime = rules::Match().now;
    events += rules::StepMatch(none).count;
  }
  // A step with something in it would have left events (a fall sound, a lock, a tempo change).
  if (events != 0) state.SkipWithError("a step had events: something happened");
  rules::SetAppScreen(rules::Title);
  platform::SetGameClock(nullptr);
}
BENCHMARK(BM_StepMatchNothingHappening)->Arg(1)->Arg(2)->ArgName("boards");

// Fills the board with every kind, a repeatable mix that deletes over several chained passes.
void FillMixedBoard(rules::Board& board, uint32_t seed) {
  uint32_t s = seed;
  for (auto& plane : board.cells) {
    for (auto& row : plane) {
      for (int32_t& kind : row) {
        s = s * 1103515245u + 12345u;
        kind = static_cast<int32_t>((s >> 16) % 8) + 1;
      }
    }
  }
}

// One resolution of a full board, from BeginResolution through every ContinueResolution; each
// 700 ms pass is skipped over by moving the match clock to the tick it is due at, so the time
// measured is the computation. The "per_pass" counter is the time of one deleting pass.
void BM_ResolveBoardFull(benchmark::State& state) {
  platform::SimClock clock;
  platform::SetGameClock(&clock);
  velmora::shell::Game game;  // a fresh game, as the program starts
  rules::Match().versus = 0;
  rules::Match().gameLevel = rules::Easy;
  rules::Match().now = clock.Now();
  int64_t passes = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    rules::PlayerState& player = rules::Match().players[0];
    FillMixedBoard(player.board, seed++);
    player.pendingJama = 0;
    rules::Match().events.Clear();
    state.ResumeTiming();
    bool done = rules::BeginResolution(rules::Match(), 0);
    while (!done) {
      rules::Match().now = rules::Match().run[0].due;
      rules::Match().events.Clear();
      done = rules::ContinueResolution(rules::Match(), 0);
    }
    passes += player.chainCount;
  }
  state.counters["passes"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rules::Match().run[0] = rules::BoardRun{};
  platform::SetGameClock(nullptr);
}
BENCHMARK(BM_ResolveBoardFull);

}  // namespace
