// The one reset of every program-wide record, for tests and for the headless match harness,
// which play many matches in one process and need each to start as the program does.
//
// A program-wide record (the match, the settings, the menu cursor, the ranking, the held keys,
// the random state, ...) is put back by a reset that the file defining it registers beside the
// definition:
//
//   const platform::ProgramStateReset kReset([] { gRecord = Record{}; });
//
// so a record cannot be added without its reset being next to it, and a test binary resets
// exactly the records of the layers it links. The installed seams (clock, sound, joysticks,
// cursor back end) are not records: the code that installs one takes it out again.
#pragma once

namespace velmora::platform {

class ProgramStateReset {
 public:
  // Called during static initialisation; reset must put its records back to their values at
  // program start, independent of every other reset (they run in no fixed order).
  explicit ProgramStateReset(void (*reset)());
};

// Runs every registered reset. Called on the game's thread (before a test, or between the
// matches of the headless harness).
void ResetProgramState();

}  // namespace velmora::platform
