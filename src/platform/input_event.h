// What the player does to the game: the window's keyboard, mouse, focus and size as the SDL back
// end reads them, and the joysticks as their poll reads them. The shell takes every event on the
// main thread and hands it to the screen that is up.
//
// Keys, mouse buttons and joystick buttons carry the game's key numbers: a virtual-key code
// (platform/keys.h, the numbers config.ini stores) for a keyboard key or a mouse button, the
// button number 0..127 for a joystick, whose hats arrive as buttons 65..80.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <variant>

#include "platform/cursor.h"
#include "platform/joystick.h"

namespace velmora::platform {

// The `joystick` of a key event that came from the keyboard or the mouse.
constexpr int kNoJoystick = -1;

// A key went down. The keyboard repeats a held key at the desktop's rate, each repeat one more
// KeyDown; a joystick button gives one KeyDown however long it is held.
struct KeyDown {
  int32_t key = 0;
  int joystick = kNoJoystick;  // the device index 0 or 1 of a joystick button
  bool FromJoystick() const { return joystick != kNoJoystick; }
  bool operator==(const KeyDown&) const = default;
};

struct KeyUp {
  int32_t key = 0;
  int joystick = kNoJoystick;
  bool FromJoystick() const { return joystick != kNoJoystick; }
  bool operator==(const KeyUp&) const = default;
};

// Text the keyboard typed, UTF-8, as the desktop's input method composed it.
struct TextInput {
  char utf8[32] = {};  // nul-terminated
  std::string_view Text() const { return utf8; }
  bool operator==(const TextInput& other) const { return Text() == other.Text(); }
};

// The cursor moved to `at`, in back-buffer pixels.
struct MouseMotion {
  CursorPoint at;
  bool operator==(const MouseMotion&) const = default;
};

// A mouse button (vk::LButton, vk::RButton or vk::MButton) went down or up with the cursor at
// `at`, in back-buffer pixels.
struct MouseDown {
  int32_t button = 0;
  CursorPoint at;
  bool operator==(const MouseDown&) const = default;
};

struct MouseUp {
  int32_t button = 0;
  CursorPoint at;
  bool operator==(const MouseUp&) const = default;
};

// What one poll read of joystick `device` (0 or 1): sticks, hats and buttons as the device
// reported them, before its hats are folded into buttons 65..80.
struct JoystickRead {
  int device = 0;
  JoyState state;
  bool operator==(const JoystickRead&) const = default;
};

struct FocusGained {
  bool operator==(const FocusGained&) const = default;
};

// The window lost the keyboard focus; every held key has been released by then.
struct FocusLost {
  bool operator==(const FocusLost&) const = default;
};

// The window's new size in pixels (the picture keeps its own size, letterboxed).
struct WindowResized {
  int width = 0;
  int height = 0;
  bool operator==(const WindowResized&) const = default;
};

// The player closed the window or the desktop asked the program to end.
struct CloseRequested {
  bool operator==(const CloseRequested&) const = default;
};

using InputEvent =
    std::variant<KeyDown, KeyUp, TextInput, MouseMotion, MouseDown, MouseUp, JoystickRead,
                 FocusGained, FocusLost, WindowResized, CloseRequested>;

// Where the window and the joystick poll hand their events.
using InputSink = std::function<void(const InputEvent&)>;

}  // namespace velmora::platform
