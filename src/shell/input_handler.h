// The input handler: every input event of the game passes through HandleInputEvent on the main
// thread, from the window's event pump and from the joystick poll.
//
// CloseRequested makes the quit request; a MouseDown becomes a KeyDown of the button's key code
// 1, 2 or 4, handled at once in its place, so a mouse button can be bound like a key;
// FocusGained, WindowResized and TextInput reach no screen; everything else goes to the screen on
// top of the stack (menus/screen.h). A keyboard key held since the screen's keys were marked
// stale (platform::MarkHeldKeysStale) reaches no screen while it repeats.
#pragma once

#include "platform/input_event.h"

namespace velmora::shell {

void HandleInputEvent(const platform::InputEvent& event);

}  // namespace velmora::shell
