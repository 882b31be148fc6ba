// One idle pass of the main loop, made whenever no window event waits: the joystick poll (its
// button changes come back at once through the input handler), the online session, the match
// ticks that time has brought (while a match is on screen), one frame of the current screen, and
// on the title screen the attract timer. Main thread only.
#pragma once

namespace velmora::shell {

void IdlePass();

}  // namespace velmora::shell
