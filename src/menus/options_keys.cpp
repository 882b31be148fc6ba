// The keys of the Options screen: moving between the items of the two columns, switching the
// player, toggling values, stepping the camera speed and capturing a new key or button binding.
#include <mutex>

#include "menus/menu_keys.h"
#include "menus/option_items.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/services.h"

namespace velmora::menus {

namespace {

namespace vk = platform::vk;
using rules::PlayerControls;

constexpr float kSpeedFine = 0.1f;
constexpr float kSpeedCoarse = 1.0f;

void PlayCursor() { rules::Sound().Play(rules::gSounds.cursor, 0); }
void PlayEnter() { rules::Sound().Play(rules::gSounds.enter, 0); }

PlayerControls& Edited() { return rules::gSettings.players[gOptionPlayer ? 1 : 0]; }

void SwitchPlayer() { gOptionPlayer = gOptionPlayer ? 0 : 1; }

int32_t Toggled(int32_t value) { return value ? 0 : 1; }

// The item across in the other column for VK_LEFT / VK_RIGHT, or -1 for none.
int32_t PartnerLeft(int32_t at) {
  if (at >= item::CameraMode && at <= item::LastCamera) return at - 10;
  if (at == item::Ok) return item::LastMove;
  return -1;
}

int32_t PartnerRight(int32_t at) {
  if (at >= item::Device && at <= 8) return at + 10;
  if (at == item::LastMove) return item::Ok;
  return -1;
}

void Sideways(int32_t partner) {
  if (gMenuCursor == item::Player) {
    SwitchPlayer();
  } else if (partner >= 0) {
    gMenuCursor = partner;
  } else {
    return;
  }
  PlayCursor();
}

void ItemAction() {
  PlayEnter();
  PlayerControls& c = Edited();
  int32_t at = gMenuCursor;
  if (at == item::Player) {
    SwitchPlayer();
  } else if (at == item::Device) {
    c.UseJoystick = Toggled(c.UseJoystick);
  } else if (at == item::CameraMode) {
    // A keyboard player has keys or the mouse; a joystick player buttons or one of two sticks.
    c.CameraUseMouse =
        c.UseJoystick ? ((c.CameraUseMouse + 1) % 3 + 3) % 3 : Toggled(c.CameraUseMouse);
  } else if (at == item::Marker) {
    c.Marker = Toggled(c.Marker);
  } else if (at == item::Speed || IsBindingItem(at)) {
    gCaptureItem = at;
  } else if (at == item::Ok) {
    BackToTitle();
  }
}

void Browse(int32_t key) {
  switch (key) {
    case vk::Up:
    case vk::Down: {
      int32_t next = gMenuCursor + (key == vk::Up ? -1 : +1);
      if (next < 0 || next >= kOptionItemCount) return;
      gMenuCursor = next;
      PlayCursor();
      break;
    }
    case vk::Left:
      Sideways(PartnerLeft(gMenuCursor));
      break;
    case vk::Right:
      Sideways(PartnerRight(gMenuCursor));
      break;
    case vk::Return:
      ItemAction();
      break;
    case vk::Escape:
      rules::Sound().Play(rules::gSounds.cancel, 0);
      gCaptureItem = kNoCapture;
      BackToTitle();
      break;
    default:
      break;
  }
}

// Each step is worked out and stored in single precision; there is no upper limit.
void EditSpeed(int32_t key) {
  float& speed = Edited().CameraSpeed;
  if (key == vk::Up) {
    speed = speed + kSpeedFine;
  } else if (key == vk::Down) {
    if (speed > kSpeedFine) speed = speed - kSpeedFine;
  } else if (key == vk::Right) {
    speed = speed + kSpeedCoarse;
  } else if (key == vk::Left) {
    if (speed > kSpeedCoarse) speed = speed - kSpeedCoarse;
  } else if (key == vk::Return) {
    PlayEnter();
    gCaptureItem = kNoCapture;
  }
}

// Any key, mouse button or (for a joystick player) joystick button becomes the binding, the menu
// keys included.
void Capture(int32_t key, bool fromJoystick) {
  PlayerControls& c = Edited();
  if (fromJoystick && !c.UseJoystick) return;
  c.*BindingOfItem(gCaptureItem) = key;
  PlayEnter();
  gCaptureItem = kNoCapture;
}

}  // namespace

void OptionsKey(int32_t key, bool fromJoystick) {
  if (gCaptureItem == kSpeedItem) {
    EditSpeed(key);
  } else if (IsBindingItem(gCaptureItem)) {
    Capture(key, fromJoystick);
  } else {
    Browse(key);
  }
}

}  // namespace velmora::menus
