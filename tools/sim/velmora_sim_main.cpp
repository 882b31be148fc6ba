// velmora-sim: plays computer-against-computer matches headless on the simulated clock and
// prints one line per match on stdout (the same lines on every run), then how much faster than
// real time they ran on stderr. With --record DIR each match is also written as a replay.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "replay/recorder.h"
#include "rules/records.h"
#include "rules/services.h"
#include "sim/net_match.h"
#include "sim/sim_match.h"
#include "sim/sim_options.h"

int main(int argc, char** argv) {
  // What the game keeps, for the whole run; each match starts with its rules records afresh.
  velmora::rules::OwnedGame game;
  using velmora::tools::kSimUsage;
  std::vector<std::string> args(argv + 1, argv + argc);
  velmora::tools::SimCommand command = velmora::tools::ParseSimCommand(args);
  if (command.help) {
    std::fputs(kSimUsage, stdout);
    return 0;
  }
  if (!command.error.empty()) {
    std::fprintf(stderr, "velmora-sim: %s\n%s", command.error.c_str(), kSimUsage);
    return 2;
  }

  // The local matches are set up as the attract demo sets one up, so the recorder is told to keep
  // them; an online match is recorded as the game records one.
  std::unique_ptr<velmora::replay::Recorder> recorder;
  if (!command.recordFolder.empty()) {
    velmora::replay::RecorderOptions options;
    options.folder = command.recordFolder;
    options.gameVersion = "velmora-sim";
    options.recordDemos = true;
    options.keepNewest = SIZE_MAX;
    recorder = std::make_unique<velmora::replay::Recorder>(options);
    velmora::rules::AddWatcher(recorder.get());
  }
  if (command.net) {
    int status = 1;
    std::fputs(velmora::tools::RunNetMatch(command.netOptions, status).c_str(), stdout);
    if (recorder) {
      recorder->Flush();
      for (const std::string& path : recorder->Written()) {
        std::fprintf(stderr, "recorded %s\n", path.c_str());
      }
    }
    if (recorder) velmora::rules::RemoveWatcher(recorder.get());
    return status;
  }
  uint64_t simulatedMs = 0;
  int unfinished = 0;
  int unrecorded = 0;
  auto begin = std::chrono::steady_clock::now();
  for (const velmora::tools::SimOptions& options : command.matches) {
    velmora::tools::SimResult result = velmora::tools::RunSimMatch(options);
    std::printf("%s\n", velmora::tools::FormatSimResult(result).c_str());
    std::fflush(stdout);
    if (recorder) {
      const size_t before = recorder->Written().size();
      recorder->Flush();
      const std::vector<std::string> written = recorder->Written();
      if (written.size() == before) {
        ++unrecorded;  // the recorder has said why on stderr
      } else {
        std::fprintf(stderr, "recorded %s\n", written.back().c_str());
      }
    }
    simulatedMs += result.lengthMs;
    if (result.winner < 0) ++unfinished;
  }
  double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  std::fprintf(stderr, "%zu matches, %.1f simulated s in %.1f s: %.0fx real time\n",
               command.matches.size(), simulatedMs / 1000.0, wallMs / 1000.0,
               wallMs > 0 ? simulatedMs / wallMs : 0.0);
  if (recorder) velmora::rules::RemoveWatcher(recorder.get());
  return unfinished == 0 && unrecorded == 0 ? 0 : 1;
}
