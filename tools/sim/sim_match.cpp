#include "sim/sim_match.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>

#include "platform/clock.h"
#include "platform/owned.h"
#include "platform/sim_clock.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/records.h"
#include "rules/services.h"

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

// The time the match starts at, as the game clock would show it a while after start-up.
constexpr uint32_t kMatchStart = 100000;

void StartDemoMatch(const SimOptions& options) {
  // Each match starts as the program does: the running game's rules records made afresh.
  platform::Installed<rules::Records>::Renew();
  rules::Match().random.Seed(options.seed);
  rules::Match().versus = 1;
  rules::Match().gameLevel = std::clamp(options.gameLevel, 0, rules::kGameLevelCount - 1);
  rules::Match().opponent = std::clamp(options.level, 1, 5);
  rules::SetAppScreen(rules::Playing);
  rules::StartMatchAt(kMatchStart);
  rules::Match().demoStart = kMatchStart;
}

// Records the locks and deleting passes that happened since the last look.
void Look(Watch (&watch)[2], SimResult& result) {
  for (int p = 0; p < 2; ++p) {
    const rules::PlayerState& player = rules::Match().players[p];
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
  // A recorded match (velmora-sim --record) is shown to the recorder after every tick, with the
  // game clock following the match's as the main loop's does, and its sounds are played to it.
  bool watched = false;
  rules::ForEachWatcher([&watched](rules::MatchWatcher&) { watched = true; });
  std::optional<platform::SimClock> clock;
  if (watched) {
    clock.emplace(kMatchStart);
    platform::SetGameClock(&*clock);
  }
  StartDemoMatch(options);
  if (watched) rules::AnnounceEvents();

  Watch watch[2];
  const uint32_t start = rules::Match().matchStartTime;
  for (int p = 0; p < 2; ++p) {
    watch[p].spawnTime = rules::Match().players[p].piece.spawnTime;
    watch[p].lastDeleteTime = rules::Match().players[p].lastDeleteTime;
  }
  const rules::TickCommands none;
  for (;;) {
    // The steps run back to back; every kWatchInterval of match time the runner looks, before
    // the tick of that moment.
    for (uint32_t t = 0; t < kWatchInterval; t += rules::kTickMs) {
      if (!watched) {
        rules::StepMatch(none);
        continue;
      }
      clock->Set(rules::Match().now);
      rules::PlayEvents(rules::StepMatch(none));
      rules::ShowToWatcher();
      rules::ClearEvents();
    }
    if (watched) clock->Set(rules::Match().now);
    const uint32_t now = rules::Match().now;
    Look(watch, result);
    if (rules::Match().over != 0) {
      result.winner = rules::Match().winner;
      result.lengthMs = rules::Match().overTime - start;
      break;
    }
    if (now - start >= options.limitMs) {
      result.lengthMs = now - start;
      break;
    }
  }
  rules::SetAppScreen(rules::Title);
  if (watched) platform::SetGameClock(nullptr);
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
