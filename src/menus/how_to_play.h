// The HOW TO PLAY page: the rules in a few short lines with small pictures, and both players'
// controls as their bindings stand. It is a screen of its own from the title menu, and it opens
// over a paused match with H.
//
// Main thread only: both are screens (screens.h); the title's takes Return and Escape back to the
// title, the one over the pause is the match's (game_input.h).
#pragma once

#include <cstdint>
#include <string>

namespace velmora::menus {

// Set by start-up when there was no config.ini: the title shows a line that says where the page
// is, until the page has been seen.
bool& HowToPlayHint();
constexpr const char* kHowToPlayHintText = "NEW HERE? HOW TO PLAY IS BELOW OPTION";

// The title item that opens the page.
constexpr const char* kHowToPlayItem = "HOW TO PLAY";

// One player's controls in words ("W S A D", "BUTTON 0 1 2 3", "MOUSE + MOUSE RIGHT"), for line
// (0 move, 1 turn, 2 swap, 3 down, 4 fall, 5 camera).
std::string ControlText(int player, int line);

// Draws the page's texts and pictures over the menu background (inside a menu frame).
void DrawHowToPlayPage();
// Draws and presents a whole frame of the page: the background and the page (over a pause).
void DrawHowToPlayScreen();

}  // namespace velmora::menus
