/*
 * Creates the match mutex on first use and wraps game-clock sleeps in its release and retaking.
 */
#include "rules/match_lock.h"

#include "platform/clock.h"
#include "rules/game_state.h"
#include "rules/services.h"

namespace velmora::rules {

std::mutex& MatchLock() {
  static std::mutex lock;
  return lock;
}

bool SleepReleasingMatchLock(uint32_t ms) {
  std::mutex& lock = MatchLock();
  if (MatchWatcher* watcher = Watcher()) watcher->Shown(gMatch);
  lock.unlock();
  bool slept = platform::GameClock().Sleep(ms);
  lock.lock();
  // Catches a stop request that came while waiting to retake the lock.
  return slept && !platform::Clock::StopRequested();
}

}  // namespace velmora::rules
