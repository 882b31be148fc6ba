// The wall clock of the game: milliseconds of std::chrono::steady_clock, wrapping at 32 bits.
#pragma once

#include "platform/clock.h"

namespace velmora::platform {

class RealClock final : public Clock {
 public:
  uint32_t Now() const override;
  bool Sleep(uint32_t ms) override;
  Thread Start(std::function<void()> body) override;

 protected:
  void RequestStop(Thread::State& state) override;
  void Join(Thread::State& state) override;
};

}  // namespace velmora::platform
