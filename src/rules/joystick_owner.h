// Which joystick belongs to which player. The game uses the first two joysticks attached: device
// 0 is 1P's when 1P plays with a joystick, else 2P's; device 1 is 2P's, and only when both players
// play with joysticks. The in-game input, the menus and the fall step all ask here.
//
// Reads rules::Config(), on the main thread.
#pragma once

#include <cstdint>

namespace velmora::rules {

// The player (0 or 1) whose joystick device is, or -1: no such device, or the player it would
// belong to plays with the keyboard and mouse.
int JoystickOwner(int device);

// The device whose buttons player p's bindings name, whether or not p plays with a joystick.
int32_t JoystickOfPlayer(int p);

}  // namespace velmora::rules
