/*
 * Holds the quit request as two separate atomics.
 */
#include "platform/quit.h"

#include <atomic>

namespace velmora::platform {

namespace {
std::atomic<bool> gQuit{false};
std::atomic<int> gExitCode{0};
}  // namespace

void RequestQuit(int exitCode) {
  // The code goes first, so a reader that sees the flag finds it set.
  gExitCode.store(exitCode);
  gQuit.store(true);
}
bool QuitRequested() { return gQuit.load(); }
int QuitExitCode() { return gExitCode.load(); }
void ForgetQuitRequest() {
  gQuit.store(false);
  gExitCode.store(0);
}

}  // namespace velmora::platform
