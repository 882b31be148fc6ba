// The match screen and the screens over it (screens.h: MakeMatchScreen, MakeDemoScreen,
// MakePauseScreen, MakePausedHowToPlayScreen): piece control for both players, the pause (F1, or
// the window losing the focus in single mode) with the how-to-play page over it (H), leaving the
// match (with the single-mode score offered to the ranking), the versus rematch, the end of the
// attract demo, and the mouse and joystick cameras. Each screen of the match runs its ticks
// (rules::RunDueSteps) and draws it; the page over the pause draws the page instead.
//
// Main thread only, from the screen stack. Keys, buttons and the mouse become commands in board
// space (rules/commands.h), mapped with each player's camera as it is when they arrive; the
// match applies them at its next tick, which NextTickCommands hands them to.
//
// The events the match's screens read: KeyDown (a key, mouse-button or joystick-button press; a
// joystick's carries its device index), MouseMotion (the cursor is read with GetCursorPos),
// JoystickRead (the sticks and buttons of one joystick) and FocusLost (a single-mode match
// pauses); every other is ignored. For 2000 ms after a match starts they read nothing but
// FocusLost. What an event changes at once is shown to the watchers at once.
#pragma once

#include <cstdint>

#include "platform/input_event.h"
#include "rules/commands.h"

namespace velmora::menus {

// Screen position of the mouse cursor at the last mouse event that a mouse-camera player
// took (0, 0 at program start). Main thread only.
int32_t& LastCursorX();
int32_t& LastCursorY();

// Asks for player p's camera to turn about its target at the next tick (rules::TurnView): pitch
// radians about the horizontal axis across the view, then yaw radians about the world y axis.
void TurnCamera(int p, float yaw, float pitch);

// The commands of the next tick: those taken since the last call (which it forgets) and what each
// person holds down now (step-down, drop, camera keys).
rules::TickCommands NextTickCommands();

}  // namespace velmora::menus
