#include "rules/game_state.h"

namespace velmora::rules {

const char kGameLevelLabels[kGameLevelCount][16] = {"EASY", "NORMAL", "HARD", "VERYHARD", "MANIA"};
const int32_t kMinGroupSizeTable[kGameLevelCount] = {-1, 0, 1, 2, 3};

PlayerControls DefaultControls(int player) {
  PlayerControls c;
  if (player == 0) {
    c.UseJoystick = 0;
    c.MoveForward = 87;  // W
    c.MoveBack = 83;     // S
    c.MoveLeft = 65;     // A
    c.MoveRight = 68;    // D
    c.MoveDown = 88;     // X
    c.MoveFall = 32;     // space
    c.MoveCW = 69;       // E
    c.MoveCCW = 81;      // Q
    c.MoveSwap = 1;      // left mouse button
    c.CameraUseMouse = 1;
    c.Marker = 1;
    c.CameraSpeed = 5.0f;
    c.CameraUp = 87;
    c.CameraDown = 83;
    c.CameraLeft = 65;
    c.CameraRight = 68;
    c.CameraMove = 2;  // right mouse button
  } else {
    c.UseJoystick = 1;
    c.MoveForward = 0;
    c.MoveBack = 1;
    c.MoveLeft = 2;
    c.MoveRight = 3;
    c.MoveDown = 4;
    c.MoveFall = 5;
    c.MoveCW = 8;
    c.MoveCCW = 7;
    c.MoveSwap = 9;
    c.CameraUseMouse = 1;
    c.Marker = 1;
    c.CameraSpeed = 5.0f;
    c.CameraUp = 11;
    c.CameraDown = 12;
    c.CameraLeft = 13;
    c.CameraRight = 14;
    c.CameraMove = 10;
  }
  return c;
}

PlayerControls ControlsForDevice(int player, bool joystick) {
  if (joystick) return DefaultControls(1);
  if (player == 0) return DefaultControls(0);
  // The second keyboard player sits at the arrows, clear of the first player's keys: the keys
  // above the arrows turn, swap and drop, and the keypad turns the camera.
  PlayerControls c = DefaultControls(0);
  c.MoveForward = 38;  // up
  c.MoveBack = 40;     // down
  c.MoveLeft = 37;     // left
  c.MoveRight = 39;    // right
  c.MoveDown = 35;     // end
  c.MoveFall = 13;     // enter
  c.MoveCW = 34;       // page down
  c.MoveCCW = 46;      // delete
  c.MoveSwap = 36;     // home
  c.CameraUseMouse = 0;
  c.CameraUp = 104;     // keypad 8
  c.CameraDown = 98;    // keypad 2
  c.CameraLeft = 100;   // keypad 4
  c.CameraRight = 102;  // keypad 6
  return c;
}

}  // namespace velmora::rules
