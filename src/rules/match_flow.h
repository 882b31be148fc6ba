// The flow of a match as a value that steps: starting it, one 5 ms tick of both boards, the
// attract demo, and the driver that runs the ticks a stretch of game time asks for.
//
// Everything here runs on the main thread (or velmora-sim's one thread) on rules::Match(). No
// call blocks, takes a lock or starts a thread: what the rules wait for is a phase with the tick
// it is due at (game_state.h, BoardRun).
#pragma once

#include <cstdint>

#include "rules/commands.h"
#include "rules/events.h"

namespace velmora::rules {

constexpr uint32_t kTickMs = 5;
// The most ticks one RunDueSteps call runs (one second of play); time beyond it is let go, as
// after a stall the match goes on from the present instead of racing to catch up.
constexpr int kMaxCatchUpSteps = 200;

// Resets match m for a new match of the versus, gameLevel and opponent already set, at game time
// now, and starts its music (its first events: MatchStarted and the music). The boards that play
// on this machine run from their 2000 ms start delay. StartMatch() starts rules::Match() at the
// game clock's time and announces it at once (AnnounceEvents).
void StartMatchAt(MatchState& m, uint32_t now);
void StartMatchAt(uint32_t now);  // rules::Match()
void StartMatch();

// One tick of match m at m.now: the commands of each board are applied (a board whose jama is
// falling takes none), then every board and the demo's restart whose phase is due runs, board 0
// first; then the match clock moves on by one tick. Returns the tick's events (kept until the next
// step). It reads no clock, key or device and calls nobody: the same match and commands give the
// same result on every machine, on a copy as on the match on screen.
const EventList& StepMatch(MatchState& m, const TickCommands& commands);
const EventList& StepMatch(const TickCommands& commands);  // rules::Match()

// The main loop's driver, on rules::Match(): runs every tick whose time is before clockNow (at most
// kMaxCatchUpSteps), taking each tick's commands from next(), and plays each tick's sounds
// through the sound player. The watcher sees the match after each tick. Returns the ticks run.
template <typename NextCommands>
int RunDueSteps(uint32_t clockNow, NextCommands&& next);

// Hands one tick's events to the sound player (and, at the end of a match, lets the keys held
// then count as released).
void PlayEvents(const EventList& events);
// After a tick of rules::Match(): the watchers see the match and the tick's events (told first of
// a match that started in it).
void ShowToWatcher();
// For what happens to the match outside a tick (its start, an online result, the opponent's
// board shown): the events pushed since the last tick are played and shown to the watchers, then
// cleared.
void AnnounceEvents();

// On the title screen: after more than 10000 ms without title input, a computer-against-computer
// demo starts. Called on every pass of the main loop while the title is shown.
void RunTitleTimer(uint32_t now);

// Every change of the screen state goes through here. Leaving Playing stops the match where it
// stands (its boards take no more ticks, a pending demo restart is dropped) and tells the watcher.
void SetAppScreen(int32_t screen);

// Stops the match where it stands: its boards take no more ticks and a pending demo restart is
// dropped (an online match whose result is settled, a session left).
void StopMatch();

// Online versus: ends the match on this machine once both machines agree on the winner (0 this
// machine's board, 1 the opponent's).
void EndOnlineMatch(int32_t winner);

// --- implementation of the template

bool MatchTickDue(uint32_t clockNow);
void ClearEvents();
void SkipToClock(uint32_t clockNow);

template <typename NextCommands>
int RunDueSteps(uint32_t clockNow, NextCommands&& next) {
  int steps = 0;
  while (MatchTickDue(clockNow)) {
    if (steps == kMaxCatchUpSteps) {
      SkipToClock(clockNow);
      break;
    }
    PlayEvents(StepMatch(next()));
    ShowToWatcher();
    ClearEvents();
    ++steps;
  }
  return steps;
}

}  // namespace velmora::rules
