// One idle pass of the main loop, made whenever no window event waits: the joystick poll (its
// button changes come back at once through the input handler), one frame of the current
// screen, and on the title screen the attract timer.
//
// Main thread only, without the match lock (the poll's handlers and the in-game scene take it
// themselves; the attract timer runs under it here).
#pragma once

namespace velmora::shell {

void IdlePass();

}  // namespace velmora::shell
