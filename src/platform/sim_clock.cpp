/*
 * Passes a single turn between real threads. A participant gives up the turn in Sleep, in a Join
 * that has to wait, or at the end of its body: under mutex_ it records its new status and calls
 * ScheduleNextLocked to pick the next one. If it has not ended, it then blocks on its own
 * semaphore, outside the lock, until it is picked again. The thread-local tSelf tells each call
 * which participant it comes from.
 */
#include "platform/sim_clock.h"

#include <algorithm>
#include <cstdlib>
#include <semaphore>

#include "platform/clock_internal.h"
#include "platform/log_line.h"

namespace velmora::platform {

namespace {
thread_local SimClock::Participant* tSelf = nullptr;

[[noreturn]] void Fail(const char* what) {
  LogLine("simulated clock: %s", what);
  std::abort();
}
}  // namespace

using Status = SimClock::Participant::Status;

SimClock::SimClock(uint32_t start) : now_(start) {
  if (tSelf != nullptr) Fail("a thread may belong to one simulated clock only");
  main_ = new Participant;
  main_->seq = nextSeq_++;
  main_->status = Status::Running;
  participants_.push_back(main_);
  tSelf = main_;
}

SimClock::~SimClock() {
  std::lock_guard lock(mutex_);
  if (participants_.size() != 1) {
    LogLine("simulated clock: destroyed while %zu threads still run", participants_.size() - 1);
  }
  std::erase(participants_, main_);
  delete main_;
  tSelf = nullptr;
}

uint32_t SimClock::Now() const {
  std::lock_guard lock(mutex_);
  return static_cast<uint32_t>(now_);
}

// Picks the sleeper with the lowest wake time, then the lowest seq: with seq 1 waking at 130 and
// seq 0 and 2 at 120, seq 0 runs and now_ becomes 120. Joining participants are passed over, so if
// no one sleeps, nobody could ever run again.
void SimClock::ScheduleNextLocked() {
  Participant* next = nullptr;
  for (Participant* p : participants_) {
    if (p->status != Status::Sleeping) continue;
    if (next == nullptr || p->wake < next->wake || (p->wake == next->wake && p->seq < next->seq)) {
      next = p;
    }
  }
  if (next == nullptr) Fail("every thread waits for another: deadlock");
  now_ = std::max(now_, next->wake);
  next->status = Status::Running;
  // The semaphore keeps the permit, so this may come before the matching acquire, as when a
  // sleeper picks itself.
  next->turn.release();
}

bool SimClock::Sleep(uint32_t ms) {
  Participant* self = tSelf;
  if (self == nullptr) Fail("Sleep from a thread that is not a participant");
  auto stopped = [self] {
    return self->thread != nullptr && self->thread->stop.load(std::memory_order_acquire);
  };
  {
    std::lock_guard lock(mutex_);
    if (stopped()) return false;
    self->status = Status::Sleeping;
    // Added in 64 bits, so wake times stay in order when the 32-bit Now() wraps.
    self->wake = now_ + ms;
    ScheduleNextLocked();
  }
  // Waits with mutex_ released, since the participant now running needs it to hand the turn back.
  self->turn.acquire();
  return !stopped();
}

void SimClock::RunUntil(uint32_t t) {
  // Unsigned subtraction handles the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms ahead. A time 5 ms
  // past gives 2^32 - 5, beyond the half range, and is ignored.
  uint32_t ahead = t - Now();
  if (ahead < 0x80000000u) Sleep(ahead);
}

Thread SimClock::Start(std::function<void()> body) {
  auto state = std::make_shared<Thread::State>();
  state->clock = this;
  state->participant = std::make_unique<Participant>();
  Participant* p = state->participant.get();
  p->thread = state.get();
  {
    std::lock_guard lock(mutex_);
    // Registered here by the starter, not by the new thread, so the order does not depend on when
    // the system gets that thread going.
    p->seq = nextSeq_++;
    p->status = Status::Sleeping;
    p->wake = now_;
    participants_.push_back(p);
  }
  Thread::State* raw = state.get();
  state->thread = std::thread([this, raw, p, body = std::move(body)] {
    tSelf = p;
    tCurrentThread = raw;
    // The body waits for its first turn, so the starter keeps running until it sleeps or joins.
    p->turn.acquire();
    body();
    std::lock_guard lock(mutex_);
    p->status = Status::Finished;
    std::erase(participants_, p);
    for (Participant* q : participants_) {
      if (q->status == Status::Joining && q->joinTarget == p) {
        // A joiner becomes a sleeper due now, so it competes for the turn by seq like any other.
        q->status = Status::Sleeping;
        q->wake = now_;
        q->joinTarget = nullptr;
      }
    }
    ScheduleNextLocked();
    tCurrentThread = nullptr;
    tSelf = nullptr;
  });
  return MakeThread(std::move(state));
}

void SimClock::RequestStop(Thread::State& state) {
  std::lock_guard lock(mutex_);
  state.stop.store(true, std::memory_order_release);
  Participant* p = state.participant.get();
  // Makes the sleeper due now without giving it the turn; it runs once the caller yields, and its
  // Sleep returns false. A participant waiting in a Join is left there.
  if (p->status == Status::Sleeping && p->wake > now_) p->wake = now_;
}

void SimClock::Join(Thread::State& state) {
  Participant* self = tSelf;
  if (self == nullptr) Fail("Join from a thread that is not a participant");
  Participant* target = state.participant.get();
  if (target == self) Fail("a thread cannot join itself");
  bool wait = false;
  {
    std::lock_guard lock(mutex_);
    if (target->status != Status::Finished) {
      self->status = Status::Joining;
      self->joinTarget = target;
      ScheduleNextLocked();
      wait = true;
    }
  }
  // The target needs mutex_ to mark itself Finished, so this wait must be outside the lock. The
  // real join after it then only waits for the thread's last steps.
  if (wait) self->turn.acquire();
  if (state.thread.joinable()) state.thread.join();
}

}  // namespace velmora::platform
