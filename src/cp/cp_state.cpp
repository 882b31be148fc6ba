/*
 * Keeps the records the planner and driver share, and sets the driver's pace by level.
 */
#include "cp/cp_state.h"

#include <algorithm>

#include "platform/program_state.h"

namespace velmora::cp {

CpState gCpState[2];

namespace {
const platform::ProgramStateReset kReset(ResetCpState);
}  // namespace

uint32_t StepInterval(int32_t level) {
  // Unclamped, level 6 would give -250, a huge wait once unsigned.
  return static_cast<uint32_t>((5 - std::clamp(level, 1, 5)) * 250);
}

void ResetCpState() {
  gCpState[0] = CpState{};
  gCpState[1] = CpState{};
}

}  // namespace velmora::cp
