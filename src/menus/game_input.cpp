#include "menus/game_input.h"

#include <cmath>

#include "menus/how_to_play.h"
#include "menus/menu_keys.h"
#include "menus/net_play.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/d3dx_math.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/program_state.h"
#include "rules/commands.h"
#include "rules/game_state.h"
#include "rules/joystick_owner.h"
#include "rules/match_flow.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora::menus {

// The in-game input works on the match records throughout.
using namespace rules;

int32_t lastCursorX = 0;
int32_t lastCursorY = 0;

namespace {

// The commands taken since the last tick, for the next one.
TickCommands gPending;

const platform::ProgramStateReset kReset([] {
  lastCursorX = 0;
  lastCursorY = 0;
  gPending = TickCommands{};
});

constexpr uint32_t kStartGuardMs = 2000;
constexpr uint32_t kOverGuardMs = 1000;
constexpr int32_t kHowToPlayKey = 'H';

// Full-screen mouse camera: the cursor is kept inside this central region and put back to its
// middle when it leaves, so that turning never runs into the screen edge.
constexpr int kCentreLeft = 256, kCentreRight = 768, kCentreTop = 192, kCentreBottom = 576;
constexpr int kCentreX = 512, kCentreY = 384;

bool FromJoystick(int device) { return device != platform::kNoJoystick; }

bool Pressed(uint8_t button) { return (button & 0x80) != 0; }

// A board steered by a person: board 0 outside the attract demo, board 1 only in versus against
// the second human player. The computer's boards take no input.
bool HumanBoard(int p) {
  if (gMatch.demoStart != 0) return false;
  if (p == 0) return true;
  if (gMatch.online != 0) return false;  // board 1 is played on the other machine
  return gMatch.versus != 0 && gMatch.opponent == 0;
}

// The player whose joystick device dev is, when that player steers a board; else -1.
int SteeringOwner(int dev) {
  const int owner = JoystickOwner(dev);
  return owner >= 0 && HumanBoard(owner) ? owner : -1;
}

int Sign(float a) { return a > 0.0f ? 1 : -1; }

bool BindingHeld(int p, int32_t binding) {
  const PlayerControls& controls = gSettings.players[p];
  if (controls.UseJoystick == 0) return platform::KeyHeld(binding);
  return (Joysticks().JoystickButton(JoystickOfPlayer(p), binding) & 0x80) != 0;
}

// What player p holds down: step-down and drop, and the camera keys of a keyboard player who
// turns the view by keys.
uint8_t HeldBits(int p) {
  if (!HumanBoard(p)) return 0;
  const PlayerControls& c = gSettings.players[p];
  uint8_t held = 0;
  if (BindingHeld(p, c.MoveDown)) held |= kHoldStepDown;
  if (BindingHeld(p, c.MoveFall)) held |= kHoldDrop;
  if (c.UseJoystick == 0 && c.CameraUseMouse == 0) {
    if (platform::KeyHeld(c.CameraUp)) held |= kHoldCameraUp;
    if (platform::KeyHeld(c.CameraDown)) held |= kHoldCameraDown;
    if (platform::KeyHeld(c.CameraLeft)) held |= kHoldCameraLeft;
    if (platform::KeyHeld(c.CameraRight)) held |= kHoldCameraRight;
  }
  return held;
}

// Moves relative to the view: forward is the board axis closest to the view direction, left is
// forward turned a quarter to the left.
Command MoveByView(const PlayerState& player, int forwardSteps, int leftSteps) {
  platform::Vec3 w = player.camera.target - player.camera.eye;
  int fx = 0, fz = 0;
  if (std::fabs(w.z) > std::fabs(w.x)) {
    fz = Sign(w.z);
  } else {
    fx = Sign(w.x);
  }
  // Left is (-fz, fx); at an exact 45 degree view this keeps it across forward.
  int lx = -fz, lz = fx;
  return Command::Move(fx * forwardSteps + lx * leftSteps, fz * forwardSteps + lz * leftSteps);
}

// The command a piece key of player p asks for, with the camera as it is now; false for a key
// that is none of p's piece keys.
bool CommandOfKey(int p, int32_t key, Command& out) {
  const PlayerControls& c = gSettings.players[p];
  const PlayerState& player = gMatch.players[p];
  if (key == c.MoveSwap) {
    out = Command::Swap();
  } else if (key == c.MoveCW) {
    out = Command::Turn(true);
  } else if (key == c.MoveCCW) {
    out = Command::Turn(false);
  } else if (key == c.MoveForward) {
    out = MoveByView(player, 1, 0);
  } else if (key == c.MoveBack) {
    out = MoveByView(player, -1, 0);
  } else if (key == c.MoveLeft) {
    out = MoveByView(player, 0, 1);
  } else if (key == c.MoveRight) {
    out = MoveByView(player, 0, -1);
  } else {
    return false;
  }
  return true;
}

void PieceControl(int32_t key, int device) {
  bool joystick = FromJoystick(device);
  int players = gMatch.versus ? 2 : 1;
  for (int p = 0; p < players; ++p) {
    if (!HumanBoard(p)) continue;
    if (joystick != (gSettings.players[p].UseJoystick != 0)) continue;
    if (joystick && SteeringOwner(device) != p) continue;
    if (gMatch.players[p].jamaFalling) continue;
    Command command;
    if (CommandOfKey(p, key, command)) gPending.board[p].Push(command);
  }
}

// Leaving the match: the versus rematch, the single-mode score offer and the way back.
void Leave(int32_t key, bool keyboard) {
  if (gMatch.over && gMatch.versus) {
    if (keyboard && key == platform::vk::Return) {
      StartMatch();
      return;
    }
    if (!(keyboard && key == platform::vk::Escape)) return;
  }
  Sound().Play(gSounds.cancel, 0);
  // The key that left the match types nothing on the rank-in screen however long it is held.
  platform::MarkHeldKeysStale();
  if (gMatch.tempoRaised) {
    gMatch.tempoRaised = 0;
    Sound().SetTempo(1.0f);
  }
  if (!gMatch.versus) {
    if (rules::OfferScore(gMatch.gameLevel, gMatch.score) >= 0) {
      Sound().Play(gSounds.rankInMusic, 1);
      SetAppScreen(RankIn);
    }
  }
  if (gAppScreen.load() == Playing) {
    BackToTitle();
    Sound().Play(gSounds.menuMusic, 1);
  }
}

// A single-mode match pauses itself when the window loses the focus, as F1 pauses it; versus does
// not, since the other player may still be playing, and neither does the demonstration.
void PauseForLostFocus(uint32_t now) {
  if (gMatch.versus || gMatch.paused || gMatch.over || gMatch.demoStart != 0) return;
  gMatch.paused = 1;
  gMatch.pauseStartTime = now;
}

void KeyDown(int32_t key, int device, uint32_t now) {
  bool keyboard = !FromJoystick(device);
  if (gMatch.demoStart != 0) {
    SetAppScreen(Title);
    gMatch.titleIdleStart = now;
    Sound().Play(gSounds.menuMusic, 1);
    Sound().SetTempo(1.0f);
    return;
  }
  if (NetGameKey(key, keyboard)) return;
  if (keyboard && key == platform::vk::F1 && !gMatch.over) {
    if (!gMatch.paused) {
      gMatch.paused = 1;
      gMatch.pauseStartTime = now;
    } else {
      gMatch.paused = 0;
      OpenHowToPlayOverPause(false);
      if (gMatch.versus) gMatch.matchStartTime += now - gMatch.pauseStartTime;
    }
    return;
  }
  if (gMatch.paused) {
    // H opens the how-to-play page over the pause; any other key closes it again.
    if (HowToPlayOverPause()) {
      OpenHowToPlayOverPause(false);
    } else if (keyboard && key == kHowToPlayKey) {
      OpenHowToPlayOverPause(true);
    }
    return;
  }
  bool escape = keyboard && key == platform::vk::Escape;
  bool afterEnd = gMatch.over && now - gMatch.overTime >= kOverGuardMs;
  if (escape || afterEnd) {
    Leave(key, keyboard);
    return;
  }
  if (gMatch.over) return;
  PieceControl(key, device);
}

void MouseMove() {
  platform::CursorPoint at = platform::GetCursorPos();
  const PlayerControls* c = gSettings.players;
  int p = -1;
  if (!c[0].UseJoystick && c[0].CameraUseMouse) {
    p = 0;
  } else if (!c[1].UseJoystick && c[1].CameraUseMouse) {
    p = 1;
  }
  if (p < 0) return;
  if (HumanBoard(p) && !gMatch.paused && !gMatch.over && !gMatch.players[p].jamaFalling &&
      platform::KeyHeld(c[p].CameraMove)) {
    float k = 0.005f * c[p].CameraSpeed / 5.0f;
    TurnCamera(p, static_cast<float>(at.x - lastCursorX) * k,
               static_cast<float>(at.y - lastCursorY) * k);
  }
  bool inside =
      at.x >= kCentreLeft && at.x <= kCentreRight && at.y >= kCentreTop && at.y <= kCentreBottom;
  if (!gSettings.Fullscreen || inside) {
    lastCursorX = at.x;
    lastCursorY = at.y;
  } else {
    lastCursorX = kCentreX;
    lastCursorY = kCentreY;
    platform::SetCursorPos(kCentreX, kCentreY);
  }
}

bool ButtonPressed(const platform::JoyState& state, int32_t button) {
  if (button < 0 || button >= 128) return false;
  return Pressed(state.rgbButtons[button]);
}

void JoystickCamera(int dev, const platform::JoyState* state) {
  if (state == nullptr || dev > 1) return;
  if (gMatch.paused || gMatch.over) return;
  int p = SteeringOwner(static_cast<int>(dev));
  if (p < 0 || gMatch.players[p].jamaFalling) return;
  const PlayerControls& c = gSettings.players[p];
  float s = c.CameraSpeed;
  float yaw = 0.0f, pitch = 0.0f;
  if (c.CameraUseMouse == 1) {
    yaw = -static_cast<float>(state->lX) * 0.00005f * s / 5.0f;
    pitch = -static_cast<float>(state->lY) * 0.00002f * s / 5.0f;
  } else if (c.CameraUseMouse == 2) {
    yaw = static_cast<float>(state->lZ) * 0.00005f * s / 5.0f;
    pitch = -static_cast<float>(state->lRz) * 0.00002f * s / 5.0f;
  } else {
    float k = s * 0.05f / 5.0f;
    if (ButtonPressed(*state, c.CameraLeft)) {
      yaw = -k;
    } else if (ButtonPressed(*state, c.CameraRight)) {
      yaw = k;
    }
    if (ButtonPressed(*state, c.CameraUp)) {
      pitch = k;
    } else if (ButtonPressed(*state, c.CameraDown)) {
      pitch = -k;
    }
  }
  TurnCamera(p, yaw, pitch);
}

}  // namespace

