// The command line of velmora-sim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/net_match.h"
#include "sim/sim_match.h"

namespace velmora::tools {

struct SimCommand {
  std::vector<tools::SimOptions> matches;  // in the order they are played and printed
  bool net = false;                        // an online match instead (--net-host / --net-join)
  NetOptions netOptions;
  std::string recordFolder;  // --record: where each match's replay is written
  bool help = false;
  std::string error;  // not empty: the command line was not understood
};

// Reads the arguments after the program name:
//   --seed N | --seeds A-B      the random seeds (default 1)
//   --level L | --levels A-B    the computer players' level, 1..5 (default 3)
//   --game-level G              0 EASY .. 4 MANIA, or its name (default 1, NORMAL)
//   --all                       seeds 1-20 at every level 1-5
//   --net-host PORT             an online match hosted on 127.0.0.1:PORT
//   --net-join HOST:PORT        an online match joined at HOST:PORT
//   --speed N                   online: the match clock runs N times real time (1..64)
//   --matches N                 online host: N matches in a row (default 1)
//   --net-bad N                 online: N malformed messages at the match start (tests)
//   (online, --seed and --level pick this side's seed and computer player)
//   --record DIR                write a replay of each match into DIR
//   --help
// Every seed is played at every level, seeds in the outer loop.
SimCommand ParseSimCommand(const std::vector<std::string>& args);

extern const char kSimUsage[];

}  // namespace velmora::tools
