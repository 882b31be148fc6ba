// Resolution of a board after a lock: group deletion with chains, points, jama generation and
// the jama drop.
//
// The resolution runs in the board's ticks: each wait (700 ms per deleting pass, 50 ms per jama
// block, the looks every 10 ms until the last jama block has landed) is a phase of the board's run
// (game_state.h, BoardRun), due at the tick it ends, and the match goes on meanwhile.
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
void FloodGroup(MatchState& m, int32_t kind, int x, int height, int z, int32_t& counter,
                VisitBytes& visit, int p);

// Starts the resolution of p's board after a lock and runs it until its first wait (false; the
// board's phase is the wait) or its end (true).
bool BeginResolution(MatchState& m, int p);
// Goes on with the resolution whose wait is over, to its next wait (false) or its end (true).
bool ContinueResolution(MatchState& m, int p);

// Lets blocks fall into empty cells below them; true when anything moved.
bool CollapseBoard(MatchState& m, int p);

// Turns p's attackPoints into jama: cancels p's own pending jama, and in versus sends the rest.
void GenerateJama(MatchState& m, int p);

// A resolution that deleted nothing drops the board's pendingJama onto it, one block every 50 ms,
// spread over all nine columns before any column gets a second block.

}  // namespace velmora::rules
