// The window procedure: every window message of the game passes through MainWindowProc on the
// main thread, from the event loop, from the joystick poll (SendMessage) and from itself.
//
// Close destroys the window, Destroy posts the quit request; the mouse-button-down messages
// become KeyDown with the button's key code 1, 2 or 4 (lParam 0), sent at once before anything
// else happens, so a mouse button can be bound like a key; everything else goes to the input
// handler of the current screen: the in-game input while Playing, the rank-in keys on RankIn and
// the menu keys on every other screen. The screen handlers take the match lock themselves where
// they need it, so the caller must not hold it.
#pragma once

#include <cstdint>

#include "platform/messages.h"

namespace velmora::shell {

using MessageHandler = int64_t (*)(uint32_t message, platform::WParam wParam,
                                   platform::LParam lParam);

// The screen handlers MainWindowProc dispatches to. A null entry drops the message.
struct ScreenHandlers {
  MessageHandler game = nullptr;    // Playing
  MessageHandler rankIn = nullptr;  // RankIn
  MessageHandler menu = nullptr;    // every other screen
};

// The game's own handlers.
ScreenHandlers GameScreenHandlers();
// Replaces the handlers (tests observe the dispatch through this); GameScreenHandlers() at
// program start.
void SetScreenHandlers(const ScreenHandlers& handlers);

// The result is that of the default handling, 0, for every message.
int64_t MainWindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam);

// Sends a message to the window procedure synchronously, on the calling (main) thread.
inline int64_t SendMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  return MainWindowProc(message, wParam, lParam);
}

}  // namespace velmora::shell
