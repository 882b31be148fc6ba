// Figures of the rules: the idle 5 ms tick and one resolution of a full, mixed board.
#include <benchmark/benchmark.h>

#include <mutex>

#include "platform/keys.h"
#include "platform/program_state.h"
#include "platform/random.h"
#include "platform/sim_clock.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/match_lock.h"
#include "rules/resolve.h"

namespace {

using namespace velmora;

// A tick of a single match in which nothing is due: the pair was just lowered, no key is held.
void BM_PlayerTickIdle(benchmark::State& state) {
  platform::SimClock clock;
  platform::SetGameClock(&clock);
  platform::ResetProgramState();
  rules::gMatch.versus = 0;
  rules::gAppScreen.store(rules::Playing);
  rules::gMatch.players[0].lastFallTime = clock.Now();
  rules::gMatch.players[0].piece.spawnTime = clock.Now();
  {
    std::lock_guard guard(rules::MatchLock());
    for (auto _ : state) rules::PlayerTick(0);
  }
  rules::gAppScreen.store(rules::Title);
  platform::SetGameClock(nullptr);
}
BENCHMARK(BM_PlayerTickIdle);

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

// ResolveBoard on a full board; its 700 ms pauses pass on the simulated clock, so the time
// measured is the computation. The "per_pass" counter is the time of one deleting pass.
void BM_ResolveBoardFull(benchmark::State& state) {
  platform::SimClock clock;
  platform::SetGameClock(&clock);
  platform::ResetProgramState();
  rules::gMatch.versus = 0;
  rules::gMatch.gameLevel = rules::Easy;
  int64_t passes = 0;
  uint32_t seed = 1;
  std::lock_guard guard(rules::MatchLock());
  for (auto _ : state) {
    state.PauseTiming();
    rules::PlayerState& player = rules::gMatch.players[0];
    FillMixedBoard(player.board, seed++);
    player.pendingJama = 0;
    state.ResumeTiming();
    rules::ResolveBoard(0);
    passes += player.chainCount;
  }
  state.counters["passes"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  platform::SetGameClock(nullptr);
}
BENCHMARK(BM_ResolveBoardFull);

}  // namespace
