// The rank-in screen: the player of a single-mode game whose score entered the ranking types a
// name of up to 15 characters straight into the new entry, and Return leads to the ranking of the
// level just played.
//
// Main thread only: the screen (screens.h, MakeRankInScreen) takes the input from the screen
// stack and draws with DrawRankInScreen.
#pragma once

#include <cstdint>

namespace velmora::menus {

constexpr int kMaxNameLength = 15;
// The line under the name that says what the keys do.
constexpr const char* kRankInKeysHint = "ENTER: DONE    BACKSPACE: ERASE";
// KeyToChar's answer for a key that types nothing.
constexpr uint8_t kNoChar = 0xFF;

// The screen's input: the KeyDown of a keyboard key only (joystick buttons and every other event
// are ignored). Back removes the last character, Return confirms, Shift and Control do nothing,
// any other key types its character.

// The character that the key types on the game's keyboard layout, with Shift read at the moment
// of the call (platform::KeyHeld); kNoChar when it types nothing.
uint8_t KeyToChar(int32_t key);

// Draws and presents one frame of the rank-in screen.
void DrawRankInScreen();

}  // namespace velmora::menus
