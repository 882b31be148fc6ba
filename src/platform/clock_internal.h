// What a Thread handle shares with the clock that started it. Only the clocks include this.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "platform/clock.h"
#include "platform/sim_clock.h"

namespace velmora::platform {

// The scheduling record of one participant of a SimClock.
struct SimClock::Participant {
  enum class Status { Running, Sleeping, Joining, Finished };
  std::binary_semaphore turn{0};
  uint64_t seq = 0;
  Status status = Status::Sleeping;
  uint64_t wake = 0;
  Participant* joinTarget = nullptr;
  Thread::State* thread = nullptr;  // null for the thread that made the clock
};

struct Thread::State {
  Clock* clock = nullptr;
  std::thread thread;
  std::atomic<bool> stop{false};
  // RealClock: the stop request wakes a sleep through this pair.
  std::mutex mutex;
  std::condition_variable wake;
  // SimClock: the scheduling record of the thread.
  std::unique_ptr<SimClock::Participant> participant;
};

// The Thread the calling thread runs as, or null for threads not started by a clock. Constant
// initialised, so other files reach it directly rather than through a per-thread initialiser
// check (that check trips the sanitizer build's null-pointer test once the linker relaxes it).
extern constinit thread_local Thread::State* tCurrentThread;

}  // namespace velmora::platform
