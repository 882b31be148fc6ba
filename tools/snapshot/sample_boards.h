// Made-up match records for looking at and measuring the in-game frame: boards filled to a
// given height with every block kind, a falling pair, a full next queue, and optional blocks
// in their drop and squash animations or in a deletion. Used by the snapshot tool, the drawing
// benchmarks and the scene tests; the game itself never calls it.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

namespace velmora::tools {

struct SampleBoard {
  int filledLevels = 13;        // two thirds of the 20 levels
  bool animations = true;       // one block dropping, one column squashing
  bool deleting = false;        // a third of the top layer marked for deletion
  uint32_t sinceDelete = 1500;  // ms since the last deletion started (at now)
  int32_t pendingJama = 0;
};

// Fills player p of match as described, as of time now (the match started long ago).
void FillSampleBoard(rules::MatchState& match, int p, const SampleBoard& board, uint32_t now);

}  // namespace velmora::tools
