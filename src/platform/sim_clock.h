// Simulated time for tests: a clock that stands still until it is moved. Whoever holds it moves
// it (Advance, RunUntil) and runs what that time brings, as the main loop does on the real clock
// (the match fixture of the rules tests advances it one millisecond at a time and runs each match
// tick as its time passes).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace velmora::platform {

class SimClock final : public Clock {
 public:
  // start: the value Now() reports at first (tests of clock wrap-around start near 2^32).
  explicit SimClock(uint32_t start = 100000) : now_(start) {}

  uint32_t Now() const override { return now_.load(std::memory_order_relaxed); }

  void Advance(uint32_t ms) { now_.fetch_add(ms, std::memory_order_relaxed); }
  // Moves the clock on to t (t is taken as at most 2^31 ms ahead; a time already passed leaves
  // it where it is).
  void RunUntil(uint32_t t) {
    uint32_t ahead = t - Now();
    if (ahead < 0x80000000u) Advance(ahead);
  }
  void Set(uint32_t t) { now_.store(t, std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> now_;
};

}  // namespace velmora::platform
