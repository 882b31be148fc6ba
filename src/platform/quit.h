// The quit request of the program: closing the window, a signal, or Escape on the title screen
// makes it; the main loop ends after the pass in which it was made. platform::ResetProgramState
// takes it back (tests).
#pragma once

namespace velmora::platform {

void RequestQuit(int exitCode);
bool QuitRequested();
int QuitExitCode();

}  // namespace velmora::platform
