// A joystick's state as the game reads it, with the field meanings of the classic joystick
// state record: axes scaled to -1000..+1000, four hats in hundredths of a degree clockwise from
// up (0xFFFFFFFF when centred), and one byte per button with bit 0x80 set while pressed.
// The joystick poll hands the game a copy of it in each JoystickRead event.
#pragma once

#include <cstdint>

namespace velmora::platform {

struct JoyState {
  int32_t lX = 0;   // first stick, horizontal
  int32_t lY = 0;   // first stick, vertical
  int32_t lZ = 0;   // second stick, horizontal
  int32_t lRx = 0;
  int32_t lRy = 0;
  int32_t lRz = 0;  // second stick, vertical
  int32_t rglSlider[2] = {0, 0};
  uint32_t rgdwPOV[4] = {0, 0, 0, 0};
  uint8_t rgbButtons[128] = {};
  int32_t lVX = 0, lVY = 0, lVZ = 0, lVRx = 0, lVRy = 0, lVRz = 0;
  int32_t rglVSlider[2] = {0, 0};
  int32_t lAX = 0, lAY = 0, lAZ = 0, lARx = 0, lARy = 0, lARz = 0;
  int32_t rglASlider[2] = {0, 0};
  int32_t lFX = 0, lFY = 0, lFZ = 0, lFRx = 0, lFRy = 0, lFRz = 0;
  int32_t rglFSlider[2] = {0, 0};
  bool operator==(const JoyState&) const = default;
};
static_assert(sizeof(JoyState) == 272, "the joystick state record is 272 bytes");

constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

}  // namespace velmora::platform
