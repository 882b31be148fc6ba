// Simulated time for tests and for velmora-sim.
//
// Every thread that sleeps on a SimClock is a participant: the thread that constructs the clock
// is the first, and every Thread started through Start() is registered before it starts. Only one
// participant runs at a time. Time advances only when every participant is asleep (or waiting in
// a Join), and then to the earliest wake time; sleepers wake one at a time in wake-time order,
// ties broken by registration order, and each runs until it sleeps, joins or ends. So a match with
// a fixed seed plays identically on every run, at whatever speed the machine allows.
//
// A thread that is not a participant may call Now() (it reads the current simulated time) but
// must not Sleep.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace velmora::platform {

class SimClock final : public Clock {
 public:
  // start: the value Now() reports at first (tests of clock wrap-around start near 2^32).
  explicit SimClock(uint32_t start = 100000);
  ~SimClock() override;
  SimClock(const SimClock&) = delete;
  SimClock& operator=(const SimClock&) = delete;

  uint32_t Now() const override;
  bool Sleep(uint32_t ms) override;
  Thread Start(std::function<void()> body) override;

  // For the constructing thread (the test): sleep until Now() == t (t is taken as at most
  // 2^31 ms ahead; a time already passed returns at once).
  void RunUntil(uint32_t t);
  // Sleep for ms simulated milliseconds; the name reads better in tests than Sleep.
  void Advance(uint32_t ms) { Sleep(ms); }

  struct Participant;

 protected:
  void RequestStop(Thread::State& state) override;
  void Join(Thread::State& state) override;

 private:
  // Hands the run to the next participant. Called with mutex_ held by the participant that
  // stops running.
  void ScheduleNextLocked();

  mutable std::mutex mutex_;
  uint64_t now_;  // absolute simulated time; Now() reports it modulo 2^32
  uint64_t nextSeq_ = 0;
  std::vector<Participant*> participants_;
  Participant* main_ = nullptr;
};

}  // namespace velmora::platform
