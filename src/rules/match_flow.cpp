#include "rules/match_flow.h"

#include "cp/cp_state.h"
#include "platform/clock.h"
#include "platform/d3dx_math.h"
#include "platform/keys.h"
#include "rules/fall_step.h"
#include "rules/game_state.h"
#include "rules/resolve.h"
#include "rules/services.h"

namespace velmora::rules {

namespace {

constexpr uint32_t kStartDelay = 2000;
constexpr uint32_t kStartDelayLook = 10;
constexpr uint32_t kAttractIdle = 10000;
constexpr uint32_t kDemoRestartDelay = 2000;
constexpr uint32_t kVersusLevelPeriod = 20000;

bool OnScreen(int32_t screen) { return gAppScreen.load() == screen; }

// The tick at or after `due` has come: `due` is not later than the match clock.
bool Due(uint32_t due) { return static_cast<int32_t>(gMatch.now - due) >= 0; }

void ResetPlayer(int p, uint32_t now) {
  PlayerState& player = gMatch.players[p];
  player.camera = Camera{};
  gMatch.cameraDistance = platform::Vec3Length(player.camera.eye - player.camera.target);
  player.level = 0;
  player.attackPoints = 0;
  player.deleteAccum = 0;
  player.chainCount = 0;
  player.chainDeleted = 0;
  player.jamaFalling = 0;
  player.levelUpTime = now;
  gMatch.players[0].pendingJama = 0;
  gMatch.players[1].pendingJama = 0;
  NewPiece(player.piece);
  for (Piece& next : player.queue) NewPiece(next);
  player.arriveTime = {};
  // A resolution cut short when its match was left leaves its marks behind.
  player.deleteMark = {};
  cp::PlanPlacement(gMatch, p);
}

// Camera turns by the camera keys held (a keyboard player in camera-keys mode).
void TurnCameraByKeys(int p, uint8_t held) {
  const PlayerControls& controls = gSettings.players[p];
  float step = controls.CameraSpeed * 0.01f / 5.0f;
  float pitch = 0.0f, yaw = 0.0f;
  if ((held & kHoldCameraUp) != 0) pitch = step;
  if ((held & kHoldCameraDown) != 0) pitch = -step;
  if ((held & kHoldCameraLeft) != 0) yaw = -step;
  if ((held & kHoldCameraRight) != 0) yaw = step;
  if (pitch == 0.0f && yaw == 0.0f) return;
  TurnView(gMatch.players[p].camera, yaw, pitch, gMatch.cameraUp);
}

// True when any cell at height From or above holds a block. It runs twice per tick and board, so
// it reads a fixed set of cells without branching.
template <int From>
bool AnyBlockFrom(const Board& board) {
  int32_t any = 0;
  for (int x = 0; x < kBoardWidth; ++x)
    for (int h = From; h < kBoardHeight; ++h)
      for (int z = 0; z < kBoardDepth; ++z) any |= board.cells[x][h][z];
  return any != Empty;
}

bool BoardTopsOut(int p) { return AnyBlockFrom<kSpawnHeight>(gMatch.players[p].board); }

// The music speeds up while a board has a block at height 16 or above.
bool BoardRunsHigh(int p) { return AnyBlockFrom<16>(gMatch.players[p].board); }

void PlaySound(SoundId id, int32_t asMusic) {
  gMatch.events.Push(Event{EventKind::Sound, -1, id, asMusic});
}

void SetTempo(float factor) {
  Event e{EventKind::Tempo};
  e.tempo = factor;
  gMatch.events.Push(e);
}

// The end of the music and the game-over sound of a match that has ended.
void PlayGameOver() {
  gMatch.tempoRaised = 0;
  SetTempo(1.0f);
  PlaySound(-1, 1);
  PlaySound(gSounds.gameOver, 0);
}

void TopOut(int p) {
  const auto matchMs = static_cast<int32_t>(gMatch.now - gMatch.matchStartTime);
  gMatch.events.Push(Event{EventKind::ToppedOut, static_cast<int8_t>(p), matchMs});
  if (gMatch.online != 0) {
    // The other machine may have topped out too; the session settles who won.
    gMatch.awaitingResult = 1;
    return;
  }
  gMatch.over = 1;
  gMatch.overTime = gMatch.now;
  // Only a key pressed after the end leaves the game-over screen.
  platform::MarkHeldKeysStale();
  if (gMatch.versus != 0) gMatch.winner = 1 - p;
  if (gMatch.demoStart != 0) {
    gMatch.winner = 1 - p;
    // The other board may top out as well before the next demo match: the first restart stands.
    if (gMatch.demoRestartPending == 0) {
      gMatch.demoRestartPending = 1;
      gMatch.demoRestartDue = gMatch.now + kDemoRestartDelay;
    }
    return;
  }
  PlayGameOver();
}

void UpdateTempo() {
  if (gMatch.demoStart != 0) return;
  bool calm = !BoardRunsHigh(0) && !BoardRunsHigh(1);
  if (calm && gMatch.tempoRaised != 0) {
    gMatch.tempoRaised = 0;
    SetTempo(1.0f);
  } else if (!calm && gMatch.over == 0 && gMatch.tempoRaised == 0) {
    gMatch.tempoRaised = 1;
    SetTempo(1.5f);
  }
}

// Versus: both players' level rises every 20 s of play, up to 19.
void RaiseLevelByTime() {
  if (gMatch.versus == 0) return;
  PlayerState& first = gMatch.players[0];
  if (first.level >= 19) return;
  uint32_t now = gMatch.now;
  uint32_t due = static_cast<uint32_t>(first.level + 1) * kVersusLevelPeriod;
  if (now - gMatch.matchStartTime <= due) return;
  // Online, the opponent's machine raises its own board's level; its frames show it here.
  for (int p = 0; p < (gMatch.online != 0 ? 1 : 2); ++p) {
    gMatch.players[p].level += 1;
    gMatch.players[p].levelUpTime = now;
  }
}

// What is left of a tick once the board is settled: the top-out, the tempo, the versus level.
void FinishTick(int p) {
  if (BoardTopsOut(p)) TopOut(p);
  UpdateTempo();
  RaiseLevelByTime();
}

// The rest of a tick whose fall step locked the pair, once the resolution is over.
void FinishLockedTick(int p) {
  FinishLock(p);
  FinishTick(p);
}

// One tick of board p while it plays: the camera keys, the computer player, the fall step, then
// the rest of the tick. False when a lock has started a resolution that waits: its phases carry
// the tick on.
bool TickBoard(int p, uint8_t held) {
  PlayerState& player = gMatch.players[p];
  if (gMatch.over != 0 || gMatch.paused != 0 || !OnScreen(Playing) || player.jamaFalling != 0 ||
      gMatch.awaitingResult != 0) {
    return true;
  }
  TurnCameraByKeys(p, held);
  bool computerDrops = false;
  if (ComputerPlays(p)) {
    BoardCommands chosen;
    cp::DriveCpPiece(gMatch, p, chosen);
    for (int i = 0; i < chosen.count; ++i)
      ApplyCommand(player, chosen.commands[i], gMatch.cameraUp);
    computerDrops = (chosen.held & kHoldDrop) != 0;
  }
  FallResult fall = FallStep(p, held, computerDrops);
  if (fall == FallResult::Resolving) return false;
  if (fall == FallResult::Locked) FinishLock(p);
  FinishTick(p);
  return true;
}

// Runs board p's phases that are due at this tick.
void RunBoard(int p, uint8_t held) {
  BoardRun& run = gMatch.run[p];
  while (run.phase != BoardPhase::Stopped && Due(run.due)) {
    switch (run.phase) {
      case BoardPhase::StartDelay:
        if (gMatch.now - gMatch.matchStartTime < kStartDelay) {
          run.due = gMatch.now + kStartDelayLook;
          return;
        }
        run.phase = BoardPhase::Ticking;
        break;  // the first tick comes at once
      case BoardPhase::Ticking:
        if (gMatch.over != 0 || gMatch.awaitingResult != 0 || !OnScreen(Playing)) {
          run.phase = BoardPhase::Stopped;
          return;
        }
        if (!TickBoard(p, held)) return;
        run.due = gMatch.now + kTickMs;
        return;
      case BoardPhase::DeletePass:
      case BoardPhase::JamaBlock:
      case BoardPhase::JamaLanding:
        if (!ContinueResolution(p)) return;
        FinishLockedTick(p);
        run.phase = BoardPhase::Ticking;
        run.due = gMatch.now + kTickMs;
        return;
      case BoardPhase::Stopped:
        return;
    }
  }
}

void StartDemoMatch(uint32_t now) {
  gMatch.opponent = gMatch.random.Next() % 5 + 1;
  StartMatchAt(now);
  gMatch.demoStart = now;
}

}  // namespace

void StartMatch() {
  gMatch.events.Clear();
  StartMatchAt(platform::Now());
  AnnounceEvents();
}

void StartMatchAt(uint32_t now) {
  gMatch.now = now;
  gMatch.players[0].board = Board{};
  gMatch.players[1].board = Board{};
  ResetPlayer(0, now);
  ResetPlayer(1, now);
  gMatch.over = 0;
  gMatch.tempoRaised = 0;
  gMatch.paused = 0;
  gMatch.winner = -1;
  gMatch.score = 0;
  gMatch.demoStart = 0;
  gMatch.awaitingResult = 0;
  gMatch.demoRestartPending = 0;
  gMatch.matchStartTime = now;
  // Board 1 of an online match is played on the other machine; its frames show it here.
  const bool second = gMatch.versus != 0 && gMatch.online == 0;
  for (int p = 0; p < 2; ++p) {
    gMatch.run[p] = BoardRun{};
    if (p == 0 || second) {
      gMatch.run[p].phase = BoardPhase::StartDelay;
      gMatch.run[p].due = now;
    }
  }
  ForEachWatcher([](MatchWatcher& w) { w.MatchStarted(gMatch); });
  PlaySound(-1, 1);
  PlaySound(gSounds.playMusic, 1);
}

const EventList& StepMatch(const TickCommands& commands) {
  gMatch.events.Clear();
  for (int p = 0; p < 2; ++p) {
    PlayerState& player = gMatch.players[p];
    const BoardCommands& given = commands.board[p];
    if (player.jamaFalling != 0) continue;
    for (int i = 0; i < given.count; ++i) {
      const Command& command = given.commands[i];
      if (ApplyCommand(player, command, gMatch.cameraUp)) {
        // A person's move sounds; the computer player's are silent.
        gMatch.events.Push(Event{EventKind::Sound, static_cast<int8_t>(p), gSounds.move, 0});
        ++gMatch.movesApplied;
      }
    }
  }
  for (int p = 0; p < 2; ++p) RunBoard(p, commands.board[p].held);
  if (gMatch.demoRestartPending != 0 && Due(gMatch.demoRestartDue)) {
    gMatch.demoRestartPending = 0;
    gAppScreen.store(Playing);
    StartDemoMatch(gMatch.now);
  }
  gMatch.now += kTickMs;
  return gMatch.events;
}

bool MatchTickDue(uint32_t clockNow) { return static_cast<int32_t>(clockNow - gMatch.now) > 0; }

void SkipToClock(uint32_t clockNow) { gMatch.now = clockNow; }

void ClearEvents() { gMatch.events.Clear(); }

void PlayEvents(const EventList& events) {
  for (const Event& e : events) {
    if (e.kind == EventKind::Sound) {
      Sound().Play(e.value, e.asMusic);
    } else if (e.kind == EventKind::Tempo) {
      Sound().SetTempo(e.tempo);
    }
  }
}

void ShowToWatcher() {
  ForEachWatcher([](MatchWatcher& w) { w.Shown(gMatch); });
}

void AnnounceEvents() {
  PlayEvents(gMatch.events);
  ShowToWatcher();
  gMatch.events.Clear();
}

void RunTitleTimer(uint32_t now) {
  if (!OnScreen(Title)) return;
  if (now - gMatch.titleIdleStart <= kAttractIdle) return;
  gMatch.versus = 1;
  SetAppScreen(Playing);
  gMatch.events.Clear();
  StartDemoMatch(now);
  AnnounceEvents();
}

void StopMatch() {
  gMatch.run[0].phase = BoardPhase::Stopped;
  gMatch.run[1].phase = BoardPhase::Stopped;
  gMatch.demoRestartPending = 0;
}

void SetAppScreen(int32_t screen) {
  int32_t before = gAppScreen.exchange(screen);
  if (before == Playing && screen != Playing) {
    StopMatch();
    ForEachWatcher([](MatchWatcher& w) { w.MatchLeft(); });
  }
}

void EndOnlineMatch(int32_t winner) {
  if (gMatch.over != 0) return;
  gMatch.over = 1;
  gMatch.awaitingResult = 0;
  gMatch.overTime = gMatch.now;
  gMatch.winner = winner;
  gMatch.events.Clear();
  PlayGameOver();
  AnnounceEvents();
}

}  // namespace velmora::rules
