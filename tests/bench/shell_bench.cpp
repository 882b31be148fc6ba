// The game's two files: reading and writing config.ini and score.dat in memory, and one
// atomic save of score.dat into the working directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/atomic_file.h"
#include "rules/game_state.h"
#include "rules/ranking.h"
#include "shell/settings.h"

namespace {

using namespace velmora;

// The text is formatted once before the loop, so only parsing is timed. A new Settings in each
// iteration makes every parse start from the default values, and building that object is part of
// the measured time.
void BM_ReadSettings(benchmark::State& state) {
  const std::string text = shell::FormatSettings(rules::Settings{});
  for (auto _ : state) {
    rules::Settings s;
    shell::ReadSettings(text, s);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ReadSettings);

void BM_FormatSettings(benchmark::State& state) {
  rules::Settings s;
  for (auto _ : state) benchmark::DoNotOptimize(shell::FormatSettings(s));
}
BENCHMARK(BM_FormatSettings);

// Gives every level a full list whose scores fall by 1000 per place, so entries come out in
// descending order. Level 1, entry 2 gets 1000000 - 2000 = 998000 and the name "PLAYER 1-2".
// snprintf cuts a name to the size of its field and ends it with a zero.
rules::RankingTable FilledTable() {
  rules::RankingTable table{};
  for (int level = 0; level < rules::kRankingLevels; ++level) {
    for (int i = 0; i < rules::kRankingEntries; ++i) {
      table.score[level][i] = 1000000u - 1000u * i;
      std::snprintf(table.name[level][i], rules::kRankingNameSize, "PLAYER %d-%d", level, i);
    }
  }
  return table;
}

// The same table is overwritten in each iteration. Bytes processed is the file's size times the
// iterations, which adds a throughput figure to the time.
void BM_ReadRanking(benchmark::State& state) {
  const std::string bytes = rules::FormatRanking(FilledTable());
  rules::RankingTable table{};
  for (auto _ : state) {
    rules::ReadRanking(bytes, table);
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadRanking);

void BM_FormatRanking(benchmark::State& state) {
  const rules::RankingTable table = FilledTable();
  for (auto _ : state) benchmark::DoNotOptimize(rules::FormatRanking(table));
}
BENCHMARK(BM_FormatRanking);

// Temporary file, write, flush to disk and rename: the cost the game pays once at shutdown.
void BM_AtomicSaveRanking(benchmark::State& state) {
  const std::string bytes = rules::FormatRanking(FilledTable());
  const std::string path = "shell_bench_score.dat";
  for (auto _ : state) benchmark::DoNotOptimize(platform::WriteFileAtomically(path, bytes));
  // Each save replaces the file of the one before, so a single file is left to delete once timing
  // has ended.
  std::remove(path.c_str());
}
BENCHMARK(BM_AtomicSaveRanking)->Unit(benchmark::kMicrosecond);

}  // namespace
