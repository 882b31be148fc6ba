// The items of the Options screen: which PlayerControls field each one edits, its label and its
// partner in the other column. Shared by the menu keys and the options page drawing.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

namespace velmora::menus {

using Binding = int32_t rules::PlayerControls::*;

// Item numbers of the Options screen.
namespace item {
constexpr int32_t Player = 0;
constexpr int32_t Device = 1;
constexpr int32_t FirstMove = 2;  // FORWARD .. SWAP are 2..10
constexpr int32_t LastMove = 10;
constexpr int32_t CameraMode = 11;
constexpr int32_t Marker = 12;
constexpr int32_t Speed = 13;
constexpr int32_t FirstCamera = 14;  // camera UP .. MOVE are 14..18
constexpr int32_t LastCamera = 18;
constexpr int32_t Ok = 19;
constexpr int32_t Music = 20;  // the sound levels, drawn above OK in the camera column
constexpr int32_t Effects = 21;
}  // namespace item

// True for the two sound level items, whose value is stepped while they are being edited.
bool IsLevelItem(int32_t item);
// The Settings field of such an item (null for any other item).
int32_t* LevelOfItem(int32_t item);

// True for the items whose value is a key or button binding (2..10 and 14..18).
bool IsBindingItem(int32_t item);
// The binding field that such an item edits (null for any other item).
Binding BindingOfItem(int32_t item);
// The label of a binding item ("FORWARD", ..., "MOVE"); empty for any other item.
const char* BindingLabel(int32_t item);

// The line under the options page while a binding there clashes.
constexpr const char* kClashLegend = "RED: KEY USED TWICE";

// True when the binding of item for player (0 or 1) does a second thing in play: it equals
// another binding of the same player, of the other player when both play on the keyboard, or the
// pause and leave keys (F1, Escape) of a keyboard player. Only bindings that the player's camera
// mode reads count: the camera's direction keys without the mouse or a stick, its drag button
// with the mouse.
bool BindingClashes(int player, int32_t item);
// For a keyboard player whose camera is on the keys: when those keys clash, gives the camera the
// first clash-free set of the arrows, I K J L and the keypad's 8 2 4 6 (unchanged when all three
// clash).
void GiveCameraFreeKeys(int player);

// A key press on the Options screen, its cursor on the item (0..21) under it. key is a
// key code, or the raw button number when fromJoystick (only while a binding is being captured).
void OptionsKey(int32_t key, bool fromJoystick, int32_t& cursor);

}  // namespace velmora::menus
