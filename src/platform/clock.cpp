/*
 * Keeps a pointer to the installed clock, which it never deletes, and falls back to one RealClock
 * built on first use.
 */
#include "platform/clock.h"

#include "platform/real_clock.h"

namespace velmora::platform {

namespace {
RealClock& DefaultClock() {
  static RealClock clock;
  return clock;
}
Clock* gClock = nullptr;
}  // namespace

Clock& GameClock() { return gClock ? *gClock : DefaultClock(); }
void SetGameClock(Clock* clock) { gClock = clock; }

}  // namespace velmora::platform
