#include "shell/idle_pass.h"

#include "menus/net_play.h"
#include "menus/screen.h"
#include "platform/clock.h"
#include "shell/input_devices.h"
#include "shell/input_handler.h"

namespace velmora::shell {

void IdlePass() {
  gInputDevices.Poll(HandleInputEvent);
  // The online session, if any: what arrived, what is due, what the keys asked for.
  menus::NetUpdate();
  // The screen on top: its pass's work (a match plays the ticks that time has brought), its
  // frame, then what comes after the frame (the title's attract timer). Each is asked of the top
  // as it is then: a key of the poll or the frame may have changed it.
  menus::ScreenStack& screens = menus::Screens();
  screens.Update(platform::Now());
  screens.Draw();
  screens.AfterFrame(platform::Now());
}

}  // namespace velmora::shell
