#include "rules/fall_step.h"

#include <algorithm>

#include "cp/cp_state.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "rules/board.h"
#include "rules/joystick_owner.h"
#include "rules/resolve.h"
#include "rules/services.h"

namespace velmora::rules {

namespace {

// Number of colours dealt at a game level: 4 in EASY, 5 in NORMAL, 6 above.
int32_t ColourCount(int32_t gameLevel) {
  if (gameLevel <= Easy) return 4;
  if (gameLevel == Normal) return 5;
  return 6;
}

bool BindingHeld(int p, int32_t binding) {
  const PlayerControls& controls = gSettings.players[p];
  if (controls.UseJoystick == 0) return platform::KeyHeld(binding);
  return (Joysticks().JoystickButton(JoystickOfPlayer(p), binding) & 0x80) != 0;
}

// The computer player's drop: once its pair has reached the planned place, it waits one driver
// step of its level (cp::StepInterval) and drops.
bool ComputerDrops(int p, uint32_t now) {
  if (!ComputerPlays(p)) return false;
  uint32_t reached = cp::gCpState[p].targetReachedAt;
  if (reached == 0) return false;
  return now - reached > cp::StepInterval(gMatch.opponent);
}

// Both blocks are stored: the next piece falls, the queue moves up and the board resolves.
// False when the thread was asked to stop during the resolution.
bool LockPiece(int p) {
  PlayerState& player = gMatch.players[p];
  Sound().Play(gSounds.fall, 0);
  player.piece = player.queue[0];
  player.piece.spawnTime = platform::Now();
  for (int i = 0; i + 1 < kNextQueueLength; ++i) player.queue[i] = player.queue[i + 1];
  NewPiece(player.queue[kNextQueueLength - 1]);
  if (!ResolveBoard(p)) return false;
  if (gMatch.versus != 0 && gMatch.opponent > 0) cp::PlanPlacement(p);
  player.lastLockTime = platform::Now();
  return true;
}

// Single play: after the first landing of a piece, player 0 may get random jama, more and more
// often as the level rises.
void RollRandomJama() {
  PlayerState& player = gMatch.players[0];
  if (player.pendingJama != 0) return;
  int32_t level = std::clamp(player.level, 0, 19);
  if (platform::Rand() % (24 - level) != 0) return;
  player.pendingJama = platform::Rand() % ((18 * level + 18) / 20 + 3);
}

struct PassResult {
  bool lockedNow = false;
  bool mixed = false;
  bool stopped = false;
};

// One pass over the two blocks of the pair: lowers the free ones (when lower is set), lands the
// ones resting on something, and locks the pair when both have landed.
PassResult PassOverBlocks(int p, bool lower, uint32_t now, bool& firstLanding) {
  PlayerState& player = gMatch.players[p];
  Piece& piece = player.piece;
  PassResult result;
  for (int i = 0; i < 2; ++i) {
    result.lockedNow = false;
    if (piece.landed[i] != 0) continue;
    PieceBlock& b = piece.block[i];
    if (CellFree(player.board, b.x, b.height - 1, b.z)) {
      if (lower) --b.height;
      continue;
    }
    piece.landed[i] = 1;
    player.board.cells[b.x][b.height][b.z] = piece.colour[i];
    player.arriveTime[b.x][b.height][b.z] = now;
    if (piece.landed[1 - i] == 0) {
      firstLanding = true;
      result.mixed = true;
      continue;
    }
    result.lockedNow = true;
    result.stopped = !LockPiece(p);
    break;
  }
  return result;
}

}  // namespace

uint32_t FallInterval(int32_t level) {
  int32_t l = std::clamp(level, 0, 19);
  return static_cast<uint32_t>(1000 - 950 * l / 20);
}

void NewPiece(Piece& piece) {
  int32_t colours = ColourCount(gMatch.gameLevel);
  piece.spawnTime = platform::Now();
  piece.colour[0] = platform::Rand() % colours + 1;
  if (gMatch.gameLevel != Easy && platform::Rand() % 15 == 0) piece.colour[0] = All;
  piece.block[0] = PieceBlock{0, kSpawnHeight, 1};
  piece.landed[0] = 0;
  piece.landed[1] = 0;
  piece.colour[1] = platform::Rand() % colours + 1;
  piece.block[1] = PieceBlock{piece.block[0].x + 1, kSpawnHeight, piece.block[0].z};
}

int32_t FallStep(int p) {
  PlayerState& player = gMatch.players[p];
  const PlayerControls& controls = gSettings.players[p];
  uint32_t now = platform::Now();
  bool due = now - player.lastFallTime > FallInterval(player.level);
  bool drop = (BindingHeld(p, controls.MoveFall) && now - player.lastLockTime > 200) ||
              ComputerDrops(p, now);
  bool down = BindingHeld(p, controls.MoveDown);
  if (!due && !drop && !(down && now - player.lastFallTime > 200)) return kFallIdle;
  if (now - player.piece.spawnTime <= 500) return kFallIdle;

  player.lastFallTime = now;
  bool lower = true;
  bool firstLanding = false;
  PassResult pass;
  for (;;) {
    pass = PassOverBlocks(p, lower, now, firstLanding);
    if (pass.stopped) return kFallStopped;
    if (drop && !pass.lockedNow) {
      lower = true;
    } else if (pass.mixed && !pass.lockedNow) {
      lower = false;
    } else {
      break;
    }
  }
  if (!firstLanding) return pass.lockedNow ? kFallLocked : kFallIdle;
  if (gMatch.versus == 0) RollRandomJama();
  if (pass.lockedNow) return kFallLocked;
  Sound().Play(gSounds.fall, 0);
  return kFallIdle;
}

}  // namespace velmora::rules
