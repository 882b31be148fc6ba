// The settings file config.ini: the display (full screen or a window of 1024 x 768 times
// WindowScale) and both players' controls, 39 lines of "Key=value" in a fixed order, then the
// music and effects levels (MusicVolume, EffectsVolume), the online lines (NetPort,
// NetLastHost) and the edge smoothing (SmoothEdges=auto, on or off), which an older file does
// not have.
//
// Main thread only: start-up loads it into rules::Config() before the window is made, shutdown
// writes it back. Lines are written with LF ends and
// read with LF or CR LF. Reading is strictly sequential, like the formatted input the file was
// designed for: each key must come where the previous value's trailing white space ended, spelled
// exactly, and a line that does not match stops all later fields, which keep their defaults.
#pragma once

#include <string>
#include <string_view>

#include "render/render_types.h"
#include "rules/game_state.h"

namespace velmora::shell {

constexpr const char* kSettingsFile = "config.ini";

// The largest 4:3 scale that fits a requested W x H window: W / 1024 when W * 3 / 4 (integer
// division) is less than H, else H / 768, worked out in double and stored as float.
float WindowScaleFor(int width, int height);
// 1024 x scale and 768 x scale, truncated toward zero: the window and back-buffer size.
int ScaledWidth(float scale);
int ScaledHeight(float scale);

// The smallest window the game is made at: below it the texts cannot be read. A size under it
// (a 1 x 1 request) is taken as a mistake and gives the normal 1024 x 768 instead.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
// The scale start-up makes the window at: the one asked for, or the normal 1.0 when that gives
// less than the smallest window, then shrunk (keeping 4:3) to fit a desktop area of
// areaWidth x areaHeight (none known when either is 0 or less), but never below the smallest.
float FitWindowScale(float scale, int areaWidth, int areaHeight);

// Reads config.ini into rules::Config(). A missing file keeps every
// value as it is. True when a file with settings in it was read: a missing or empty one (as
// `./velmora.sh play` makes in run/ before the first start) means the player starts afresh.
bool LoadSettings(const std::string& path = kSettingsFile);
// The reader over the file's text: starts from the values settings holds and replaces those the
// text gives, up to the first line that does not match.
void ReadSettings(std::string_view text, rules::Settings& settings);

// Writes rules::Config() to config.ini atomically: a failed write leaves the old file and prints
// one line on stderr. True when the file was replaced.
bool SaveSettings(const std::string& path = kSettingsFile);
// The text SaveSettings writes.
std::string FormatSettings(const rules::Settings& settings);

}  // namespace velmora::shell
