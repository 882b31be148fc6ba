// What replays cost: the recorder's share of a match tick, the size of a recorded versus match
// per minute, and opening a long replay and seeking to its end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/real_clock.h"
#include "replay/recorder.h"
#include "replay/replay_track.h"
#include "rules/game_state.h"
#include "rules/services.h"
#include "sim/sim_match.h"

namespace {

using namespace velmora;
namespace fs = std::filesystem;

std::string BenchFolder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / ("velmora-replay-bench-" + std::string(name) +
                                                       "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, platform::FileKind::kReplay, bytes);
  return bytes;
}

// Plays one simulated match with a recorder and returns the file it wrote.
std::string RecordMatch(const tools::SimOptions& options, const std::string& folder,
                        uint32_t* length) {
  replay::RecorderOptions ro;
  ro.folder = folder;
  ro.recordDemos = true;
  ro.keepNewest = 1000;
  replay::Recorder recorder(ro);
  rules::AddWatcher(&recorder);
  const tools::SimResult result = tools::RunSimMatch(options);
  rules::RemoveWatcher(&recorder);
  recorder.Flush();
  if (length) *length = result.lengthMs;
  const auto written = recorder.Written();
  return written.empty() ? std::string() : written.back();
}

// The recorder's work in one match tick: the watcher call made after each tick, on a board
// mid-match whose falling pair moves and whose camera turns every tick (the worst
// case: every call queues a view). Run with the recorder's writer thread draining the queue.
void BM_RecordTick(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  tools::SimOptions options;
  options.seed = 4;
  options.level = 3;
  options.limitMs = 30000;
  tools::RunSimMatch(options);  // leaves the records of a board in play
  platform::RealClock clock;
  platform::SetGameClock(&clock);
  replay::RecorderOptions ro;
  ro.folder = BenchFolder("tick");
  replay::Recorder recorder(ro);
  rules::MatchState match = rules::Match();
  match.matchStartTime = platform::Now();
  match.demoStart = 0;
  match.over = 0;
  recorder.MatchStarted(match);
  uint32_t tick = 0;
  for (auto _ : state) {
    if (changing) {
      match.players[tick & 1].piece.block[0].height = static_cast<int32_t>(tick % 19);
      match.players[tick & 1].camera.eye.x += 0.001f;
    }
    recorder.Shown(match);
    ++tick;
  }
  recorder.MatchLeft();
  recorder.Flush();
  platform::SetGameClock(nullptr);
  fs::remove_all(ro.folder);
}
BENCHMARK(BM_RecordTick)->ArgName("changing")->Arg(0)->Arg(1);

// Bytes of replay per minute of a computer-against-computer versus match, whose two cameras
// orbit all the time (a player's camera turns only while it is turned).
void BM_ReplayBytesPerMinute(benchmark::State& state) {
  const std::string folder = BenchFolder("size");
  double bytes = 0, minutes = 0;
  for (auto _ : state) {
    for (int level : {1, 3, 5}) {
      tools::SimOptions options;
      options.seed = 2;
      options.level = level;
      uint32_t length = 0;
      const std::string file = RecordMatch(options, folder, &length);
      if (file.empty()) {
        fs::remove_all(folder);
        return state.SkipWithError("the simulated match was not recorded");
      }
      bytes += static_cast<double>(fs::file_size(file));
      minutes += length / 60000.0;
    }
  }
  state.counters["KB_per_minute"] = bytes / 1024.0 / minutes;
  fs::remove_all(folder);
}
BENCHMARK(BM_ReplayBytesPerMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening a replay of a long match (4 min 37 s of versus) and seeking to its end, as the replay
// screen does when Enter and then End-of-match are asked for.
void BM_OpenAndSeekToEnd(benchmark::State& state) {
  tools::SimOptions options;
  options.seed = 1;
  options.level = 1;
  options.gameLevel = rules::Easy;
  uint32_t length = 0;
  const std::string folder = BenchFolder("long");
  const std::string file = RecordMatch(options, folder, &length);
  if (file.empty()) {
    fs::remove_all(folder);
    return state.SkipWithError("the simulated match was not recorded");
  }
  const std::string bytes = ReadAll(file);
  fs::remove_all(folder);
  for (auto _ : state) {
    replay::Track track;
    if (!track.Open(bytes, nullptr)) state.SkipWithError("the replay does not open");
    rules::MatchState m;
    track.MatchAt(track.Length(), m, nullptr, nullptr);
    benchmark::DoNotOptimize(m.players[0].board.cells[0][0][0]);
  }
  state.counters["match_s"] = length / 1000.0;
  state.counters["file_KB"] = bytes.size() / 1024.0;
}
BENCHMARK(BM_OpenAndSeekToEnd)->Unit(benchmark::kMillisecond);

}  // namespace
