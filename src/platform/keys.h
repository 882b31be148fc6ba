// Key codes and the held-key table.
//
// Keys are named by their virtual-key codes, the numbers the game stores in config.ini; the mouse
// buttons are the codes 1 (left), 2 (right) and 4 (middle). The held-key table is written by the
// main thread from the window's keyboard and mouse state and read there when each match tick's
// held keys are taken; each entry is one atomic byte.
#pragma once

#include <cstdint>

namespace velmora::platform {

namespace vk {
constexpr int32_t LButton = 1;
constexpr int32_t RButton = 2;
constexpr int32_t MButton = 4;
constexpr int32_t Back = 8;
constexpr int32_t Tab = 9;
constexpr int32_t Return = 13;
constexpr int32_t Shift = 16;
constexpr int32_t Control = 17;
constexpr int32_t Pause = 19;
constexpr int32_t CapsLock = 20;
constexpr int32_t Kana = 21;
constexpr int32_t Escape = 27;
constexpr int32_t Convert = 28;
constexpr int32_t NonConvert = 29;
constexpr int32_t Space = 32;
constexpr int32_t PageUp = 33;
constexpr int32_t PageDown = 34;
constexpr int32_t End = 35;
constexpr int32_t Home = 36;
constexpr int32_t Left = 37;
constexpr int32_t Up = 38;
constexpr int32_t Right = 39;
constexpr int32_t Down = 40;
constexpr int32_t PrintScreen = 44;
constexpr int32_t Insert = 45;
constexpr int32_t Delete = 46;
constexpr int32_t Digit0 = 48;   // '0'..'9' are 48..57
constexpr int32_t LetterA = 65;  // 'A'..'Z' are 65..90
constexpr int32_t LeftSuper = 91;
constexpr int32_t RightSuper = 92;
constexpr int32_t Menu = 93;     // the context-menu key
constexpr int32_t Numpad0 = 96;  // keypad 0..9 are 96..105
constexpr int32_t Multiply = 106;
constexpr int32_t Add = 107;
constexpr int32_t Separator = 108;  // the keypad's comma
constexpr int32_t Subtract = 109;
constexpr int32_t Decimal = 110;
constexpr int32_t Divide = 111;
constexpr int32_t F1 = 0x70;  // F1..F24 are 0x70..0x87
constexpr int32_t F24 = 0x87;
constexpr int32_t NumLock = 144;
constexpr int32_t ScrollLock = 145;
constexpr int32_t NumpadEquals = 146;
constexpr int32_t LeftAlt = 164;
constexpr int32_t RightAlt = 165;
constexpr int32_t VolumeMute = 173;
constexpr int32_t VolumeDown = 174;
constexpr int32_t VolumeUp = 175;
constexpr int32_t NextTrack = 176;
constexpr int32_t PreviousTrack = 177;
constexpr int32_t StopMedia = 178;
constexpr int32_t PlayPause = 179;
}  // namespace vk

constexpr int kKeyCount = 256;

// Marks a key as held or released. Codes outside 0..255 are ignored.
void SetKeyHeld(int32_t code, bool held);
// Releases every key (focus lost, tests).
void ReleaseAllKeys();
// Marks every key held at this moment as held from before: until it is released, its key-downs
// (the keyboard's auto-repeat) belong to what came before and are not taken by the next screen.
// Called when a match ends and when the game leaves for the next screen; any thread.
void MarkHeldKeysStale();
// True while code is held since before the last MarkHeldKeysStale.
bool KeyStale(int32_t code);
// True while the key is held; false for codes outside 0..255.
bool KeyHeld(int32_t code);

}  // namespace velmora::platform
