// What the screens layer keeps for the game that is running, grouped by how long it lives. The
// game (shell::Game, or a test's own) owns one in a platform::Owned<menus::Records>; the code
// reaches its parts through menus::Screens(), the net screens' session, OptionPlayer(),
// CaptureItem(), HowToPlayHint(), LastCursorX()/LastCursorY() and the in-game input's pending
// commands. What one screen keeps (a menu's cursor, a replay being watched) is the screen
// object's own, on the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/replay_screens.h"
#include "menus/screen.h"
#include "platform/owned.h"
#include "platform/records.h"
#include "render/records.h"
#include "rules/commands.h"
#include "rules/records.h"

namespace velmora::menus {

struct NetPlay;   // menus/net_play_records.h
struct Watching;  // menus/replay_records.h

struct Records {
  static constexpr const char* kLayer = "menus";

  Records();
  ~Records();
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;

  // For the whole program: the screen stack (a title at the bottom once asked for), the online
  // session while it lasts with the back end the program installed for it, whose controls the
  // Options screen shows and the item it is editing, and the title's hint to a newcomer.
  ScreenStack screens;
  std::unique_ptr<NetPlay> net;
  int32_t optionPlayer = 0;
  int32_t captureItem = -1;  // kNoCapture
  bool howToPlayHint = false;

  // For the REPLAY screen and a replay's playback: the folder the list reads (the recorder's,
  // "replays" until start-up sets it), the list as last read with its Delete confirmation and
  // top row, and the playback while a replay is being watched.
  struct Replays {
    std::string folder = "replays";
    std::vector<ReplayEntry> entries;
    bool confirming = false;
    int firstRow = 0;  // the entry shown on the top row
    std::unique_ptr<Watching> watch;
  } replays;

  // For a match: what the in-game input keeps for it, the commands taken since the last tick
  // and where the cursor was at the last mouse-camera event (0, 0 at program start).
  struct MatchInput {
    rules::TickCommands pending;
    int32_t lastCursorX = 0;
    int32_t lastCursorY = 0;
  } matchInput;
};

inline Records& TheRecords() { return platform::Installed<Records>::Get(); }

// A game as far as the screens go, made fresh (a test of the screens).
using OwnedGame =
    platform::OwnedRecords<platform::Records, rules::Records, render::Records, Records>;

}  // namespace velmora::menus
