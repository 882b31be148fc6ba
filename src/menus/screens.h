// The screens the game has, each made here and put on the stack (menus/screen.h) by the screen
// it is reached from.
#pragma once

#include <cstdint>
#include <memory>

#include "menus/screen.h"

namespace velmora::menus {

// The title menu, the cursor on a TitleItem.
std::unique_ptr<Screen> MakeTitleScreen(int32_t cursor);
// The game levels (cursor: level 0..4) before a match.
std::unique_ptr<Screen> MakeLevelSelectScreen(int32_t cursor);
// The opponents: 0 "PLAYER 2", 1..4 a computer level.
std::unique_ptr<Screen> MakeVersusSelectScreen(int32_t cursor);
// Both jama rates: cursor column * 6 + row, row 0 showing rate 5.
std::unique_ptr<Screen> MakeJamaRateScreen(int32_t cursor);
// The ranking of the game level under the cursor.
std::unique_ptr<Screen> MakeRankingScreen(int32_t cursor);
// The options pages (cursor: item 0..21).
std::unique_ptr<Screen> MakeOptionsScreen(int32_t cursor);
// The HOW TO PLAY page from the title.
std::unique_ptr<Screen> MakeHowToPlayScreen();
// The replays (cursor: the file).
std::unique_ptr<Screen> MakeReplayListScreen(int32_t cursor);
// A replay being watched (StartWatching puts it up).
std::unique_ptr<Screen> MakeReplayWatchScreen();
// The net screens: HOST or JOIN (cursor 0 or 1), the host's wait, the address, the guest's wait.
std::unique_ptr<Screen> MakeNetModeScreen(int32_t cursor);
std::unique_ptr<Screen> MakeNetHostScreen();
std::unique_ptr<Screen> MakeNetJoinScreen();
std::unique_ptr<Screen> MakeNetLobbyScreen();
// The name entry of a single-mode score that has ranked in.
std::unique_ptr<Screen> MakeRankInScreen();
// The match that is on (started with rules::StartMatch by whoever puts it up).
std::unique_ptr<Screen> MakeMatchScreen();
// Over the match screen on top of the stack: the attract demo, the pause, and the how-to-play
// page over the pause. Each stands on the screen under it, which must stay on the stack while it
// does.
std::unique_ptr<Screen> MakeDemoScreen(Screen& match);
std::unique_ptr<Screen> MakePauseScreen(Screen& match);
std::unique_ptr<Screen> MakePausedHowToPlayScreen(Screen& pause);

// The way back to the title screen from a menu or a left match: a new title (its cursor on
// cursor, the first item unless told) alone on the stack, and the attract demo's idle time
// counted from now.
void BackToTitle(int32_t cursor = 0);

}  // namespace velmora::menus
