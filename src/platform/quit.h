// The quit request of the program: closing the window, a signal, or Escape on the title screen
// makes it; the main loop ends after the pass in which it was made. It stays program-wide (a
// signal handler sets it) rather than being the game's.
#pragma once

namespace velmora::platform {

void RequestQuit(int exitCode);
bool QuitRequested();
int QuitExitCode();
// Takes the request back, for a test that starts another game in the same process.
void ForgetQuitRequest();

}  // namespace velmora::platform
