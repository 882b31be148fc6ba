// The one door through which the game reads time.
//
// Every time stamp of the game is Clock::Now(): a millisecond count that wraps at 32 bits, so
// elapsed times are always the unsigned difference (now - stamp). The game never sleeps on it:
// the main loop reads it to know how many match ticks are due (rules/match_flow.h), and the
// match keeps its own clock from there. Tests and velmora-sim set a SimClock by hand.
#pragma once

#include <cstdint>

namespace velmora::platform {

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds, wrapping at 2^32. Safe from any thread.
  virtual uint32_t Now() const = 0;
};

// The clock the game runs on. The shell installs a RealClock; tests install a SimClock.
Clock& GameClock();
void SetGameClock(Clock* clock);

// Shorthand for GameClock().Now().
inline uint32_t Now() { return GameClock().Now(); }

}  // namespace velmora::platform
