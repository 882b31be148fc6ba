// The placement planner: once per piece, rates every way of setting the flat pair onto the board
// by the same-coloured blocks each block would touch, blurs the rating with noise at the weak
// levels, and keeps the best; with nothing to rate it heads for the lowest columns.

#include "cp/planner.h"

#include <cstdint>

#include "cp/cp_state.h"
#include "platform/random.h"
#include "rules/board.h"
#include "rules/game_state.h"

namespace velmora::cp {

namespace {

using rules::All;
using rules::Board;
using rules::Empty;
using rules::kBoardDepth;
using rules::kBoardHeight;
using rules::kBoardWidth;
using rules::LowestEmpty;
using rules::OnFloor;

constexpr int kDirections = kPlacementDirections;
constexpr const int* kDx = kDirectionDx;
constexpr const int* kDz = kDirectionDz;

bool Matches(int32_t cell, int32_t colour) {
  return cell != Empty && (cell == colour || cell == All);
}

// How many of the six face neighbours of (x, h, z) hold colour or the all-colour block.
int Touches(const Board& board, int x, int h, int z, int32_t colour) {
  int count = 0;
  if (x + 1 < kBoardWidth) count += Matches(board.cells[x + 1][h][z], colour);
  if (x - 1 >= 0) count += Matches(board.cells[x - 1][h][z], colour);
  if (z + 1 < kBoardDepth) count += Matches(board.cells[x][h][z + 1], colour);
  if (z - 1 >= 0) count += Matches(board.cells[x][h][z - 1], colour);
  if (h + 1 < kBoardHeight) count += Matches(board.cells[x][h + 1][z], colour);
  if (h - 1 >= 0) count += Matches(board.cells[x][h - 1][z], colour);
  return count;
}

int32_t Noise(int32_t level, platform::RandomStream& random) {
  switch (level) {
    case 1:
      return random.Next() % 100;
    case 2:
      return random.Next() % 50;
    case 3:
      return random.Next() % 30;
    default:
      return 0;
  }
}

using Scores = PlacementScores;

// Every candidate with room gets the noise of the level, drawn again for every empty cell of
// block 0's column (the last draw stays), so the number of draws depends on the board.
void AddNoise(const Board& board, int32_t level, platform::RandomStream& random, Scores& scores) {
  bool noisy = level >= 1 && level <= 3;
  for (int x = 0; x < kBoardWidth; ++x) {
    for (int z = 0; z < kBoardDepth; ++z) {
      for (int h = 0; h < kBoardHeight; ++h) {
        if (board.cells[x][h][z] != Empty) continue;
        for (int d = 0; d < kDirections; ++d) {
          bool room = OnFloor(x + kDx[d], z + kDz[d]);
          scores[x][z][d] = room && noisy ? Noise(level, random) : 0;
        }
      }
    }
  }
}

// Block 0 scores the matching blocks next to every empty cell of its column; block 1 scores the
// matching blocks next to its landing cell once for each empty cell of block 0's column.
void AddContacts(const Board& board, int32_t c0, int32_t c1, Scores& scores) {
  int landing[kBoardWidth][kBoardDepth];
  int touch1[kBoardWidth][kBoardDepth];
  for (int x = 0; x < kBoardWidth; ++x) {
    for (int z = 0; z < kBoardDepth; ++z) {
      landing[x][z] = LowestEmpty(board, x, z);
      touch1[x][z] = landing[x][z] < kBoardHeight ? Touches(board, x, landing[x][z], z, c1) : 0;
    }
  }
  for (int x = 0; x < kBoardWidth; ++x) {
    for (int z = 0; z < kBoardDepth; ++z) {
      int empties = 0;
      int touch0 = 0;
      for (int h = 0; h < kBoardHeight; ++h) {
        if (board.cells[x][h][z] != Empty) continue;
        ++empties;
        touch0 += Touches(board, x, h, z, c0);
      }
      for (int d = 0; d < kDirections; ++d) {
        int nx = x + kDx[d];
        int nz = z + kDz[d];
        if (!OnFloor(nx, nz) || landing[nx][nz] == kBoardHeight) continue;
        scores[x][z][d] += empties * touch1[nx][nz] + touch0;
      }
    }
  }
}

// Nothing scored: block 0 to the lowest column (the first of equals), block 1 to its lowest
// neighbour. Full columns are passed over; where nothing has room the old choice stays.
void ChooseLowest(const Board& board, CpState& state) {
  int lowest = kBoardHeight;
  for (int x = 0; x < kBoardWidth && lowest > 0; ++x) {
    for (int z = 0; z < kBoardDepth && lowest > 0; ++z) {
      int level = LowestEmpty(board, x, z);
      if (level < lowest) {
        lowest = level;
        state.column0[0] = x;
        state.column0[1] = z;
      }
    }
  }
  lowest = kBoardHeight;
  for (int d = 0; d < kDirections; ++d) {
    int nx = state.column0[0] + kDx[d];
    int nz = state.column0[1] + kDz[d];
    if (!OnFloor(nx, nz)) continue;
    int level = LowestEmpty(board, nx, nz);
    if (level < lowest) {
      lowest = level;
      state.column1[0] = nx;
      state.column1[1] = nz;
    }
  }
}

}  // namespace

PlacementScores ContactScores(const Board& board, int32_t colour0, int32_t colour1) {
  PlacementScores scores{};
  AddContacts(board, colour0, colour1, scores);
  return scores;
}

void PlanPlacement(rules::MatchState& match, int player) {
  rules::PlayerState& ps = match.players[player];
  CpState& state = ps.cp;
  state.targetReachedAt = 0;

  Scores scores{};
  AddNoise(ps.board, match.opponent, match.random, scores);
  AddContacts(ps.board, ps.piece.colour[0], ps.piece.colour[1], scores);

  int32_t best = 0;
  for (int x = 0; x < kBoardWidth; ++x) {
    for (int z = 0; z < kBoardDepth; ++z) {
      for (int d = 0; d < kDirections; ++d) {
        if (scores[x][z][d] <= best) continue;
        best = scores[x][z][d];
        state.column0[0] = x;
        state.column0[1] = z;
        state.column1[0] = x + kDx[d];
        state.column1[1] = z + kDz[d];
      }
    }
  }
  if (best == 0) ChooseLowest(ps.board, state);
}

}  // namespace velmora::cp
