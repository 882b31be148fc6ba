// The key events a joystick poll hands on, as the joystick tests compare them.
#pragma once

#include "platform/input_event.h"
#include "platform/support/input_events.h"

namespace velmora::testing {

inline platform::InputEvent Down(int button, int device = 0) {
  return platform::KeyDown{button, device};
}
inline platform::InputEvent Up(int button, int device = 0) {
  return platform::KeyUp{button, device};
}

}  // namespace velmora::testing
