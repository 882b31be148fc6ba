#include "rules/fall_step.h"

#include <algorithm>

#include "cp/cp_state.h"
#include "rules/board.h"
#include "rules/commands.h"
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

// Both blocks are stored: the next piece falls, the queue moves up and the board resolves.
// False while the resolution waits.
bool LockPiece(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  m.events.Push(Event::Effect(p, Sounds().fall));
  m.events.Push(Event::Of(EventKind::Locked, p));
  player.piece = player.queue[0];
  player.piece.spawnTime = m.now;
  for (int i = 0; i + 1 < kNextQueueLength; ++i) player.queue[i] = player.queue[i + 1];
  NewPiece(m, player.queue[kNextQueueLength - 1]);
  return BeginResolution(m, p);
}

// Single play: after the first landing of a piece, player 0 may get random jama, more and more
// often as the level rises.
void RollRandomJama(MatchState& m) {
  PlayerState& player = m.players[0];
  if (player.pendingJama != 0) return;
  int32_t level = std::clamp(player.level, 0, 19);
  if (m.random.Next() % (24 - level) != 0) return;
  player.pendingJama = m.random.Next() % ((18 * level + 18) / 20 + 3);
}

struct PassResult {
  bool lockedNow = false;
  bool mixed = false;
  bool resolving = false;
};

// One pass over the two blocks of the pair: lowers the free ones (when lower is set), lands the
// ones resting on something, and locks the pair when both have landed.
PassResult PassOverBlocks(MatchState& m, int p, bool lower, uint32_t now, bool& firstLanding) {
  PlayerState& player = m.players[p];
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
    m.run[p].firstLanding = firstLanding ? 1 : 0;
    result.resolving = !LockPiece(m, p);
    break;
  }
  return result;
}

}  // namespace

uint32_t FallInterval(int32_t level) {
  int32_t l = std::clamp(level, 0, 19);
  return static_cast<uint32_t>(1000 - 950 * l / 20);
}

void NewPiece(MatchState& m, Piece& piece) {
  int32_t colours = ColourCount(m.gameLevel);
  piece.spawnTime = m.now;
  piece.colour[0] = m.random.Next() % colours + 1;
  if (m.gameLevel != Easy && m.random.Next() % 15 == 0) piece.colour[0] = All;
  piece.block[0] = PieceBlock{0, kSpawnHeight, 1};
  piece.landed[0] = 0;
  piece.landed[1] = 0;
  piece.colour[1] = m.random.Next() % colours + 1;
  piece.block[1] = PieceBlock{piece.block[0].x + 1, kSpawnHeight, piece.block[0].z};
}

FallResult FallStep(MatchState& m, int p, uint8_t held, bool computerDrops) {
  PlayerState& player = m.players[p];
  uint32_t now = m.now;
  bool due = now - player.lastFallTime > FallInterval(player.level);
  bool drop = ((held & kHoldDrop) != 0 && now - player.lastLockTime > 200) || computerDrops;
  bool down = (held & kHoldStepDown) != 0;
  if (!due && !drop && !(down && now - player.lastFallTime > 200)) return FallResult::Idle;
  if (now - player.piece.spawnTime <= 500) return FallResult::Idle;

  player.lastFallTime = now;
  bool lower = true;
  bool firstLanding = false;
  PassResult pass;
  for (;;) {
    pass = PassOverBlocks(m, p, lower, now, firstLanding);
    if (pass.resolving) return FallResult::Resolving;
    if (drop && !pass.lockedNow) {
      lower = true;
    } else if (pass.mixed && !pass.lockedNow) {
      lower = false;
    } else {
      break;
    }
  }
  if (pass.lockedNow) return FallResult::Locked;
  if (!firstLanding) return FallResult::Idle;
  if (m.versus == 0) RollRandomJama(m);
  m.events.Push(Event::Effect(p, Sounds().fall));
  return FallResult::Idle;
}

void FinishLock(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  if (m.versus != 0 && m.opponent > 0) cp::PlanPlacement(m, p);
  player.lastLockTime = m.now;
  if (m.run[p].firstLanding != 0 && m.versus == 0) RollRandomJama(m);
}

}  // namespace velmora::rules
