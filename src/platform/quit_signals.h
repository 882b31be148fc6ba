// SIGINT, SIGTERM and SIGHUP as the game takes them: like closing the window, so that both files
// are written on the way out. The handler only raises a flag; the main loop takes it on its next
// pass and hands the game a CloseRequested, as the window's close button does.
#pragma once

namespace velmora::platform {

// Installs the handler for the three signals. Called once by the main thread at start-up.
void CatchQuitSignals();

// True when one of the signals has arrived since the last call. Main thread only.
bool TakeQuitSignal();

}  // namespace velmora::platform
