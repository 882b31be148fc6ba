// Headless computer-against-computer matches on the simulated clock, for velmora-sim, its tests
// and the benchmarks.
//
// A match is set up as the attract demo sets one up (versus, both boards played by computer
// players of one level, demoStart set) after seeding the match's random stream, and its steps run
// back to back, with no clock at all, until a board tops out. The same seed, level and game level
// always play the same match.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::tools {

struct SimOptions {
  uint32_t seed = 1;
  int32_t level = 3;      // computer player level 1..5, for both boards
  int32_t gameLevel = 1;  // 0 EASY .. 4 MANIA
  // A match still running after this much simulated time is stopped without a winner.
  uint32_t limitMs = 4u * 60u * 60u * 1000u;
};

struct SimPlayerStats {
  int32_t piecesLocked = 0;
  int32_t deletingPasses = 0;  // every pass of a resolution that deleted blocks
  int32_t chains = 0;          // resolutions that went on to a second deleting pass
  int32_t longestChain = 0;    // most deleting passes of one resolution
  int32_t finalLevel = 0;
};

struct SimResult {
  SimOptions options;
  int32_t winner = -1;    // -1: the limit was reached first
  uint32_t lengthMs = 0;  // from the match start (its 2000 ms start delay included) to the top-out
  SimPlayerStats players[2];
};

// Plays one match in the running game, its rules records made afresh first (rules/records.h);
// they keep the last match.
SimResult RunSimMatch(const SimOptions& options);

// One line for the result, the same for the same match on every run.
std::string FormatSimResult(const SimResult& result);

}  // namespace velmora::tools
