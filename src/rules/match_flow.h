// The flow of a match: starting it, the player threads and their 5 ms tick, the attract demo.
#pragma once

#include <cstdint>

namespace velmora::rules {

// Resets the match records and starts the player threads. The caller holds the match lock and
// has set versus, gameLevel, opponent and the screen to Playing. Threads of an earlier match are
// cancelled and joined first (without waiting out their sleeps), and while they are joined the
// caller's lock is released: one of them may be waiting for it to see its stop request. So another
// thread may take the lock and change the records during the call (on the demo's restart thread,
// the main thread handling a key); the caller reads them again afterwards rather than trusting
// what it read before. The lock is held again on return, also when the calling thread has been
// asked to stop meanwhile (shutdown, or a key that ended the demo whose restart thread calls
// this); then no thread is started.
void StartMatch();

// One step of player p: the attract trigger (on Title), camera keys, the computer player, the
// fall step, top-out, music tempo and the versus level timer. Called with the match lock held,
// every 5 ms by p's thread and by the main loop with p = 0 on every idle pass of the title screen
// (where it only runs the attract timer: after more than 10000 ms without title input it starts
// a computer-against-computer demo, whose own threads then tick it).
void PlayerTick(int p);

// Every change of the screen state goes through here, from any thread, with or without the match
// lock. Leaving Playing cancels the match's threads (the player threads and the demo restart
// thread); it does not wait for them, and a cancelled thread writes nothing more.
void SetAppScreen(int32_t screen);

// Online versus: ends the match on this machine once both machines agree on the winner (0 this
// machine's board, 1 the opponent's). Called by the main thread with the match lock held.
void EndOnlineMatch(int32_t winner);

// Cancels and joins every thread of the match. Called without the match lock (shutdown, tests).
void StopMatchThreads();

}  // namespace velmora::rules
