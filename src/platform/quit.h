// The quit request of the program: closing the window, a signal, or Escape on the title screen
// posts it; the main loop ends after the pass in which it was posted.
#pragma once

namespace velmora::platform {

void PostQuitMessage(int exitCode);
bool QuitRequested();
int QuitExitCode();
void ClearQuitRequest();  // tests

}  // namespace velmora::platform
