/*
 * Works out the pairing of joysticks and players from the current UseJoystick settings at each
 * call, keeping no state.
 */
#include "rules/joystick_owner.h"

#include "rules/game_state.h"

namespace velmora::rules {

int JoystickOwner(int device) {
  const PlayerControls* c = Config().players;
  int owner = -1;
  if (device == 0) {
    owner = c[0].UseJoystick ? 0 : 1;
  } else if (device == 1 && c[0].UseJoystick) {
    owner = 1;
  }
  // Device 0 falls to 2P unchecked above; with both players on keyboards this turns owner 1 into
  // -1.
  if (owner < 0 || !c[owner].UseJoystick) return -1;
  return owner;
}

int32_t JoystickOfPlayer(int p) {
  if (p == 0) return 0;
  return Config().players[0].UseJoystick != 0 ? 1 : 0;
}

}  // namespace velmora::rules
