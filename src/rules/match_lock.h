// The one lock that guards the match records of both players (gMatch, the computer player's
// records and the thread handles of the match).
//
// Who holds it: a player thread for its whole 5 ms tick, released around every sleep; the main
// thread while it handles an in-game message, while it starts a match, while it runs the attract
// timer on the title screen and while the scene copies the records it will draw. The sound
// player's own lock may be taken while this one is held, never the other way round.
#pragma once

#include <cstdint>
#include <mutex>

namespace velmora::rules {

std::mutex& MatchLock();

// Sleeps ms game milliseconds with the match lock released, and takes it again before returning.
// The calling thread must hold MatchLock(). Returns false when the calling thread has been asked
// to stop (its match was left, a new match started, or the program is shutting down): the caller
// then returns at once, all the way up, without writing another field of the match.
bool SleepReleasingMatchLock(uint32_t ms);

}  // namespace velmora::rules
