// Drawing of the menu screens and the small helpers they share with the options page.
//
// Main thread only, from the menu screens' Draw: the pages of the title, game-level, opponent,
// ranking and jama-rate screens through render::gRenderer, from the screen's cursor, the
// controls, the jama rates and the ranking. Nothing here changes game state. All coordinates are in
// the 1024 x 768 layout units of the renderer.
#pragma once

#include <cstdint>

namespace velmora::menus {

// Text styles of the menus: bright for headings and the selected item, dim for the others.
constexpr uint32_t kBrightText = 0x40FFFF64u;
constexpr uint32_t kBrightShadow = 0xFFFF8000u;
constexpr uint32_t kDimText = 0x40000000u;
constexpr uint32_t kDimShadow = 0x80FFFFFFu;
// A binding that clashes with another one, and the warnings about the controls.
constexpr uint32_t kClashText = 0x40FFFFFFu;
constexpr uint32_t kClashShadow = 0xFFFF2850u;
// The bar behind the options row under the cursor.
constexpr uint32_t kLitRow = 0x48FFB040u;
constexpr int kShadowOffset = 2;

// Under "PLAYER 2" on the opponent list while 2P is set to a joystick that is not there.
constexpr const char* kNoPadWarning = "2P: NO JOYSTICK - SET 2P TO KEYBOARD IN OPTION";

// Blinking elements show while the clock modulo 500 ms is below 250.
bool BlinkVisible(uint32_t now);

// The pages of the menus of menu_keys.h (between the menu background and the frame's end), with
// the screen's cursor.
void DrawTitlePage(int32_t cursor);
void DrawLevelSelectPage(int32_t cursor);
void DrawVersusSelectPage(int32_t cursor);
void DrawRankingPage(int32_t cursor);
void DrawJamaRatePage(int32_t cursor);

// Draws the menu cursor icon at x beside the item rectangle (left, top, right, bottom): icon
// cursor % 7 of the icon sheet, its top edge bobbing by 2 units over 3 s. Brackets itself
// with BeginSprites/EndSprites.
void DrawCursorIcon(int32_t cursor, int left, int top, int right, int bottom, int x);

// The name shown for a keyboard binding: "MOUSE LEFT", "ENTER", "A", "7", "NUM5", ...; "UNKNOWN"
// for a code without a name. The text lives in one static buffer, valid until the next call.
const char* KeyName(int32_t code);

}  // namespace velmora::menus
