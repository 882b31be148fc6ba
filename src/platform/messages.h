// The window messages the game's handlers take, with the numbers the game's key handlers were
// written against. The shell turns SDL events into these; the joystick poll sends them too.
#pragma once

#include <cstdint>

namespace velmora::platform {

using WParam = uintptr_t;
using LParam = intptr_t;

namespace msg {
constexpr uint32_t Destroy = 0x0002;
constexpr uint32_t KillFocus = 0x0008;  // the window lost the keyboard focus
constexpr uint32_t Paint = 0x000F;
constexpr uint32_t Close = 0x0010;
constexpr uint32_t Quit = 0x0012;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t MouseMove = 0x0200;
constexpr uint32_t LButtonDown = 0x0201;
constexpr uint32_t LButtonUp = 0x0202;
constexpr uint32_t RButtonDown = 0x0204;
constexpr uint32_t RButtonUp = 0x0205;
constexpr uint32_t MButtonDown = 0x0207;
constexpr uint32_t MButtonUp = 0x0208;
constexpr uint32_t User = 0x0400;  // joystick state: wParam device index, lParam JoyState*
}  // namespace msg

// lParam bit of a key message that comes from a joystick; the low bit is the device index.
constexpr LParam kJoystickFlag = 0x40;

}  // namespace velmora::platform
