// The benchmarks' entry point: it makes the game they run in, as the game's own does; a
// benchmark that wants its records as a program starts makes a fresh one of its own.
#include <benchmark/benchmark.h>

#include "shell/game.h"

int main(int argc, char** argv) {
  velmora::shell::Game game;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
