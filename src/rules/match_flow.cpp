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

bool OnScreen(int32_t screen) { return AppScreen().load() == screen; }

// The tick at or after `due` has come: `due` is not later than the match clock.
bool Due(MatchState& m, uint32_t due) { return static_cast<int32_t>(m.now - due) >= 0; }

void ResetPlayer(MatchState& m, int p, uint32_t now) {
  PlayerState& player = m.players[p];
  player.camera = Camera{};
  m.cameraDistance = platform::Vec3Length(player.camera.eye - player.camera.target);
  player.level = 0;
  player.attackPoints = 0;
  player.deleteAccum = 0;
  player.chainCount = 0;
  player.chainDeleted = 0;
  player.jamaFalling = 0;
  player.levelUpTime = now;
  m.players[0].pendingJama = 0;
  m.players[1].pendingJama = 0;
  NewPiece(m, player.piece);
  for (Piece& next : player.queue) NewPiece(m, next);
  player.arriveTime = {};
  // A resolution cut short when its match was left leaves its marks behind.
  player.deleteMark = {};
  cp::PlanPlacement(m, p);
}

// Camera turns by the camera keys held (a keyboard player in camera-keys mode), step radians a tick.
void TurnCameraByKeys(MatchState& m, int p, uint8_t held, float step) {
  float pitch = 0.0f, yaw = 0.0f;
  if ((held & kHoldCameraUp) != 0) pitch = step;
  if ((held & kHoldCameraDown) != 0) pitch = -step;
  if ((held & kHoldCameraLeft) != 0) yaw = -step;
  if ((held & kHoldCameraRight) != 0) yaw = step;
  if (pitch == 0.0f && yaw == 0.0f) return;
  TurnView(m.players[p].camera, yaw, pitch, m.cameraUp);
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

bool BoardTopsOut(MatchState& m, int p) { return AnyBlockFrom<kSpawnHeight>(m.players[p].board); }

// The music speeds up while a board has a block at height 16 or above.
bool BoardRunsHigh(MatchState& m, int p) { return AnyBlockFrom<16>(m.players[p].board); }

// The end of the music and the game-over sound of a match that has ended.
void PlayGameOver(MatchState& m) {
  m.tempoRaised = 0;
  m.events.Push(Event::TempoOf(1.0f));
  m.events.Push(Event::Music(-1));
  m.events.Push(Event::Effect(-1, Sounds().gameOver));
}

void TopOut(MatchState& m, int p) {
  const auto matchMs = static_cast<int32_t>(m.now - m.matchStartTime);
  m.events.Push(Event::Of(EventKind::ToppedOut, p, matchMs));
  if (m.online != 0) {
    // The other machine may have topped out too; the session settles who won.
    m.awaitingResult = 1;
    return;
  }
  m.over = 1;
  m.overTime = m.now;
  m.events.Push(Event::Of(EventKind::MatchOver));
  if (m.versus != 0) m.winner = 1 - p;
  if (m.demoStart != 0) {
    m.winner = 1 - p;
    // The other board may top out as well before the next demo match: the first restart stands.
    if (m.demoRestartPending == 0) {
      m.demoRestartPending = 1;
      m.demoRestartDue = m.now + kDemoRestartDelay;
    }
    return;
  }
  PlayGameOver(m);
}

void UpdateTempo(MatchState& m) {
  if (m.demoStart != 0) return;
  bool calm = !BoardRunsHigh(m, 0) && !BoardRunsHigh(m, 1);
  if (calm && m.tempoRaised != 0) {
    m.tempoRaised = 0;
    m.events.Push(Event::TempoOf(1.0f));
  } else if (!calm && m.over == 0 && m.tempoRaised == 0) {
    m.tempoRaised = 1;
    m.events.Push(Event::TempoOf(1.5f));
  }
}

// Versus: both players' level rises every 20 s of play, up to 19.
void RaiseLevelByTime(MatchState& m) {
  if (m.versus == 0) return;
  PlayerState& first = m.players[0];
  if (first.level >= 19) return;
  uint32_t now = m.now;
  uint32_t due = static_cast<uint32_t>(first.level + 1) * kVersusLevelPeriod;
  if (now - m.matchStartTime <= due) return;
  // Online, the opponent's machine raises its own board's level; its frames show it here.
  for (int p = 0; p < (m.online != 0 ? 1 : 2); ++p) {
    m.players[p].level += 1;
    m.players[p].levelUpTime = now;
  }
}

// What is left of a tick once the board is settled: the top-out, the tempo, the versus level.
void FinishTick(MatchState& m, int p) {
  if (BoardTopsOut(m, p)) TopOut(m, p);
  UpdateTempo(m);
  RaiseLevelByTime(m);
}

// The rest of a tick whose fall step locked the pair, once the resolution is over.
void FinishLockedTick(MatchState& m, int p) {
  FinishLock(m, p);
  FinishTick(m, p);
}

// One tick of board p while it plays: the camera keys, the computer player, the fall step, then
// the rest of the tick. False when a lock has started a resolution that waits: its phases carry
// the tick on.
bool TickBoard(MatchState& m, int p, const BoardCommands& given) {
  const uint8_t held = given.held;
  PlayerState& player = m.players[p];
  if (m.over != 0 || m.paused != 0 || player.jamaFalling != 0 ||
      m.awaitingResult != 0) {
    return true;
  }
  TurnCameraByKeys(m, p, held, given.cameraStep);
  bool computerDrops = false;
  if (ComputerPlays(m, p)) {
    BoardCommands chosen;
    cp::DriveCpPiece(m, p, chosen);
    for (int i = 0; i < chosen.count; ++i)
      ApplyCommand(player, chosen.commands[i], m.cameraUp);
    computerDrops = (chosen.held & kHoldDrop) != 0;
  }
  FallResult fall = FallStep(m, p, held, computerDrops);
  if (fall == FallResult::Resolving) return false;
  if (fall == FallResult::Locked) {
    FinishLockedTick(m, p);
  } else {
    FinishTick(m, p);
  }
  return true;
}

// Runs board p's phases that are due at this tick.
void RunBoard(MatchState& m, int p, const BoardCommands& given) {
  BoardRun& run = m.run[p];
  while (run.phase != BoardPhase::Stopped && Due(m, run.due)) {
    switch (run.phase) {
      case BoardPhase::StartDelay:
        if (m.now - m.matchStartTime < kStartDelay) {
          run.due = m.now + kStartDelayLook;
          return;
        }
        run.phase = BoardPhase::Ticking;
        break;  // the first tick comes at once
      case BoardPhase::Ticking:
        if (m.over != 0 || m.awaitingResult != 0) {
          run.phase = BoardPhase::Stopped;
          return;
        }
        if (!TickBoard(m, p, given)) return;
        run.due = m.now + kTickMs;
        return;
      case BoardPhase::DeletePass:
      case BoardPhase::JamaBlock:
      case BoardPhase::JamaLanding:
        if (!ContinueResolution(m, p)) return;
        FinishLockedTick(m, p);
        run.phase = BoardPhase::Ticking;
        run.due = m.now + kTickMs;
        return;
      case BoardPhase::Stopped:
        return;
    }
  }
}

void StartDemoMatch(MatchState& m, uint32_t now) {
  m.opponent = m.random.Next() % 5 + 1;
  StartMatchAt(m, now);
  m.demoStart = now;
}

}  // namespace

