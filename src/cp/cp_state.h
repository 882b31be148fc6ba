// The computer player: its per-player record, the placement planner and the move driver.
//
// Both run on the player's own thread with the match lock held (the planner also on the thread
// that starts a match, before the player threads exist); gCpState is one of the records that lock
// guards (match_lock.h). They read and write rules::gMatch
// directly, take time from platform::Now() and draw from platform::Rand(); the computer player's
// moves play no sound.
#pragma once

#include <cstdint>

namespace velmora::cp {

struct CpState {
  int32_t column0[2] = {0, 0};   // (x, z) chosen for block 0
  int32_t column1[2] = {0, 0};   // (x, z) chosen for block 1
  uint32_t targetReachedAt = 0;  // when the driver first found the pair in place; 0 = not yet
  uint32_t lastStepAt = 0;
  uint32_t lastOrbitAt = 0;
};

extern CpState gCpState[2];

// Chooses the target columns for the player's current piece; clears targetReachedAt.
void PlanPlacement(int player);
// One driver step: orbit the camera, then move or turn the pair toward its target.
void DriveCpPiece(int player);

// Milliseconds between two driver steps of a computer player of level (1..5; other values are
// taken as the nearest level): 1000 at level 1 down to 0 at level 5. The same time passes between
// reaching the target and the drop.
uint32_t StepInterval(int32_t level);

// Puts both records back to their program-start values: the computer player's part of
// platform::ResetProgramState, for a test that plans afresh on a board it has laid out.
void ResetCpState();

}  // namespace velmora::cp
