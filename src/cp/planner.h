// The contact ratings behind PlanPlacement, for the planner's tests and for tools that show why
// the computer player chose a place.
#pragma once

#include <array>
#include <cstdint>

#include "rules/game_state.h"

namespace velmora::cp {

// Directions from block 0's column to block 1's column, in the order that settles ties.
constexpr int kPlacementDirections = 4;
constexpr int kDirectionDx[kPlacementDirections] = {+1, -1, 0, 0};
constexpr int kDirectionDz[kPlacementDirections] = {0, 0, +1, -1};

// Scores indexed [x][z][d]: block 0 in column (x, z), block 1 in column (x + dx[d], z + dz[d]).
using PlacementScores =
    std::array<std::array<std::array<int32_t, kPlacementDirections>, rules::kBoardDepth>,
               rules::kBoardWidth>;

// The contact part of the rating of every candidate (no noise): for a block-1 column on the
// board with room, the matching blocks around every empty cell of block 0's column plus, once per
// such empty cell, the matching blocks around block 1's landing cell. Other candidates score 0.
// A cell matches a colour when it holds that colour or the all-colour block.
PlacementScores ContactScores(const rules::Board& board, int32_t colour0, int32_t colour1);

}  // namespace velmora::cp
