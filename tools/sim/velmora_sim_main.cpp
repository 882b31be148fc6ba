// velmora-sim: plays computer-against-computer matches headless on the simulated clock and
// prints one line per match on stdout (the same lines on every run), then how much faster than
// real time they ran on stderr.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/net_match.h"
#include "sim/sim_match.h"
#include "sim/sim_options.h"

int main(int argc, char** argv) {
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

  if (command.net) {
    int status = 1;
    std::fputs(velmora::tools::RunNetMatch(command.netOptions, status).c_str(), stdout);
    return status;
  }

  uint64_t simulatedMs = 0;
  int unfinished = 0;
  auto begin = std::chrono::steady_clock::now();
  for (const velmora::tools::SimOptions& options : command.matches) {
    velmora::tools::SimResult result = velmora::tools::RunSimMatch(options);
    std::printf("%s\n", velmora::tools::FormatSimResult(result).c_str());
    std::fflush(stdout);
    simulatedMs += result.lengthMs;
    if (result.winner < 0) ++unfinished;
  }
  double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  std::fprintf(stderr, "%zu matches, %.1f simulated s in %.1f s: %.0fx real time\n",
               command.matches.size(), simulatedMs / 1000.0, wallMs / 1000.0,
               wallMs > 0 ? simulatedMs / wallMs : 0.0);
  return unfinished == 0 ? 0 : 1;
}
