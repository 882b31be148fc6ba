// The input handler: every input event of the game passes through HandleInputEvent on the main
// thread, from the window's event pump and from the joystick poll.
//
// CloseRequested makes the quit request; a MouseDown becomes a KeyDown of the button's key code
// 1, 2 or 4, handled at once in its place, so a mouse button can be bound like a key;
// FocusGained, WindowResized and TextInput reach no screen; everything else goes to the input
// handler of the current screen: the in-game input while Playing, the
// rank-in keys on RankIn and the menu keys on every other screen. A keyboard key held since the
// screen's keys were marked stale (platform::MarkHeldKeysStale) reaches no screen while it
// repeats. The screen handlers take the match lock themselves where they need it, so the caller
// must not hold it.
#pragma once

#include "platform/input_event.h"

namespace velmora::shell {

using ScreenHandler = void (*)(const platform::InputEvent& event);

// The screen handlers HandleInputEvent dispatches to. A null entry drops the event.
struct ScreenHandlers {
  ScreenHandler game = nullptr;    // Playing
  ScreenHandler rankIn = nullptr;  // RankIn
  ScreenHandler menu = nullptr;    // every other screen
};

// The game's own handlers.
ScreenHandlers GameScreenHandlers();
// Replaces the handlers (tests observe the dispatch through this); GameScreenHandlers() at
// program start.
void SetScreenHandlers(const ScreenHandlers& handlers);

void HandleInputEvent(const platform::InputEvent& event);

}  // namespace velmora::shell