void StartMatch() {
  Match().events.Clear();
  StartMatchAt(Match(), platform::Now());
  AnnounceEvents();
}

void StartMatchAt(MatchState& m, uint32_t now) {
  ++m.serial;
  m.now = now;
  m.players[0].board = Board{};
  m.players[1].board = Board{};
  ResetPlayer(m, 0, now);
  ResetPlayer(m, 1, now);
  m.over = 0;
  m.tempoRaised = 0;
  m.paused = 0;
  m.winner = -1;
  m.score = 0;
  m.demoStart = 0;
  m.awaitingResult = 0;
  m.demoRestartPending = 0;
  m.matchStartTime = now;
  // Board 1 of an online match is played on the other machine; its frames show it here.
  const bool second = m.versus != 0 && m.online == 0;
  for (int p = 0; p < 2; ++p) {
    m.run[p] = BoardRun{};
    if (p == 0 || second) {
      m.run[p].phase = BoardPhase::StartDelay;
      m.run[p].due = now;
    }
  }
  m.events.Push(Event::Of(EventKind::MatchStarted));
  m.events.Push(Event::Music(-1));
  m.events.Push(Event::Music(Sounds().playMusic));
}

const EventList& StepMatch(MatchState& m, const TickCommands& commands) {
  m.events.Clear();
  for (int p = 0; p < 2; ++p) {
    PlayerState& player = m.players[p];
    const BoardCommands& given = commands.board[p];
    if (player.jamaFalling != 0) continue;
    for (int i = 0; i < given.count; ++i) {
      const Command& command = given.commands[i];
      if (ApplyCommand(player, command, m.cameraUp)) {
        // A person's move sounds; the computer player's are silent.
        m.events.Push(Event::Effect(p, Sounds().move));
        ++m.movesApplied;
      }
    }
  }
  for (int p = 0; p < 2; ++p) RunBoard(m, p, commands.board[p]);
  if (m.demoRestartPending != 0 && Due(m, m.demoRestartDue)) {
    m.demoRestartPending = 0;
    StartDemoMatch(m, m.now);
  }
  m.now += kTickMs;
  return m.events;
}

