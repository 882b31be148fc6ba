// The keys of the menu screens: Title, Options, Ranking, LevelSelect, VersusSelect, JamaRate
// HowToPlay and the two replay screens (handed on to replay_screens.h). One handler moves the
// shared cursor, edits the players' controls, records the choices for the next match, plays the
// menu sounds and switches screens; it starts a match from the level list and ends the program
// from the title.
//
// Main thread only: the shell's input handler calls MenuKeyDown for every event while the screen
// is one of the menus, and the menu drawing reads the state below.
#pragma once

#include <cstdint>

#include "platform/input_event.h"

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

// The one cursor of every menu screen. Title: a TitleItem; ReplayList: the file; Options: item
// 0..21; Ranking and LevelSelect: game level 0..4; VersusSelect: 0 "PLAYER 2", 1..4 computer
// level; JamaRate: column * 6 + row, row 0 showing rate 5.
extern int32_t gMenuCursor;
// Whose controls the Options screen shows and edits: 0 = 1P, 1 = 2P.
extern int32_t gOptionPlayer;
// Options item being edited: kNoCapture, kSpeedItem while the camera speed is stepped, a sound
// level item (20, 21) while its level is stepped, or the item (2..10, 14..18) whose binding the
// next key press sets.
extern int32_t gCaptureItem;

constexpr int32_t kHowToPlayTitleItem = kTitleHowToPlay;
constexpr int32_t kNoCapture = -1;
constexpr int32_t kSpeedItem = 13;
constexpr int32_t kOptionItemCount = 22;

// Handles KeyDown (keyboard keys, mouse buttons as codes 1, 2, 4, and joystick buttons with the
// device index), and MouseMotion while a replay is watched (it turns the view); every other
// event is ignored. Takes the match lock around its changes of the match choices and controls
// (the caller must not hold it).
void MenuKeyDown(const platform::InputEvent& event);

// The way back to the title screen from a menu or a left match: the title's cursor on its first
// item and the attract demo's idle time counted from now. The caller holds the match lock.
void BackToTitle();

}  // namespace velmora::menus
