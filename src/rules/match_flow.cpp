#include "rules/match_flow.h"

#include <utility>
#include <vector>

#include "cp/cp_state.h"
#include "platform/clock.h"
#include "platform/d3dx_math.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "rules/fall_step.h"
#include "rules/game_state.h"
#include "rules/match_lock.h"
#include "rules/services.h"

namespace velmora::rules {

namespace {

// The threads of the match on screen. Guarded by gThreadsMutex, which is only ever held for a
// moment (never across a sleep or a join) and may be taken with or without the match lock.
struct MatchThreads {
  platform::Thread players[2];
  platform::Thread demoRestart;
  std::vector<platform::Thread> retired;  // ended or cancelled, not yet joined
};
std::mutex gThreadsMutex;
MatchThreads gThreads;

// Set on the demo restart thread, which starts a match itself and must not join itself.
thread_local bool tIsDemoRestart = false;

constexpr uint32_t kStartDelay = 2000;
constexpr uint32_t kTickSleep = 5;
constexpr uint32_t kStartDelaySleep = 10;
constexpr uint32_t kAttractIdle = 10000;
constexpr uint32_t kDemoRestartDelay = 2000;
constexpr uint32_t kVersusLevelPeriod = 20000;

bool OnScreen(int32_t screen) { return gAppScreen.load() == screen; }

// Takes every thread of the match (except the calling demo restart thread) out of the table and
// asks each to stop. The caller joins them once no lock is held.
std::vector<platform::Thread> TakeMatchThreads(bool includeDemoRestart) {
  std::lock_guard guard(gThreadsMutex);
  std::vector<platform::Thread> taken = std::move(gThreads.retired);
  gThreads.retired.clear();
  for (platform::Thread& t : gThreads.players) taken.push_back(std::move(t));
  if (includeDemoRestart) taken.push_back(std::move(gThreads.demoRestart));
  for (platform::Thread& t : taken) t.RequestStop();
  return taken;
}

// Called with gThreadsMutex held.
void CancelMatchThreadsLocked() {
  for (platform::Thread& t : gThreads.players) t.RequestStop();
  gThreads.demoRestart.RequestStop();
}

// The demo restart thread's way back to the match screen: a key that ended the demo cancels this
// thread under the same mutex, so the screen never flips back to a demo after that key.
bool ReturnToDemoScreen() {
  std::lock_guard guard(gThreadsMutex);
  if (platform::Clock::StopRequested()) return false;
  gAppScreen.store(Playing);
  return true;
}

void JoinAll(std::vector<platform::Thread>& threads) {
  for (platform::Thread& t : threads) t.Join();
}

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
  cp::PlanPlacement(p);
}

void PlayerThread(int p);
void DemoRestartThread();

// Camera turns by the camera keys, for a keyboard player in camera-keys mode.
void TurnCameraByKeys(int p) {
  const PlayerControls& controls = gSettings.players[p];
  if (controls.CameraUseMouse != 0 || controls.UseJoystick != 0) return;
  float step = controls.CameraSpeed * 0.01f / 5.0f;
  float pitch = 0.0f, yaw = 0.0f;
  if (platform::KeyHeld(controls.CameraUp)) pitch = step;
  if (platform::KeyHeld(controls.CameraDown)) pitch = -step;
  if (platform::KeyHeld(controls.CameraLeft)) yaw = -step;
  if (platform::KeyHeld(controls.CameraRight)) yaw = step;
  if (pitch == 0.0f && yaw == 0.0f) return;  // both rotations would be the identity
  Camera& camera = gMatch.players[p].camera;
  platform::Vec3 v = camera.eye - camera.target;
  platform::Vec3 axis(v.z, 0.0f, -v.x);
  platform::Mat4 m = platform::MatrixMultiply(platform::MatrixRotationAxis(axis, pitch),
                                              platform::MatrixRotationY(yaw));
  v = platform::Vec3TransformCoord(v, m);
  camera.eye = camera.target + v;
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

// The end of the music and the game-over sound of a match that has ended.
void PlayGameOver() {
  gMatch.tempoRaised = 0;
  Sound().SetTempo(1.0f);
  Sound().Play(-1, 1);
  Sound().Play(gSounds.gameOver, 0);
}

void TopOut(int p) {
  if (gMatch.online != 0) {
    // The other machine may have topped out too; the session settles who won.
    gMatch.awaitingResult = 1;
    if (Link() != nullptr) Link()->ToppedOut(platform::Now() - gMatch.matchStartTime);
    return;
  }
  gMatch.over = 1;
  gMatch.overTime = platform::Now();
  // Only a key pressed after the end leaves the game-over screen.
  platform::MarkHeldKeysStale();
  if (gMatch.versus != 0) gMatch.winner = 1 - p;
  if (gMatch.demoStart != 0) {
    gMatch.winner = 1 - p;
    // A thread cancelled meanwhile (the demo left, or shutdown) starts nothing that nobody would
    // join; the cancellation takes the same mutex.
    std::lock_guard guard(gThreadsMutex);
    if (platform::Clock::StopRequested()) return;
    gThreads.retired.push_back(std::move(gThreads.demoRestart));
    gThreads.demoRestart = platform::GameClock().Start(DemoRestartThread);
    return;
  }
  PlayGameOver();
}

void UpdateTempo() {
  if (gMatch.demoStart != 0) return;
  bool calm = !BoardRunsHigh(0) && !BoardRunsHigh(1);
  if (calm && gMatch.tempoRaised != 0) {
    gMatch.tempoRaised = 0;
    Sound().SetTempo(1.0f);
  } else if (!calm && gMatch.over == 0 && gMatch.tempoRaised == 0) {
    gMatch.tempoRaised = 1;
    Sound().SetTempo(1.5f);
  }
}

// Versus: both players' level rises every 20 s of play, up to 19.
void RaiseLevelByTime() {
  if (gMatch.versus == 0) return;
  PlayerState& first = gMatch.players[0];
  if (first.level >= 19) return;
  uint32_t now = platform::Now();
  uint32_t due = static_cast<uint32_t>(first.level + 1) * kVersusLevelPeriod;
  if (now - gMatch.matchStartTime <= due) return;
  // Online, the opponent's machine raises its own board's level; its frames show it here.
  for (int p = 0; p < (gMatch.online != 0 ? 1 : 2); ++p) {
    gMatch.players[p].level += 1;
    gMatch.players[p].levelUpTime = now;
  }
}

// On the title screen: after more than 10 s without input, a computer-against-computer demo.
void RunAttractTimer() {
  if (platform::Now() - gMatch.titleIdleStart <= kAttractIdle) return;
  gMatch.versus = 1;
  SetAppScreen(Playing);
  gMatch.opponent = platform::Rand() % 5 + 1;
  StartMatch();
  gMatch.demoStart = platform::Now();
}

// The worker thread of board p: waits out the start delay, then ticks every 5 ms until the
// match ends or its screen is left.
void PlayerThread(int p) {
  std::unique_lock lock(MatchLock());
  while (platform::Now() - gMatch.matchStartTime < kStartDelay) {
    if (!SleepReleasingMatchLock(kStartDelaySleep)) return;
  }
  while (gMatch.over == 0 && gMatch.awaitingResult == 0 && OnScreen(Playing)) {
    PlayerTick(p);
    if (platform::Clock::StopRequested()) return;
    if (!SleepReleasingMatchLock(kTickSleep)) return;
  }
}

// Started by the top-out of a demo match: the next demo match 2 s later, unless a key has
// ended the demo meanwhile (that cancels this thread).
void DemoRestartThread() {
  tIsDemoRestart = true;
  std::unique_lock lock(MatchLock());
  if (!SleepReleasingMatchLock(kDemoRestartDelay)) return;
  gMatch.opponent = platform::Rand() % 5 + 1;
  if (!ReturnToDemoScreen()) return;
  StartMatch();
  if (platform::Clock::StopRequested()) return;
  gMatch.demoStart = platform::Now();
}

}  // namespace

void StartMatch() {
  // The previous match's threads are asked to stop and joined with the match lock released, so
  // that a thread waiting for the lock can see its stop request and end.
  std::vector<platform::Thread> old = TakeMatchThreads(!tIsDemoRestart);
  MatchLock().unlock();
  JoinAll(old);
  MatchLock().lock();
  if (platform::Clock::StopRequested()) return;

  uint32_t now = platform::Now();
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
  gMatch.matchStartTime = platform::Now();
  {
    // A stop request that arrived since the check above (shutdown, or a key ending the demo
    // whose restart thread runs this) is seen here under the mutex the cancellation takes.
    std::lock_guard guard(gThreadsMutex);
    if (platform::Clock::StopRequested()) return;
    gThreads.players[0] = platform::GameClock().Start([] { PlayerThread(0); });
    if (gMatch.versus != 0 && gMatch.online == 0)
      gThreads.players[1] = platform::GameClock().Start([] { PlayerThread(1); });
  }
  if (MatchWatcher* watcher = Watcher()) watcher->MatchStarted(gMatch);
  Sound().Play(-1, 1);
  Sound().Play(gSounds.playMusic, 1);
}

void PlayerTick(int p) {
  if (OnScreen(Title)) {
    if (p == 0) RunAttractTimer();
    // The demo's own threads tick it once its start delay has passed.
    return;
  }
  PlayerState& player = gMatch.players[p];
  if (gMatch.over != 0 || gMatch.paused != 0 || !OnScreen(Playing) || player.jamaFalling != 0 ||
      gMatch.awaitingResult != 0) {
    return;
  }
  TurnCameraByKeys(p);
  if (ComputerPlays(p)) {
    cp::DriveCpPiece(p);
  }
  if (FallStep(p) == kFallStopped) return;
  if (BoardTopsOut(p)) TopOut(p);
  UpdateTempo();
  RaiseLevelByTime();
}

void SetAppScreen(int32_t screen) {
  std::lock_guard guard(gThreadsMutex);
  int32_t before = gAppScreen.exchange(screen);
  if (before == Playing && screen != Playing) {
    CancelMatchThreadsLocked();
    if (MatchWatcher* watcher = Watcher()) watcher->MatchLeft();
  }
}

void EndOnlineMatch(int32_t winner) {
  if (gMatch.over != 0) return;
  gMatch.over = 1;
  gMatch.awaitingResult = 0;
  gMatch.overTime = platform::Now();
  gMatch.winner = winner;
  PlayGameOver();
  // Board 0's thread may have ended with its top-out: the watcher sees the end here.
  if (MatchWatcher* watcher = Watcher()) watcher->Shown(gMatch);
}

void StopMatchThreads() {
  std::vector<platform::Thread> all = TakeMatchThreads(true);
  JoinAll(all);
}

}  // namespace velmora::rules
