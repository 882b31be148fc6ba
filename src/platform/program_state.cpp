#include "platform/program_state.h"

#include <vector>

namespace velmora::platform {

namespace {
// Built on first use, so registrations from any file's static initialisation find it.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

ProgramStateReset::ProgramStateReset(void (*reset)()) { Resets().push_back(reset); }

void ResetProgramState() {
  for (void (*reset)() : Resets()) reset();
}

}  // namespace velmora::platform
