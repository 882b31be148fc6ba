// One idle pass of the main loop, made whenever no window event waits: the joystick poll (its
// button changes come back at once through the input handler), the online session, then the top
// screen of the stack (menus/screen.h): its work (the match ticks that time has brought while a
// match is on screen), one frame, and what follows the frame (on the title the attract timer).
// Main thread only.
#pragma once

namespace velmora::shell {

void IdlePass();

}  // namespace velmora::shell
