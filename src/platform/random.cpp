/*
 * Keeps one 32-bit generator state behind a mutex; seeding, drawing and the program-wide reset all
 * go through that lock.
 */
#include "platform/random.h"

#include <mutex>

#include "platform/program_state.h"

namespace velmora::platform {

namespace {
std::mutex gRandomMutex;
uint32_t gRandomState = 1;
const ProgramStateReset kReset([] { SeedRandom(1); });
}  // namespace

void SeedRandom(uint32_t seed) {
  std::lock_guard lock(gRandomMutex);
  gRandomState = seed;
}

int32_t Rand() {
  std::lock_guard lock(gRandomMutex);
  gRandomState = gRandomState * 1103515245u + 12345u;
  // The low bits of such a generator repeat after short periods, so the draw comes from bits 16 to
  // 30: seed 1 gives 16838 first.
  return static_cast<int32_t>((gRandomState >> 16) & 0x7FFFu);
}

}  // namespace velmora::platform
