/*
 * Runs threads in real time: sleeps wait on the thread's own condition variable, so RequestStop
 * can cut them short, while a thread not made by Start sleeps plainly and cannot be stopped.
 */
#include "platform/real_clock.h"

#include <chrono>

#include "platform/clock_internal.h"

namespace velmora::platform {

uint32_t RealClock::Now() const {
  using namespace std::chrono;
  if (speed_ == 1) {
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  // Scaled in microseconds before dividing, so that at speed 4 Now moves in steps of 1 ms rather
  // than 4.
  const auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(us) * speed_ / 1000u);
}

bool RealClock::Sleep(uint32_t ms) {
  const auto wait = std::chrono::microseconds(uint64_t{ms} * 1000u / speed_);
  Thread::State* self = tCurrentThread;
  if (self == nullptr) {
    std::this_thread::sleep_for(wait);
    return true;
  }
  std::unique_lock lock(self->mutex);
  // The predicate is also tested before waiting, so a stop requested earlier returns false at
  // once.
  return !self->wake.wait_for(lock, wait,
                              [self] { return self->stop.load(std::memory_order_acquire); });
}

Thread RealClock::Start(std::function<void()> body) {
  auto state = std::make_shared<Thread::State>();
  state->clock = this;
  Thread::State* raw = state.get();
  // The body sees its state through a bare pointer, so the state has to outlive the thread.
  state->thread = std::thread([raw, body = std::move(body)] {
    tCurrentThread = raw;
    body();
    tCurrentThread = nullptr;
  });
  return MakeThread(std::move(state));
}

void RealClock::RequestStop(Thread::State& state) {
  {
    // Without the lock the flag could be set between a sleeper's test and its wait, and the
    // notification would be lost.
    std::lock_guard lock(state.mutex);
    state.stop.store(true, std::memory_order_release);
  }
  state.wake.notify_all();
}

void RealClock::Join(Thread::State& state) {
  if (state.thread.joinable()) state.thread.join();
}

}  // namespace velmora::platform
