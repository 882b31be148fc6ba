#include "sim/sim_match.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "cp/cp_state.h"
#include "platform/clock.h"
#include "platform/cpu_pin.h"
#include "platform/program_state.h"
#include "platform/random.h"
#include "platform/sim_clock.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/match_lock.h"

namespace velmora::tools {

namespace {

// How often the runner looks at the boards. Two locks of one board are more than 500 ms apart
// (a new pair never falls in its first 500 ms) and two deleting passes 700 ms, so looking every
// 100 ms sees each of them once.
constexpr uint32_t kWatchInterval = 100;

// What the runner saw of one board at its last look.
struct Watch {
  uint32_t spawnTime = 0;
  uint32_t lastDeleteTime = 0;
};

void StartDemoMatch(const SimOptions& options) {
  std::unique_lock lock(rules::MatchLock());
  platform::ResetProgramState();
  platform::SeedRandom(options.seed);
  rules::gMatch.versus = 1;
  rules::gMatch.gameLevel = std::clamp(options.gameLevel, 0, rules::kGameLevelCount - 1);
  rules::gMatch.opponent = std::clamp(options.level, 1, 5);
  rules::SetAppScreen(rules::Playing);
  rules::StartMatch();
  rules::gMatch.demoStart = platform::Now();
}

// Records the locks and deleting passes that happened since the last look. Called with the
// match lock held.
void Look(Watch (&watch)[2], SimResult& result) {
  for (int p = 0; p < 2; ++p) {
    const rules::PlayerState& player = rules::gMatch.players[p];
    SimPlayerStats& stats = result.players[p];
    if (player.piece.spawnTime != watch[p].spawnTime) {
      watch[p].spawnTime = player.piece.spawnTime;
      ++stats.piecesLocked;
    }
    if (player.lastDeleteTime != watch[p].lastDeleteTime) {
      watch[p].lastDeleteTime = player.lastDeleteTime;
      ++stats.deletingPasses;
      if (player.chainCount == 2) ++stats.chains;
      stats.longestChain = std::max(stats.longestChain, player.chainCount);
    }
    stats.finalLevel = player.level;
  }
}

}  // namespace

SimResult RunSimMatch(const SimOptions& options) {
  SimResult result;
  result.options = options;
  const platform::CpuPin pin(options.oneCpu);
  platform::SimClock clock;
  platform::SetGameClock(&clock);
  StartDemoMatch(options);

  Watch watch[2];
  uint32_t start = 0;
  {
    std::lock_guard lock(rules::MatchLock());
    start = rules::gMatch.matchStartTime;
    for (int p = 0; p < 2; ++p) {
      watch[p].spawnTime = rules::gMatch.players[p].piece.spawnTime;
      watch[p].lastDeleteTime = rules::gMatch.players[p].lastDeleteTime;
    }
  }
  for (;;) {
    clock.Advance(kWatchInterval);
    std::lock_guard lock(rules::MatchLock());
    Look(watch, result);
    if (rules::gMatch.over != 0) {
      result.winner = rules::gMatch.winner;
      result.lengthMs = rules::gMatch.overTime - start;
      break;
    }
    if (platform::Now() - start >= options.limitMs) {
      result.lengthMs = platform::Now() - start;
      break;
    }
  }
  // The top-out has started the demo's restart thread; leaving the match screen cancels it.
  rules::SetAppScreen(rules::Title);
  rules::StopMatchThreads();
  platform::SetGameClock(nullptr);
  return result;
}

std::string FormatSimResult(const SimResult& r) {
  const SimPlayerStats& a = r.players[0];
  const SimPlayerStats& b = r.players[1];
  int32_t gameLevel = std::clamp(r.options.gameLevel, 0, rules::kGameLevelCount - 1);
  char line[320];
  std::snprintf(line, sizeof line,
                "seed=%" PRIu32 " level=%" PRId32 " game-level=%s winner=%s length-ms=%" PRIu32
                " pieces=%d/%d passes=%d/%d chains=%d/%d longest-chain=%d/%d speed-level=%d/%d",
                r.options.seed, r.options.level, rules::kGameLevelLabels[gameLevel],
                r.winner == 0   ? "1P"
                : r.winner == 1 ? "2P"
                                : "none",
                r.lengthMs, a.piecesLocked, b.piecesLocked, a.deletingPasses, b.deletingPasses,
                a.chains, b.chains, a.longestChain, b.longestChain, a.finalLevel + 1,
                b.finalLevel + 1);
  return line;
}

}  // namespace velmora::tools
