// The command line of velmora-sim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/sim_match.h"

namespace velmora::tools {

struct SimCommand {
  std::vector<tools::SimOptions> matches;  // in the order they are played and printed
  bool help = false;
  std::string error;  // not empty: the command line was not understood
};

// Reads the arguments after the program name:
//   --seed N | --seeds A-B      the random seeds (default 1)
//   --level L | --levels A-B    the computer players' level, 1..5 (default 3)
//   --game-level G              0 EASY .. 4 MANIA, or its name (default 1, NORMAL)
//   --all                       seeds 1-20 at every level 1-5
//   --help
// Every seed is played at every level, seeds in the outer loop.
SimCommand ParseSimCommand(const std::vector<std::string>& args);

extern const char kSimUsage[];

}  // namespace velmora::tools
