// The wall clock of the game: milliseconds of std::chrono::steady_clock, wrapping at 32 bits.
// A clock made with a speed above 1 runs that many times faster than the wall (its Now advances
// speed ms per real ms), for headless online matches that both machines play sped up alike.
#pragma once

#include "platform/clock.h"

namespace velmora::platform {

class RealClock final : public Clock {
 public:
  explicit RealClock(uint32_t speed = 1) : speed_(speed < 1 ? 1 : speed) {}

  uint32_t Now() const override;

 private:
  uint32_t speed_;
};

}  // namespace velmora::platform