const EventList& StepMatch(const TickCommands& commands) { return StepMatch(Match(), commands); }

void StartMatchAt(uint32_t now) { StartMatchAt(Match(), now); }

bool MatchTickDue(uint32_t clockNow) { return static_cast<int32_t>(clockNow - Match().now) > 0; }

void SkipToClock(uint32_t clockNow) { Match().now = clockNow; }

void ClearEvents() { Match().events.Clear(); }

void PlayEvents(const EventList& events) {
  for (const Event& e : events) {
    if (e.kind == EventKind::Sound) {
      Sound().Play(e.value, e.asMusic);
    } else if (e.kind == EventKind::Tempo) {
      Sound().SetTempo(e.tempo);
    } else if (e.kind == EventKind::MatchOver) {
      // Only a key pressed after the end leaves the game-over screen.
      platform::MarkHeldKeysStale();
    }
  }
}

void ShowToWatcher() {
  for (const Event& e : Match().events) {
    if (e.kind == EventKind::MatchStarted)
      ForEachWatcher([](MatchWatcher& w) { w.MatchStarted(Match()); });
  }
  ForEachWatcher([](MatchWatcher& w) { w.Shown(Match()); });
}

void AnnounceEvents() {
  PlayEvents(Match().events);
  ShowToWatcher();
  Match().events.Clear();
}

void RunTitleTimer(uint32_t now) {
  if (!OnScreen(Title)) return;
  if (now - Match().titleIdleStart <= kAttractIdle) return;
  Match().versus = 1;
  SetAppScreen(Playing);
  Match().events.Clear();
  StartDemoMatch(Match(), now);
  AnnounceEvents();
}

void StopMatch() {
  Match().run[0].phase = BoardPhase::Stopped;
  Match().run[1].phase = BoardPhase::Stopped;
  Match().demoRestartPending = 0;
}

void SetAppScreen(int32_t screen) {
  int32_t before = AppScreen().exchange(screen);
  if (before == Playing && screen != Playing) {
    StopMatch();
    ForEachWatcher([](MatchWatcher& w) { w.MatchLeft(); });
  }
}

void EndOnlineMatch(int32_t winner) {
  MatchState& m = Match();
  if (m.over != 0) return;
  m.over = 1;
  m.awaitingResult = 0;
  m.overTime = m.now;
  m.winner = winner;
  m.events.Clear();
  m.events.Push(Event::Of(EventKind::MatchOver));
  PlayGameOver(m);
  AnnounceEvents();
}

}  // namespace velmora::rules
