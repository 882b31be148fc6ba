#include "rules/match_lock.h"

#include "platform/clock.h"

namespace velmora::rules {

std::mutex& MatchLock() {
  static std::mutex lock;
  return lock;
}

bool SleepReleasingMatchLock(uint32_t ms) {
  std::mutex& lock = MatchLock();
  lock.unlock();
  bool slept = platform::GameClock().Sleep(ms);
  lock.lock();
  return slept && !platform::Clock::StopRequested();
}

}  // namespace velmora::rules
