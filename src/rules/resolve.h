// Resolution of a board after a lock: group deletion with chains, points, jama generation and
// the jama drop.
//
// All of it runs on the resolving player's thread with the match lock held; the sleeps (700 ms
// per deleting pass, 50 ms per jama block, the wait for the last block's fall) release the lock
// so that the main thread can draw and take input meanwhile. The functions that sleep return
// false when the thread was asked to stop; nothing has been written after that sleep.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

namespace velmora::rules {

// Visit bytes of one resolution pass, indexed like the cells.
using VisitBytes = CellArray<uint8_t>;

// Bits of a visit byte.
constexpr uint8_t kVisitFlooding = 1;        // colour cell reached by the flood under way
constexpr uint8_t kVisitSmall = 2;           // colour cell of a finished group that stays
constexpr uint8_t kVisitDelete = 3;          // colour or jama cell deleted in this pass
constexpr uint8_t kVisitAllFlooding = 0x08;  // All cell reached by the flood under way
constexpr uint8_t kVisitAllDelete = 0x10;    // All cell of at least one group that goes

// Points of one deleting pass: n blocks in chain step chain (1 = first deleting pass), with
// kinds the number of block kinds deleted during the resolution so far.
uint32_t PassPoints(int32_t n, int32_t chain, int32_t kinds);

// Floods the group of kind from (x, height, z) on player p's board, counting its members.
void FloodGroup(int32_t kind, int x, int height, int z, int32_t& counter, VisitBytes& visit, int p);

// The whole resolution of p's board. False when the thread was asked to stop meanwhile.
bool ResolveBoard(int p);

// Lets blocks fall into empty cells below them; true when anything moved.
bool CollapseBoard(int p);

// Turns p's attackPoints into jama: cancels p's own pending jama, and in versus sends the rest.
void GenerateJama(int p);

// Drops t's pendingJama onto t's board, spread over all nine columns before any column gets a
// second block. False when the thread was asked to stop meanwhile.
bool DropJama(int t);

}  // namespace velmora::rules
