// The real joystick back end, on SDL2's raw joystick API. Needs no window or display.
//
// Opens the first two joysticks SDL offers at start-up (passing over one that cannot be opened);
// one plugged in later takes the first free slot, one unplugged frees its own.
// The first stick is lX (right positive) and lY (down positive); the second stick is lZ and lRz,
// taken from SDL's controller mapping where SDL knows the pad, else raw axes 3 and 4 on a pad with
// six or more axes (the Linux layout: left stick, left trigger, right stick, right trigger) and
// raw axes 2 and 3 on one with four or five. Further axes go to lRx, lRy and the two sliders.
// Hats become POV values (hundredths of a degree, 0xFFFFFFFF centred); buttons keep SDL's raw
// numbers (the first 128).
#pragma once

#include <memory>

#include "platform/joystick_backend.h"

namespace velmora::platform {

std::unique_ptr<JoystickBackend> MakeSdlJoystickBackend();

}  // namespace velmora::platform
