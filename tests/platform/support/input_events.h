// Input events as the tests' failure messages show them: "KeyDown 65 joystick 1" rather than
// the bytes of the variant.
#pragma once

#include <ostream>
#include <string>
#include <variant>

#include "platform/input_event.h"

namespace velmora::platform {

// Being in CursorPoint's own namespace lets argument-dependent lookup find this, both from Printer
// and from GoogleTest.
inline std::ostream& operator<<(std::ostream& os, CursorPoint p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

// The leading space belongs to the result, so callers append it directly: key 65 gives "KeyDown
// 65" for kNoJoystick, "KeyDown 65 joystick 1" for 1.
inline std::string FromWhere(int joystick) {
  return joystick == kNoJoystick ? std::string() : " joystick " + std::to_string(joystick);
}

// GoogleTest finds this overload by its name and argument type, and prefers it to its own
// printing.
inline void PrintTo(const InputEvent& event, std::ostream* os) {
  // No catch-all overload: an alternative added to InputEvent without one here stops std::visit
  // from compiling.
  struct Printer {
    std::ostream& os;
    void operator()(const KeyDown& e) { os << "KeyDown " << e.key << FromWhere(e.joystick); }
    void operator()(const KeyUp& e) { os << "KeyUp " << e.key << FromWhere(e.joystick); }
    void operator()(const TextInput& e) { os << "TextInput \"" << e.Text() << "\""; }
    void operator()(const MouseMotion& e) { os << "MouseMotion " << e.at; }
    void operator()(const MouseDown& e) { os << "MouseDown " << e.button << " at " << e.at; }
    void operator()(const MouseUp& e) { os << "MouseUp " << e.button << " at " << e.at; }
    // Reads that differ only outside device, lX and lY print alike.
    void operator()(const JoystickRead& e) {
      os << "JoystickRead " << e.device << " stick (" << e.state.lX << ", " << e.state.lY << ")";
    }
    void operator()(const FocusGained&) { os << "FocusGained"; }
    void operator()(const FocusLost&) { os << "FocusLost"; }
    void operator()(const WindowResized& e) {
      os << "WindowResized " << e.width << "x" << e.height;
    }
    void operator()(const CloseRequested&) { os << "CloseRequested"; }
  };
  std::visit(Printer{*os}, event);
}

}  // namespace velmora::platform
