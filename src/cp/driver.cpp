// The move driver: plays the computer player's falling pair one move per step, at the pace of its
// level, until block 1 stands over its planned column, and keeps the computer player's camera
// circling its board. The drop itself is the fall step's (it reads targetReachedAt).

#include <cstdint>

#include "cp/cp_state.h"
#include "platform/clock.h"
#include "platform/d3dx_math.h"
#include "platform/random.h"
#include "rules/board.h"
#include "rules/game_state.h"

namespace velmora::cp {

namespace {

using rules::Board;
using rules::CellFree;
using rules::Piece;
using rules::PieceBlock;

// The eye circles the target about the vertical axis at 1/15 radian per second, keeping its
// height and the match's camera distance. A gap of more than a second (the first call of a
// match, a pause) turns it as if 15 ms had passed.
void OrbitCamera(rules::Camera& camera, CpState& state, uint32_t now) {
  uint32_t dt = now - state.lastOrbitAt;
  state.lastOrbitAt = now;
  if (dt > 1000) dt = 15;
  float angle = static_cast<float>(static_cast<double>(dt) * static_cast<double>(0.001f) / 15.0);
  platform::Vec3 v = camera.eye - camera.target;
  v = platform::Vec3TransformCoord(v, platform::MatrixRotationY(angle));
  camera.eye = camera.target + platform::Vec3Normalize(v) * rules::gMatch.cameraDistance;
}

// Shifts both blocks by (dx, dz) when block 1 stays on the board and both target cells are free.
bool TryShift(const Board& board, Piece& piece, int dx, int dz) {
  PieceBlock& b0 = piece.block[0];
  PieceBlock& b1 = piece.block[1];
  if (!CellFree(board, b0.x + dx, b0.height, b0.z + dz)) return false;
  if (!CellFree(board, b1.x + dx, b1.height, b1.z + dz)) return false;
  b0.x += dx;
  b0.z += dz;
  b1.x += dx;
  b1.z += dz;
  return true;
}

// Block 0 toward its column, x before z; a blocked move gives way to the next one.
bool MoveTowardColumn(const Board& board, Piece& piece, const CpState& state) {
  const PieceBlock& b0 = piece.block[0];
  int tx = state.column0[0];
  int tz = state.column0[1];
  if (b0.x > tx && TryShift(board, piece, -1, 0)) return true;
  if (b0.x < tx && TryShift(board, piece, +1, 0)) return true;
  if (b0.z > tz && TryShift(board, piece, 0, -1)) return true;
  if (b0.z < tz && TryShift(board, piece, 0, +1)) return true;
  return false;
}

// A quarter turn of block 1 about block 0 at block 1's level: straight onto the target column
// when that is one of the two free candidates, else to a free one (a coin decides between two);
// with both blocked the blocks trade places instead.
void TurnTowardColumn(const Board& board, Piece& piece, const CpState& state) {
  PieceBlock& b0 = piece.block[0];
  PieceBlock& b1 = piece.block[1];
  int h = b1.height;
  int ax, az, bx, bz;
  if (b1.x == b0.x) {
    ax = b0.x - 1, az = b0.z, bx = b0.x + 1, bz = b0.z;
  } else {
    ax = b0.x, az = b0.z - 1, bx = b0.x, bz = b0.z + 1;
  }
  bool freeA = CellFree(board, ax, h, az);
  bool freeB = CellFree(board, bx, h, bz);
  int tx = state.column1[0];
  int tz = state.column1[1];
  bool toA;
  if (ax == tx && az == tz && freeA) {
    toA = true;
  } else if (bx == tx && bz == tz && freeB) {
    toA = false;
  } else if (freeA && freeB) {
    toA = platform::Rand() % 2 == 0;
  } else if (freeA || freeB) {
    toA = freeA;
  } else {
    PieceBlock held = b0;
    b0 = b1;
    b1 = held;
    return;
  }
  b1.x = toA ? ax : bx;
  b1.z = toA ? az : bz;
}

}  // namespace

void DriveCpPiece(int player) {
  rules::PlayerState& ps = rules::gMatch.players[player];
  CpState& state = gCpState[player];
  uint32_t now = platform::Now();
  OrbitCamera(ps.camera, state, now);

  Piece& piece = ps.piece;
  if (piece.landed[0] != 0 || piece.landed[1] != 0) return;
  if (now - state.lastStepAt < StepInterval(rules::gMatch.opponent)) return;
  state.lastStepAt = now;

  if (MoveTowardColumn(ps.board, piece, state)) return;
  if (piece.block[1].x == state.column1[0] && piece.block[1].z == state.column1[1]) {
    if (state.targetReachedAt == 0) state.targetReachedAt = now;
    return;
  }
  TurnTowardColumn(ps.board, piece, state);
}

}  // namespace velmora::cp
