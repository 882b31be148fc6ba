// What the playback of a replay keeps while it lasts (menus::Records holds it). Main thread only.
#pragma once

#include <cstdint>

#include "platform/cursor.h"
#include "replay/replay_track.h"

namespace velmora::menus {

// The playback speeds are 0.25x, 0.5x, 1x, 2x and 4x; it starts at 1x.
constexpr int kNormalSpeed = 2;

struct Watching {
  replay::Track track;
  double position = 0.0;     // ms since the match start
  int speed = kNormalSpeed;  // an index of the playback speeds
  bool paused = false;
  bool exitAtEnd = false;
  uint32_t lastFrame = 0;
  float yaw = 0.0f;  // the viewer's turn of the recorded cameras
  float pitch = 0.0f;
  uint32_t musicSlot = 0;  // the music playing now (SoundIds slot, 0 none)
  bool hasCursor = false;  // where the cursor was at the last mouse move
  platform::CursorPoint cursor{};
};

}  // namespace velmora::menus
