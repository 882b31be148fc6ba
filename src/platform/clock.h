// The one door through which the game reads time and sleeps.
//
// Every time stamp of the game is Clock::Now(): a millisecond count that wraps at 32 bits, so
// elapsed times are always the unsigned difference (now - stamp). Threads that sleep (the player
// threads, the demo restart thread) are started through the clock, so that the simulated clock
// of the tests can schedule them deterministically, and so that leaving a match can cancel them:
// a cancelled thread's Sleep returns false at once and the thread unwinds without touching the
// game any further.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace velmora::platform {

class Clock;

// A joinable thread started by a Clock. Move-only; destroying a handle whose thread still runs
// cancels and joins it.
class Thread {
 public:
  Thread() = default;
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread();

  bool Joinable() const { return state_ != nullptr; }
  // Asks the thread to stop: its current or next Sleep returns false at once.
  void RequestStop();
  // Waits for the thread to end. Under the simulated clock the wait lets simulated time run.
  void Join();

  struct State;

 private:
  friend class Clock;
  explicit Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds, wrapping at 2^32. Safe from any thread.
  virtual uint32_t Now() const = 0;

  // Sleeps the calling thread for ms milliseconds. Returns false, at once or as soon as it is
  // asked, when the calling thread (a Thread of this clock) has been asked to stop; true when
  // the full time has passed.
  virtual bool Sleep(uint32_t ms) = 0;

  // Starts body on a new joinable thread that belongs to this clock.
  virtual Thread Start(std::function<void()> body) = 0;

  // True when the calling thread is a Thread of some clock and has been asked to stop.
  static bool StopRequested();

 protected:
  friend class Thread;
  static Thread MakeThread(std::shared_ptr<Thread::State> state) { return Thread(std::move(state)); }
  virtual void RequestStop(Thread::State& state) = 0;
  virtual void Join(Thread::State& state) = 0;
};

// The clock the game runs on. The shell installs a RealClock; tests install a SimClock.
Clock& GameClock();
void SetGameClock(Clock* clock);

// Shorthand for GameClock().Now().
inline uint32_t Now() { return GameClock().Now(); }

}  // namespace velmora::platform
