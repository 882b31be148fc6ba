/*
 * Fills one player's record with a board computed by fixed formulas, so equal arguments give equal
 * boards. FillSampleBoard clears the player, takes each block from KindAt, then lays animation,
 * deletion, piece and queue state on top, with times set relative to now.
 */
#include "snapshot/sample_boards.h"

namespace velmora::tools {

namespace {

// The first match wins: (0,0,0) is Jama. Other cells get 1 to 6; (1,0,0) gives 2.
int32_t KindAt(int x, int h, int z) {
  if ((x * 7 + h * 5 + z * 3) % 17 == 0) return rules::Jama;
  if ((x + h + z) % 23 == 11) return rules::All;
  return 1 + (x + 2 * h + 4 * z + h / 3) % 6;
}

}  // namespace

void FillSampleBoard(rules::MatchState& match, int p, const SampleBoard& board, uint32_t now) {
  rules::PlayerState& player = match.players[p];
  player = rules::PlayerState{};
  const uint32_t settled = now - 60000;
  for (int x = 0; x < rules::kBoardWidth; ++x) {
    for (int h = 0; h < rules::kBoardHeight; ++h) {
      for (int z = 0; z < rules::kBoardDepth; ++z) {
        // Columns where x + z divides by 3 end one level lower: with 13 levels, (0,0) holds 12 and
        // (0,1) holds 13.
        const bool filled = h < board.filledLevels - ((x + z) % 3 == 0 ? 1 : 0);
        player.board.cells[x][h][z] = filled ? KindAt(x, h, z) : rules::Empty;
        player.arriveTime[x][h][z] = settled;
      }
    }
  }
  const int top = board.filledLevels - 1;
  if (board.animations && top >= 1) {
    // Columns (0,1) and (2,2) are among the full-height ones, so both cells hold a block.
    player.arriveTime[0][top][1] = now + 150;  // still dropping, three levels up
    player.arriveTime[2][top][2] = now - 90;   // landed; its column squashes
  }
  if (board.deleting && top >= 0) {
    for (int x = 0; x < rules::kBoardWidth; ++x) {
      for (int z = 0; z < rules::kBoardDepth; ++z) {
        if ((x + z) % 2 == 0 && player.board.cells[x][top][z] != rules::Empty) {
          player.deleteMark[x][top][z] = 1;
        }
      }
    }
  }
  player.lastDeleteTime = now - board.sinceDelete;
  player.chainCount = 3;
  player.chainDeleted = 17;
  player.level = 4;
  player.levelUpTime = now - 500;
  player.pendingJama = board.pendingJama;
  player.piece.block[0] = {1, 17, 1};
  player.piece.block[1] = {1, 18, 1};
  player.piece.colour[0] = rules::All;
  player.piece.colour[1] = rules::Yellow;
  for (int i = 0; i < rules::kNextQueueLength; ++i) {
    player.queue[i].colour[0] = 1 + (i * 2) % 6;
    player.queue[i].colour[1] = 1 + (i * 5 + 1) % 6;
  }
  player.queue[4].colour[1] = rules::Jama;
  match.matchStartTime = now - 60000;
  match.score = 1234560;
}

}  // namespace velmora::tools
