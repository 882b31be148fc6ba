// The questions every rule asks of a board: is a cell on it, is it free, where does a block
// dropped into a column come to rest. The fall, the resolution, the jama drop, the in-game moves
// and the computer player all ask them here.
#pragma once

#include "rules/game_state.h"

namespace velmora::rules {

// (x, z) is one of the nine columns.
constexpr bool OnFloor(int x, int z) {
  return x >= 0 && x < kBoardWidth && z >= 0 && z < kBoardDepth;
}

// (x, height, z) is a cell of the board.
constexpr bool OnBoard(int x, int height, int z) {
  return OnFloor(x, z) && height >= 0 && height < kBoardHeight;
}

// (x, height, z) is a cell of the board and holds no block.
inline bool CellFree(const Board& board, int x, int height, int z) {
  return OnBoard(x, height, z) && board.cells[x][height][z] == Empty;
}

// The lowest empty height of column (x, z), scanning up from the floor: where a block dropped
// into the column lands. kBoardHeight when the column is full.
inline int LowestEmpty(const Board& board, int x, int z) {
  for (int h = 0; h < kBoardHeight; ++h) {
    if (board.cells[x][h][z] == Empty) return h;
  }
  return kBoardHeight;
}

}  // namespace velmora::rules
