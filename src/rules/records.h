// What the rules layer keeps for the game that is running, grouped by how long it lives. The
// game (shell::Game, or a test's or tool's own) owns one in a platform::Owned<rules::Records>;
// the code reaches its parts through rules::Match(), rules::Config(), rules::AppScreen(),
// rules::Sounds(), rules::RankTable(), rules::RankInIndex() and net::Online().
#pragma once

#include <atomic>
#include <cstdint>

#include "net/online_status.h"
#include "platform/owned.h"
#include "platform/records.h"
#include "rules/game_state.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora::rules {

struct Records {
  static constexpr const char* kLayer = "rules";

  // For the whole program: the settings from config.ini, the ranking from score.dat (and the
  // entry the rank-in screen is naming), the ids of the loaded sounds, which screen is up (set by
  // the screen stack; atomic as it always was, for a reader on another thread), and what the
  // in-game frame shows of an online match while one is on.
  Settings settings;
  RankingTable ranking{};
  int32_t rankInIndex = -1;
  SoundIds sounds;
  std::atomic<int32_t> appScreen{Title};
  net::OnlineStatus online;

  // For a match: the one MatchState, reused from match to match.
  MatchState match;
};

inline Records& TheRecords() { return platform::Installed<Records>::Get(); }

// A game as far as the rules go, made fresh: what a test of this layer, the headless match
// harness or a tool that plays matches owns for as long as its game lasts.
using OwnedGame = platform::OwnedRecords<platform::Records, Records>;

}  // namespace velmora::rules
