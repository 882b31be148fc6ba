#include "platform/quit.h"

#include <atomic>

#include "platform/program_state.h"

namespace velmora::platform {

namespace {
std::atomic<bool> gQuit{false};
std::atomic<int> gExitCode{0};
const ProgramStateReset kReset([] {
  gQuit.store(false);
  gExitCode.store(0);
});
}  // namespace

void RequestQuit(int exitCode) {
  gExitCode.store(exitCode);
  gQuit.store(true);
}
bool QuitRequested() { return gQuit.load(); }
int QuitExitCode() { return gExitCode.load(); }

}  // namespace velmora::platform
