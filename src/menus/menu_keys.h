// The menu screens of the title and the way to a match: Title, LevelSelect, VersusSelect,
// JamaRate and Ranking (made through screens.h). Each moves its own cursor, records the choices
// for the next match, plays the menu sounds and puts up the next screen; the level list starts a
// match and the title ends the program. The menu keys of every menu screen (MenuScreen) are
// read here too: KeyDown only, and a joystick button of its owner as the menu key of the move it
// is bound to (Up, Down, Left, Right, Return for the drop, Escape for the swap).
//
// Main thread only, from the screen stack.
#pragma once

#include <cstdint>

#include "menus/screens.h"

namespace velmora::menus {

// The items of the title menu, in order.
enum TitleItem : int32_t {
  kTitleSingle = 0,     // "SINGLE MODE"
  kTitleVersus = 1,     // "VS MODE"
  kTitleNet = 2,        // "NET MODE"
  kTitleRanking = 3,    // "RANKING"
  kTitleReplay = 4,     // "REPLAY"
  kTitleOption = 5,     // "OPTION"
  kTitleHowToPlay = 6,  // "HOW TO PLAY"
  kTitleItemCount = 7,
};

// Whose controls the Options screen shows and edits: 0 = 1P, 1 = 2P.
int32_t& OptionPlayer();
// Options item being edited: kNoCapture, kSpeedItem while the camera speed is stepped, a sound
// level item (20, 21) while its level is stepped, or the item (2..10, 14..18) whose binding the
// next key press sets.
int32_t& CaptureItem();

constexpr int32_t kHowToPlayTitleItem = kTitleHowToPlay;
constexpr int32_t kNoCapture = -1;
constexpr int32_t kSpeedItem = 13;
constexpr int32_t kOptionItemCount = 22;

}  // namespace velmora::menus
