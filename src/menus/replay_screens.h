// The REPLAY screen (the list of recorded matches) and the playback of one of them.
//
// The list: newest first, one line per file with the date and time, the mode, the game level,
// the score or the winner and the length; a file that cannot be read says so on its line. Up and
// Down choose, Enter watches, K keeps or unkeeps (kept files are marked and never removed to make
// room), Delete removes after a confirmation, Escape goes back to the title.
//
// Playback draws the in-game scene from the file as the match looked and plays its effects and
// music. Space pauses, Left and Right seek 10 s, Up and Down change the speed (0.25x to 4x),
// Home starts again, C gives back the recorded camera after 1P's camera keys or the mouse (with
// 1P's camera-move button held) have turned it,
// Escape leaves; a thin bar at the bottom shows the position.
//
// Main thread only: both are screens (screens.h), their keys and drawing reached through the
// screen stack. Nothing here touches the match records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay_file.h"

namespace velmora::menus {

// The folder the list reads (the recorder's folder); "replays" until the shell sets it.
void SetReplayFolder(const std::string& folder);
const std::string& ReplayFolder();

struct ReplayEntry {
  std::string name;  // the file name in the folder
  bool kept = false;
  bool readable = false;
  std::string why;  // why it cannot be read
  replay::Header header;
};

// Reads the folder again: every *.vmr file, newest first, and keeps cursor inside the list.
// Called when the screen opens.
void LoadReplayList(int32_t& cursor);
const std::vector<ReplayEntry>& ReplayEntries();
// True while the Delete confirmation is up.
bool ConfirmingDelete();

// One line of the list for an entry ("2026-12-18 23:10  VS CP 3  NORMAL  1P WIN  1:23").
std::string ReplayLine(const ReplayEntry& entry);

// A key of the list, the list's cursor on the file; the page of the list.
void ReplayListKey(int32_t key, int32_t& cursor);
void DrawReplayList(int32_t cursor);

// Opens a file for playback and puts the playback screen over the current one. With exitAtEnd the
// program ends when the replay ends or on Escape (velmora --replay). False, with the reason, for a
// file that cannot be read.
bool StartWatching(const std::string& path, bool exitAtEnd, std::string* why);
void ReplayWatchKey(int32_t key);
// A mouse move while watching: with 1P's camera-move button held (the right button by default),
// it turns the view as in a match.
void ReplayWatchMouse();
// Advances playback by the real time since the last frame and draws one frame.
void DrawReplayWatch();

// The playback position (ms since the match start), speed and pause, for tests.
uint32_t WatchPosition();
float WatchSpeed();
bool WatchPaused();
float WatchYaw();  // the viewer's turn of the recorded cameras, radians

// Ends playback at once without a sound or a change of screen (tests, shutdown).
void DropPlayback();

// Puts the list and playback back to their program-start state (tests).
void ResetReplayScreens();

}  // namespace velmora::menus
