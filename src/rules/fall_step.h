// Dealing new pairs, and the fall step that lowers, drops, lands and locks the falling pair.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

namespace velmora::rules {

enum class FallResult {
  Idle,       // nothing locked
  Locked,     // the pair locked and the board is settled: FinishLock completes the lock
  Resolving,  // the pair locked and the resolution waits: its phases go on (resolve.h)
};

// Milliseconds between two normal fall steps at speed level (0..19): 1000 at 0, 98 at 19.
uint32_t FallInterval(int32_t level);

// Fills piece with a fresh random pair of m.gameLevel's colours at the spawn place
// (blocks at (0, 19, 1) and (1, 19, 1)); draws the random numbers in a fixed order.
void NewPiece(MatchState& m, Piece& piece);

// One fall step of player p (0 or 1). Lowers the pair when its time is due, when the player holds
// step-down or drop (held, HeldBit), or when the computer player drops; lands blocks one by one;
// at the lock advances the queue and starts the resolution of the board.
FallResult FallStep(MatchState& m, int p, uint8_t held, bool computerDrops);

// What follows a lock once the board is settled: the computer player plans the new pair, the
// lock's time is kept, and single play may roll random jama after a pair's first landing.
void FinishLock(MatchState& m, int p);

}  // namespace velmora::rules