void TurnCamera(int p, float yaw, float pitch) {
  if (yaw == 0.0f && pitch == 0.0f) return;
  gPending.board[p].Push(Command::Camera(yaw, pitch));
}

TickCommands NextTickCommands() {
  TickCommands next = gPending;
  gPending = TickCommands{};
  for (int p = 0; p < 2; ++p) {
    next.board[p].held = HeldBits(p);
    next.board[p].cameraStep = BoardCommands::CameraStepOf(gSettings.players[p].CameraSpeed);
  }
  return next;
}

void HandleGameInput(const platform::InputEvent& event) {
  uint32_t now = platform::Now();
  // The start guard keeps keys and sticks still held from the menus out of a new match; a lost
  // focus is no such leftover, and a player who turns away at once still finds the match paused.
  if (std::holds_alternative<platform::FocusLost>(event)) {
    PauseForLostFocus(now);
  } else if (now - gMatch.matchStartTime < kStartGuardMs) {
    return;
  }
  if (const auto* press = std::get_if<platform::KeyDown>(&event)) {
    KeyDown(press->key, press->joystick, now);
  } else if (std::holds_alternative<platform::MouseMotion>(event)) {
    MouseMove();
  } else if (const auto* joystick = std::get_if<platform::JoystickRead>(&event)) {
    JoystickCamera(joystick->device, &joystick->state);
  }
  // What the event changed at once (a pause, a match left or started again) is seen by the
  // watchers now, not only at the next tick.
  rules::AnnounceEvents();
}

}  // namespace velmora::menus
