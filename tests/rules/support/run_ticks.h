// Plays the match on a simulated clock as the main loop plays it on the real one: the clock moves
// on to t, and every match tick whose time passes on the way runs with the clock showing its time,
// its commands taken from next(), its sounds handed to the sound player and the watcher shown the
// match after it. Ticks run only while the screen is Playing; the tick of the moment t itself has
// not run yet when this returns.
#pragma once

#include <cstdint>

#include "platform/sim_clock.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"

namespace velmora::testing {

template <typename NextCommands>
void RunTicksUntil(platform::SimClock& clock, uint32_t t, NextCommands&& next) {
  using namespace velmora::rules;
  while (AppScreen().load() == Playing && static_cast<int32_t>(t - Match().now) > 0) {
    if (static_cast<int32_t>(Match().now - clock.Now()) > 0) clock.Set(Match().now);
    PlayEvents(StepMatch(next()));
    ShowToWatcher();
    ClearEvents();
  }
  clock.RunUntil(t);
}

}  // namespace velmora::testing
