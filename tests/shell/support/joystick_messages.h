// The key messages a joystick poll sends, as the joystick tests compare them.
#pragma once

#include <cstdint>

#include "platform/messages.h"

namespace velmora::testing {

struct Message {
  uint32_t message;
  platform::WParam wParam;
  platform::LParam lParam;
  bool operator==(const Message&) const = default;
};

inline Message Down(int button, int device = 0) {
  return {platform::msg::KeyDown, static_cast<platform::WParam>(button),
          platform::kJoystickFlag + device};
}
inline Message Up(int button, int device = 0) {
  return {platform::msg::KeyUp, static_cast<platform::WParam>(button),
          platform::kJoystickFlag + device};
}

}  // namespace velmora::testing
