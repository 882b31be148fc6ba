// What the base layer keeps for the game that is running: the data folder start-up found, and
// the cursor's remembered position and whether it shows (what a back end is told, and what the
// game reads when none is installed). The game (shell::Game, or a test's own) owns one in a
// platform::Owned<platform::Records>. Main thread only.
#pragma once

#include <string>

#include "platform/cursor.h"
#include "platform/owned.h"

namespace velmora::platform {

struct Records {
  static constexpr const char* kLayer = "platform";

  // For the whole program.
  std::string dataFolder;  // empty: data/ as it is written
  CursorPoint cursor;
  bool cursorVisible = true;
};

inline Records& TheRecords() { return Installed<Records>::Get(); }

// A game as far as the base layer goes (a tool of the base layer alone).
using OwnedGame = OwnedRecords<Records>;

}  // namespace velmora::platform
