#include "rules/commands.h"

#include <utility>

#include "platform/d3dx_math.h"
#include "rules/board.h"

namespace velmora::rules {

namespace {

bool AnyLanded(const Piece& piece) { return piece.landed[0] != 0 || piece.landed[1] != 0; }

// The free blocks of the pair can shift by (dx, dz): each has room there.
bool MoveAllowed(const PlayerState& player, int dx, int dz) {
  const Piece& piece = player.piece;
  bool anyFree = false;
  for (int b = 0; b < 2; ++b) {
    if (piece.landed[b] != 0) continue;
    anyFree = true;
    const PieceBlock& block = piece.block[b];
    if (!CellFree(player.board, block.x + dx, block.height, block.z + dz)) return false;
  }
  return anyFree;
}

// Where a quarter turn puts block 1, in board coordinates.
PieceBlock TurnedBlock(const Piece& piece, bool clockwise) {
  const PieceBlock& pivot = piece.block[0];
  int rx = piece.block[1].x - pivot.x;
  int rz = piece.block[1].z - pivot.z;
  return PieceBlock{pivot.x + (clockwise ? rz : -rz), piece.block[1].height,
                    pivot.z + (clockwise ? -rx : rx)};
}

// Block 1 goes a quarter turn around the pivot; refused against a wall or an occupied cell,
// without any shift to make room.
bool TurnAllowed(const PlayerState& player, bool clockwise) {
  if (AnyLanded(player.piece)) return false;
  PieceBlock b = TurnedBlock(player.piece, clockwise);
  return CellFree(player.board, b.x, b.height, b.z);
}

void MovePair(PlayerState& player, int dx, int dz) {
  Piece& piece = player.piece;
  for (int b = 0; b < 2; ++b) {
    if (piece.landed[b] != 0) continue;
    piece.block[b].x += dx;
    piece.block[b].z += dz;
  }
}

}  // namespace

bool CommandAllowed(const PlayerState& player, const Command& command) {
  switch (command.kind) {
    case CommandKind::Move:
      return MoveAllowed(player, command.dx, command.dz);
    case CommandKind::TurnCW:
      return TurnAllowed(player, true);
    case CommandKind::TurnCCW:
      return TurnAllowed(player, false);
    case CommandKind::Swap:
      return !AnyLanded(player.piece);
    case CommandKind::TurnCamera:
      return false;
  }
  return false;
}

PieceBlock TurnTarget(const Piece& piece, bool clockwise) { return TurnedBlock(piece, clockwise); }

void TurnView(Camera& camera, float yaw, float pitch, const platform::Vec3& up) {
  platform::Vec3 v = camera.eye - camera.target;
  platform::Mat4 turn = platform::MatrixRotationY(yaw);
  // The pitch comes first, about the axis across the view as it is; then the yaw. A turn about
  // the vertical alone needs no such axis (and a view straight down has none).
  if (pitch != 0.0f) {
    platform::Vec3 axis = platform::Vec3Normalize(platform::Vec3Cross(-v, up));
    turn = platform::MatrixMultiply(platform::MatrixRotationAxis(axis, pitch), turn);
  }
  camera.eye = camera.target + platform::Vec3TransformCoord(v, turn);
}

bool ApplyCommand(PlayerState& player, const Command& command, const platform::Vec3& up) {
  if (command.kind == CommandKind::TurnCamera) {
    TurnView(player.camera, command.yaw, command.pitch, up);
    return false;
  }
  if (!CommandAllowed(player, command)) return false;
  Piece& piece = player.piece;
  switch (command.kind) {
    case CommandKind::Move:
      MovePair(player, command.dx, command.dz);
      break;
    case CommandKind::TurnCW:
    case CommandKind::TurnCCW:
      piece.block[1] = TurnedBlock(piece, command.kind == CommandKind::TurnCW);
      break;
    case CommandKind::Swap:
      std::swap(piece.block[0], piece.block[1]);
      break;
    case CommandKind::TurnCamera:
      break;
  }
  return true;
}

}  // namespace velmora::rules
