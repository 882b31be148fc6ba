// Input of the Playing screen: piece control for both players, pause (also when the window loses
// the focus in single mode), leaving the match (with the single-mode score offered to the
// ranking), the versus rematch, the end of the attract demo, and the mouse and joystick cameras.
//
// Called by the shell's input handler on the main thread for every event while the screen is
// Playing. Keys, buttons and the mouse become commands in board space (rules/commands.h), mapped
// with each player's camera as it is when they arrive; the match applies them at its next tick,
// which NextTickCommands hands them to.
#pragma once

#include <cstdint>

#include "platform/input_event.h"
#include "rules/commands.h"

namespace velmora::menus {

// Events read: KeyDown (a key, mouse-button or joystick-button press; a joystick's carries its
// device index), MouseMotion (the cursor is read with GetCursorPos), JoystickRead (the sticks and
// buttons of one joystick) and FocusLost (a single-mode match pauses); every other is ignored.
void HandleGameInput(const platform::InputEvent& event);

// Screen position of the mouse cursor at the last mouse event that a mouse-camera player
// took (0, 0 at program start). Main thread only.
extern int32_t lastCursorX;
extern int32_t lastCursorY;

// Asks for player p's camera to turn about its target at the next tick (rules::TurnView): pitch
// radians about the horizontal axis across the view, then yaw radians about the world y axis.
void TurnCamera(int p, float yaw, float pitch);

// The commands of the next tick: those taken since the last call (which it forgets) and what each
// person holds down now (step-down, drop, camera keys).
rules::TickCommands NextTickCommands();

}  // namespace velmora::menus
