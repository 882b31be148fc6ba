// The computer player: its per-board record, the placement planner and the move driver.
//
// Both run inside the match's step (rules/match_flow.h) on the match they are given: they take
// time from the match clock and draw from the match's random stream, and the driver says what it
// does as the same commands a person's input becomes (rules/commands.h). The computer player's
// moves play no sound.
#pragma once

#include <cstdint>

namespace velmora::rules {
struct MatchState;
struct BoardCommands;
}  // namespace velmora::rules

namespace velmora::cp {

struct CpState {
  int32_t column0[2] = {0, 0};   // (x, z) chosen for block 0
  int32_t column1[2] = {0, 0};   // (x, z) chosen for block 1
  uint32_t targetReachedAt = 0;  // when the driver first found the pair in place; 0 = not yet
  uint32_t lastStepAt = 0;
  uint32_t lastOrbitAt = 0;
};

// Chooses the target columns for the player's current piece; clears targetReachedAt.
void PlanPlacement(rules::MatchState& match, int player);
// One driver step: orbits the camera, chooses the move or turn toward the target (ChooseMove)
// and holds the drop once the pair has waited in place one driver step.
void DriveCpPiece(rules::MatchState& match, int player, rules::BoardCommands& out);
// The move or turn of one driver step, at the pace of the level.
void ChooseMove(rules::MatchState& match, int player, rules::BoardCommands& out);

// Milliseconds between two driver steps of a computer player of level (1..5; other values are
// taken as the nearest level): 1000 at level 1 down to 0 at level 5. The same time passes between
// reaching the target and the drop.
uint32_t StepInterval(int32_t level);

}  // namespace velmora::cp
