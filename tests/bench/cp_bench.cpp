// The computer player's costs: one plan on a half-full board, and one whole demo match stepped
// back to back (its figure "x real time" is simulated ms per wall ms).

#include <benchmark/benchmark.h>

#include "cp/cp_state.h"
#include "rules/game_state.h"
#include "shell/game.h"
#include "sim/sim_match.h"

namespace {

using namespace velmora;

// Columns filled to uneven heights around 10 with the six colours, jama and one all-colour
// block: about half of the 180 cells.
void FillHalfBoard(rules::Board& board) {
  const int heights[3][3] = {{12, 8, 11}, {9, 10, 7}, {13, 9, 11}};
  int n = 0;
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z)
      for (int h = 0; h < heights[x][z]; ++h) board.cells[x][h][z] = (n++ * 7) % 8 + 1;
  board.cells[1][9][1] = rules::All;
}

void BM_PlanPlacement(benchmark::State& state) {
  velmora::shell::Game game;  // a fresh game, as the program starts
  rules::Match().versus = 1;
  rules::Match().opponent = static_cast<int32_t>(state.range(0));
  rules::PlayerState& player = rules::Match().players[1];
  FillHalfBoard(player.board);
  player.piece.colour[0] = rules::Red;
  player.piece.colour[1] = rules::Blue;
  rules::Match().random.Seed(1);
  for (auto _ : state) {
    velmora::cp::PlanPlacement(rules::Match(), 1);
    benchmark::DoNotOptimize(player.cp.column0);
  }
}
BENCHMARK(BM_PlanPlacement)->ArgName("level")->DenseRange(1, 5, 2);

void BM_SimMatch(benchmark::State& state) {
  tools::SimOptions options;
  options.seed = 1;
  options.level = static_cast<int32_t>(state.range(0));
  double simulatedMs = 0;
  for (auto _ : state) {
    tools::SimResult result = tools::RunSimMatch(options);
    simulatedMs += result.lengthMs;
  }
  state.counters["x_real_time"] =
      benchmark::Counter(simulatedMs / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimMatch)
    ->ArgName("level")
    ->Arg(3)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
