/*
 * Derives each reading from steady_clock alone, scaled by speed_.
 */
#include "platform/real_clock.h"

#include <chrono>

namespace velmora::platform {

uint32_t RealClock::Now() const {
  using namespace std::chrono;
  if (speed_ == 1) {
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  // Microseconds keep the scaled steps fine: 1500 us at speed 4 gives 6 ms, not 4.
  const auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(us) * speed_ / 1000u);
}

}  // namespace velmora::platform
