#include "menus/game_input.h"

#include <cmath>
#include <mutex>

#include "menus/how_to_play.h"
#include "menus/menu_keys.h"
#include "menus/net_play.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/d3dx_math.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/program_state.h"
#include "render/renderer.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/joystick_owner.h"
#include "rules/match_flow.h"
#include "rules/match_lock.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora::menus {

// The in-game input works on the match records throughout.
using namespace rules;

int32_t lastCursorX = 0;
int32_t lastCursorY = 0;

namespace {

const platform::ProgramStateReset kReset([] {
  lastCursorX = 0;
  lastCursorY = 0;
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

void PlayMove() { Sound().Play(gSounds.move, 0); }

void SwapPair(PlayerState& player) {
  Piece& piece = player.piece;
  if (piece.landed[0] || piece.landed[1]) return;
  PlayMove();
  std::swap(piece.block[0], piece.block[1]);
}

// Block 1 goes a quarter turn around the pivot, in board coordinates; refused against a wall or
// an occupied cell, without any shift to make room.
void TurnPair(PlayerState& player, bool clockwise) {
  Piece& piece = player.piece;
  if (piece.landed[0] || piece.landed[1]) return;
  const PieceBlock& pivot = piece.block[0];
  int rx = piece.block[1].x - pivot.x;
  int rz = piece.block[1].z - pivot.z;
  int nx = clockwise ? rz : -rz;
  int nz = clockwise ? -rx : rx;
  int x = pivot.x + nx;
  int z = pivot.z + nz;
  if (!CellFree(player.board, x, piece.block[1].height, z)) return;
  PlayMove();
  piece.block[1].x = x;
  piece.block[1].z = z;
}

// Shifts the free blocks of the pair by (dx, dz) when every one of them has room.
void MovePair(PlayerState& player, int dx, int dz) {
  Piece& piece = player.piece;
  bool anyFree = false;
  for (int b = 0; b < 2; ++b) {
    if (piece.landed[b]) continue;
    anyFree = true;
    const PieceBlock& block = piece.block[b];
    if (!CellFree(player.board, block.x + dx, block.height, block.z + dz)) return;
  }
  if (!anyFree) return;
  PlayMove();
  for (int b = 0; b < 2; ++b) {
    if (piece.landed[b]) continue;
    piece.block[b].x += dx;
    piece.block[b].z += dz;
  }
}

// Moves relative to the view: forward is the board axis closest to the view direction, left is
// forward turned a quarter to the left.
void MoveByView(PlayerState& player, int forwardSteps, int leftSteps) {
  platform::Vec3 w = player.camera.target - player.camera.eye;
  int fx = 0, fz = 0;
  if (std::fabs(w.z) > std::fabs(w.x)) {
    fz = Sign(w.z);
  } else {
    fx = Sign(w.x);
  }
  // Left is (-fz, fx); at an exact 45 degree view this keeps it across forward.
  int lx = -fz, lz = fx;
  MovePair(player, fx * forwardSteps + lx * leftSteps, fz * forwardSteps + lz * leftSteps);
}

void ApplyKey(int p, int32_t key) {
  const PlayerControls& c = gSettings.players[p];
  PlayerState& player = gMatch.players[p];
  if (key == c.MoveSwap) {
    SwapPair(player);
  } else if (key == c.MoveCW) {
    TurnPair(player, true);
  } else if (key == c.MoveCCW) {
    TurnPair(player, false);
  } else if (key == c.MoveForward) {
    MoveByView(player, 1, 0);
  } else if (key == c.MoveBack) {
    MoveByView(player, -1, 0);
  } else if (key == c.MoveLeft) {
    MoveByView(player, 0, 1);
  } else if (key == c.MoveRight) {
    MoveByView(player, 0, -1);
  }
}

void PieceControl(int32_t key, int device) {
  bool joystick = FromJoystick(device);
  int players = gMatch.versus ? 2 : 1;
  for (int p = 0; p < players; ++p) {
    if (!HumanBoard(p)) continue;
    if (joystick != (gSettings.players[p].UseJoystick != 0)) continue;
    if (joystick && SteeringOwner(device) != p) continue;
    if (gMatch.players[p].jamaFalling) continue;
    ApplyKey(p, key);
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
  Camera& camera = gMatch.players[p].camera;
  platform::Vec3 v = camera.eye - camera.target;
  platform::Vec3 axis =
      platform::Vec3Normalize(platform::Vec3Cross(camera.target - camera.eye, gMatch.cameraUp));
  platform::Mat4 turn = platform::MatrixMultiply(platform::MatrixRotationY(yaw),
                                                 platform::MatrixRotationAxis(axis, pitch));
  camera.eye = camera.target + platform::Vec3TransformCoord(v, turn);
  render::gRenderer.SetCamera(camera.eye, camera.target, gMatch.cameraUp);
}

void HandleGameInput(const platform::InputEvent& event) {
  std::lock_guard<std::mutex> hold(MatchLock());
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
  if (MatchWatcher* watcher = Watcher()) watcher->Shown(gMatch);
}

}  // namespace velmora::menus
