// The move driver: plays the computer player's falling pair one move per step, at the pace of its
// level, until block 1 stands over its planned column, and keeps the computer player's camera
// circling its board. The drop itself is the fall step's (it reads targetReachedAt).

#include <cstdint>

#include "cp/cp_state.h"
#include "platform/d3dx_math.h"
#include "rules/board.h"
#include "rules/commands.h"
#include "rules/game_state.h"

namespace velmora::cp {

namespace {

using rules::Piece;
using rules::PieceBlock;

// The eye circles the target about the vertical axis at 1/15 radian per second, keeping its
// height and the match's camera distance. A gap of more than a second (the first call of a
// match, a pause) turns it as if 15 ms had passed.
void OrbitCamera(rules::Camera& camera, CpState& state, uint32_t now, float distance) {
  uint32_t dt = now - state.lastOrbitAt;
  state.lastOrbitAt = now;
  if (dt > 1000) dt = 15;
  float angle = static_cast<float>(static_cast<double>(dt) * static_cast<double>(0.001f) / 15.0);
  platform::Vec3 v = camera.eye - camera.target;
  v = platform::Vec3TransformCoord(v, platform::MatrixRotationY(angle));
  camera.eye = camera.target + platform::Vec3Normalize(v) * distance;
}

// Block 0 toward its column, x before z; a blocked move gives way to the next one.
bool MoveTowardColumn(const rules::PlayerState& ps, const CpState& state,
                      rules::BoardCommands& out) {
  const PieceBlock& b0 = ps.piece.block[0];
  int tx = state.column0[0];
  int tz = state.column0[1];
  const rules::Command tries[4] = {rules::Command::Move(-1, 0), rules::Command::Move(+1, 0),
                                   rules::Command::Move(0, -1), rules::Command::Move(0, +1)};
  const bool wanted[4] = {b0.x > tx, b0.x < tx, b0.z > tz, b0.z < tz};
  for (int i = 0; i < 4; ++i) {
    if (wanted[i] && rules::CommandAllowed(ps, tries[i])) {
      out.Push(tries[i]);
      return true;
    }
  }
  return false;
}

// A quarter turn of block 1 about block 0 at block 1's level: straight onto the target column
// when that is one of the two free candidates, else to a free one (a coin decides between two);
// with both blocked the blocks trade places instead.
void TurnTowardColumn(rules::MatchState& match, const rules::PlayerState& ps, const CpState& state,
                      rules::BoardCommands& out) {
  const Piece& piece = ps.piece;
  const PieceBlock a = rules::TurnTarget(piece, true);
  const PieceBlock b = rules::TurnTarget(piece, false);
  bool freeA = rules::CellFree(ps.board, a.x, a.height, a.z);
  bool freeB = rules::CellFree(ps.board, b.x, b.height, b.z);
  int tx = state.column1[0];
  int tz = state.column1[1];
  // The candidates in the order the coin names them: the one at the lower x or z first.
  const bool clockwiseFirst = a.x + a.z < b.x + b.z;
  bool toA;
  if (a.x == tx && a.z == tz && freeA) {
    toA = true;
  } else if (b.x == tx && b.z == tz && freeB) {
    toA = false;
  } else if (freeA && freeB) {
    toA = (match.random.Next() % 2 == 0) == clockwiseFirst;
  } else if (freeA || freeB) {
    toA = freeA;
  } else {
    out.Push(rules::Command::Swap());
    return;
  }
  out.Push(rules::Command::Turn(toA));
}

}  // namespace

void DriveCpPiece(rules::MatchState& match, int player, rules::BoardCommands& out) {
  rules::PlayerState& ps = match.players[player];
  CpState& state = ps.cp;
  uint32_t now = match.now;
  OrbitCamera(ps.camera, state, now, match.cameraDistance);
  ChooseMove(match, player, out);
  // Once its pair has reached the planned place, it waits one driver step of its level and drops.
  if (state.targetReachedAt != 0 && now - state.targetReachedAt > StepInterval(match.opponent))
    out.held |= rules::kHoldDrop;
}

void ChooseMove(rules::MatchState& match, int player, rules::BoardCommands& out) {
  const rules::PlayerState& ps = match.players[player];
  CpState& state = match.players[player].cp;
  uint32_t now = match.now;
  const Piece& piece = ps.piece;
  if (piece.landed[0] != 0 || piece.landed[1] != 0) return;
  if (now - state.lastStepAt < StepInterval(match.opponent)) return;
  state.lastStepAt = now;

  if (MoveTowardColumn(ps, state, out)) return;
  if (piece.block[1].x == state.column1[0] && piece.block[1].z == state.column1[1]) {
    if (state.targetReachedAt == 0) state.targetReachedAt = now;
    return;
  }
  TurnTowardColumn(match, ps, state, out);
}

}  // namespace velmora::cp
