// Dealing new pairs, and the fall step that lowers, drops, lands and locks the falling pair.
//
// Both run with the match lock held: NewPiece on the thread that starts a match and in the fall
// step; FallStep on the player's own thread, once per tick.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

namespace velmora::rules {

// What FallStep reports. kFallStopped: the thread was asked to stop during the resolution of a
// lock; the caller must return at once without writing anything.
constexpr int32_t kFallIdle = 0;
constexpr int32_t kFallLocked = 1;
constexpr int32_t kFallStopped = -1;

// Milliseconds between two normal fall steps at speed level (0..19): 1000 at 0, 98 at 19.
uint32_t FallInterval(int32_t level);

// Fills piece with a fresh random pair of gMatch.gameLevel's colours at the spawn place
// (blocks at (0, 19, 1) and (1, 19, 1)); draws the random numbers in a fixed order.
void NewPiece(Piece& piece);

// One fall step of player p (0 or 1). Lowers the pair when its time is due, when the player
// holds the down or drop key, or when the computer player drops; lands blocks one by one; at the
// lock advances the queue and resolves the board (which sleeps with the lock released).
int32_t FallStep(int p);

}  // namespace velmora::rules
