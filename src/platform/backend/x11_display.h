// The game's answers to what the X server beneath SDL can do to it. Xlib's own handlers print
// and call exit(1): a protocol error during start-up (a GL driver that cannot make a context)
// would end the program without its own line, and a lost connection (the X server ended) would
// end it before the scores and settings are saved. Here a protocol error is kept as text for the
// line the game prints, and the loss of the connection is noted for the main loop, which then
// saves and stops.
//
// Main thread only (the one that talks to X). On any other video driver these do nothing.
#pragma once

#include <string>

struct SDL_Window;

namespace velmora::platform {

// Takes over Xlib's error handlers. Call after SDL's video has started (SDL puts in its own
// then) and before the window is made.
void CatchX11Errors();
// The first protocol error caught since the last call, as text; empty when none. Clears it.
std::string TakeX11Error();

// From now on, the loss of the window's X connection is noted instead of ending the program, and
// the first protocol error is told in one line (the game goes on).
void WatchX11Connection(SDL_Window* window);
bool X11ConnectionLost();

// Called if a connection SDL opened for itself (not the window's) is lost; it must not return.
void OnOtherX11ConnectionLost(void (*lastWords)());

}  // namespace velmora::platform
