// The match lock: the one mutex that guards what a match shares between the main thread and the
// match's own threads (one player thread per playing board, and the demo's restart thread).
// This is the one place that says what it guards and who takes it; the records' headers point
// here.
//
// What it guards:
//   rules::gMatch      the match records of both players (game_state.h).
//   rules::gSettings   the display settings and both players' controls (game_state.h): written
//                      only with the lock held; the main thread, the only writer, also reads
//                      them without it.
//   cp::gCpState       the computer player's records (cp_state.h).
// What it does not guard: rules::gAppScreen (atomic, changed through SetAppScreen), the match's
// thread handles (match_flow.cpp keeps them under a mutex of their own, held only for a moment),
// rules::gSounds (written at start-up before any match thread exists), the ranking (main thread
// only), the held keys (atomics) and the sound player (its own lock, which may be taken while
// this one is held, never the other way round; the audio callback never takes this one).
//
// Who takes it:
//   - a player thread (match_flow.cpp) for its whole 5 ms tick, released around every sleep
//     through SleepReleasingMatchLock: the tick's sleep, the 700 ms of a deleting pass, the 50 ms
//     per jama block and the wait for a jama drop to land (resolve.cpp);
//   - the demo's restart thread, from its 2 s wait to the start of the next demo match;
//   - on the main thread: menus::HandleGameInput (the in-game input), menus::MenuKeyDown (the
//     menus, which start matches and edit the controls), the idle pass's attract timer on the
//     title screen (shell/idle_pass.cpp), render::DrawGameFrame while it copies the records it
//     draws, the settings' load and save (shell/settings.cpp) and the start-up's title state
//     (app/main.cpp);
//   - velmora-sim's harness (tools/sim), to start a match and to look at the boards.
// StartMatch is called with it held and lets go of it while it joins the old match's threads.
// Nothing takes it twice: it is a plain std::mutex.
#pragma once

#include <cstdint>
#include <mutex>

namespace velmora::rules {

std::mutex& MatchLock();

// Sleeps ms game milliseconds with the match lock released, and takes it again before returning.
// Before it lets the lock go, the watcher (services.h) sees the records as they now stand.
// The calling thread must hold MatchLock(). Returns false when the calling thread has been asked
// to stop (its match was left, a new match started, or the program is shutting down): the caller
// then returns at once, all the way up, without writing another field of the match.
bool SleepReleasingMatchLock(uint32_t ms);

}  // namespace velmora::rules
