// What a player asks of a board in one tick, in board space: the same commands whoever plays it
// (the keyboard and mouse, a joystick, the computer player, a replay or the network).
//
// The screen that takes input maps keys, buttons and the mouse to commands once, using the
// camera as it is at that moment (a move "forward" becomes a step along x or z). The match
// applies them at the start of the board's next tick, through ApplyCommand: the only place a
// pair moves, turns or swaps.
#pragma once

#include <array>
#include <cstdint>

#include "rules/game_state.h"

namespace velmora::rules {

enum class CommandKind : uint8_t {
  Move,        // one cell along x (dx) or z (dz)
  TurnCW,      // block 1 a quarter turn clockwise about block 0
  TurnCCW,     // ... counter-clockwise
  Swap,        // the two blocks trade places
  TurnCamera,  // the view turns by yaw and pitch (radians); only what is drawn changes
};

struct Command {
  CommandKind kind = CommandKind::Move;
  int8_t dx = 0;
  int8_t dz = 0;
  float yaw = 0.0f;
  float pitch = 0.0f;

  static Command Move(int dx, int dz) {
    return Command{CommandKind::Move, static_cast<int8_t>(dx), static_cast<int8_t>(dz)};
  }
  static Command Turn(bool clockwise) {
    return Command{clockwise ? CommandKind::TurnCW : CommandKind::TurnCCW};
  }
  static Command Swap() { return Command{CommandKind::Swap}; }
  static Command Camera(float yaw, float pitch) {
    return Command{CommandKind::TurnCamera, 0, 0, yaw, pitch};
  }
  bool operator==(const Command&) const = default;
};

// What a player holds down during a tick.
enum HeldBit : uint8_t {
  kHoldStepDown = 1,  // the pair steps down every 200 ms
  kHoldDrop = 2,      // the pair drops (200 ms after the last lock at the earliest)
  kHoldCameraUp = 4,  // camera keys: the view turns a little every tick
  kHoldCameraDown = 8,
  kHoldCameraLeft = 16,
  kHoldCameraRight = 32,
};

// One board's commands for one tick.
struct BoardCommands {
  static constexpr int kMaxCommands = 16;
  // How far a held camera key turns the view in a tick, in radians: the player's camera speed
  // setting (5, the default, turns it 0.01).
  static constexpr float CameraStepOf(float cameraSpeed) { return cameraSpeed * 0.01f / 5.0f; }
  float cameraStep = CameraStepOf(5.0f);
  uint8_t held = 0;
  uint8_t count = 0;
  std::array<Command, kMaxCommands> commands{};

  // Adds a command; one past the room a tick has is dropped (no player presses sixteen keys in
  // 5 ms).
  void Push(const Command& command) {
    if (count < kMaxCommands) commands[count++] = command;
  }
};

struct TickCommands {
  BoardCommands board[2];
};

// Applies one command to player's pair (or view) with the rules for blocked moves and turns:
// a move shifts the free blocks when each has room, a turn is refused against a wall or a block
// without any shift to make room, a swap needs both blocks free; a pair with a landed block turns
// and swaps no more. True when the pair moved (a camera turn counts as nothing moved).
bool ApplyCommand(PlayerState& player, const Command& command, const platform::Vec3& up);
// Whether ApplyCommand would move the pair, without moving it (the computer player asks before it
// chooses).
bool CommandAllowed(const PlayerState& player, const Command& command);
// Where a quarter turn would put block 1.
PieceBlock TurnTarget(const Piece& piece, bool clockwise);

// The view's turn, the one camera rule of the match and the replays: the eye goes round the
// target by pitch about the horizontal axis across the view, then by yaw about the vertical.
void TurnView(Camera& camera, float yaw, float pitch, const platform::Vec3& up);

}  // namespace velmora::rules
