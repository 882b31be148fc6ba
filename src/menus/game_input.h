// Input of the Playing screen: piece control for both players, pause (also when the window loses
// the focus in single mode), leaving the match (with the single-mode score offered to the
// ranking), the versus rematch, the end of the attract demo, and the mouse and joystick cameras.
//
// Called by the shell's input handler on the main thread for every event while the screen is
// Playing. HandleGameInput takes the match lock itself (the player threads change the same pieces
// and cameras between their sleeps), so the caller must not hold it.
#pragma once

#include <cstdint>

#include "platform/input_event.h"

namespace velmora::menus {

// Events read: KeyDown (a key, mouse-button or joystick-button press; a joystick's carries its
// device index), MouseMotion (the cursor is read with GetCursorPos), JoystickRead (the sticks and
// buttons of one joystick) and FocusLost (a single-mode match pauses); every other is ignored.
void HandleGameInput(const platform::InputEvent& event);

// Screen position of the mouse cursor at the last mouse event that a mouse-camera player
// took (0, 0 at program start). Main thread only.
extern int32_t lastCursorX;
extern int32_t lastCursorY;

// Turns player p's camera about its target: yaw radians about the world y axis, then pitch radians
// about the horizontal axis across the view, and hands the new view to the renderer. The caller
// holds the match lock.
void TurnCamera(int p, float yaw, float pitch);

}  // namespace velmora::menus
