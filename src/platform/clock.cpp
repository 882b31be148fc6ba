/*
 * A Thread handle decides nothing itself: stopping and joining go through its shared state to the
 * clock that started the thread. Callers of GameClock get a RealClock, built on first use, while
 * no other clock is installed.
 */
#include "platform/clock.h"

#include "platform/clock_internal.h"
#include "platform/real_clock.h"

namespace velmora::platform {

constinit thread_local Thread::State* tCurrentThread = nullptr;

namespace {
RealClock& DefaultClock() {
  static RealClock clock;
  return clock;
}
Clock* gClock = nullptr;
}  // namespace

Clock& GameClock() { return gClock ? *gClock : DefaultClock(); }
void SetGameClock(Clock* clock) { gClock = clock; }

bool Clock::StopRequested() {
  return tCurrentThread != nullptr && tCurrentThread->stop.load(std::memory_order_acquire);
}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    if (state_) {
      // Stop comes first, since a body that loops on Sleep might otherwise never end.
      RequestStop();
      Join();
    }
    state_ = std::move(other.state_);
  }
  return *this;
}

Thread::~Thread() {
  if (state_) {
    RequestStop();
    Join();
  }
}

void Thread::RequestStop() {
  if (state_) state_->clock->RequestStop(*state_);
}

void Thread::Join() {
  if (!state_) return;
  state_->clock->Join(*state_);
  state_.reset();
}

}  // namespace velmora::platform
