/*
 * Turns a level into the computer player's pace.
 */
#include "cp/cp_state.h"

#include <algorithm>

namespace velmora::cp {

uint32_t StepInterval(int32_t level) {
  // Unclamped, level 6 would give -250 and wrap to a huge wait.
  return static_cast<uint32_t>((5 - std::clamp(level, 1, 5)) * 250);
}

}  // namespace velmora::cp
