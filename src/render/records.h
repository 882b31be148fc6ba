// What the render layer keeps for the game that is running: which player the next versus frame
// shows (the frames take turns), and the short notice over every screen. The game (shell::Game,
// or a test's own) owns one in a platform::Owned<render::Records>. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/owned.h"
#include "platform/records.h"
#include "rules/records.h"

namespace velmora::render {

struct Records {
  static constexpr const char* kLayer = "render";

  // For the whole program.
  bool framePhase = false;  // false: the next versus frame shows player 1
  struct Notice {
    std::string text;
    uint32_t postedAt = 0;
  } notice;
};

inline Records& TheRecords() { return platform::Installed<Records>::Get(); }

// A game as far as the render layer goes, made fresh (a test or tool that draws matches).
using OwnedGame = platform::OwnedRecords<platform::Records, rules::Records, Records>;

}  // namespace velmora::render
