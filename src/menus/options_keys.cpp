// The keys of the Options screen: moving between the items of the two columns, switching the
// player, toggling values, stepping the camera speed and the sound levels, and capturing a new key
// or button binding.
#include <algorithm>
#include <memory>

#include "menus/menu_keys.h"
#include "menus/menu_text.h"
#include "menus/option_items.h"
#include "menus/screens.h"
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

void PlayCursor() { rules::Sound().Play(rules::Sounds().cursor, 0); }
void PlayEnter() { rules::Sound().Play(rules::Sounds().enter, 0); }

PlayerControls& Edited() { return rules::Config().players[OptionPlayer() ? 1 : 0]; }

void SwitchPlayer() { OptionPlayer() = OptionPlayer() ? 0 : 1; }

int32_t Toggled(int32_t value) { return value ? 0 : 1; }

// The order of VK_UP / VK_DOWN: down the left column, down the right one, OK last.
constexpr int32_t kWalk[kOptionItemCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                             11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 19};

int32_t WalkStep(int32_t at, int32_t step) {
  for (int32_t i = 0; i < kOptionItemCount; ++i) {
    if (kWalk[i] != at) continue;
    const int32_t next = i + step;
    return next >= 0 && next < kOptionItemCount ? kWalk[next] : -1;
  }
  return -1;
}

// The item across in the other column (or beside it on the same row) for VK_LEFT / VK_RIGHT, or
// -1 for none.
int32_t PartnerLeft(int32_t at) {
  if (at >= item::CameraMode && at <= item::LastCamera) return at - 10;
  if (at == item::Music) return item::LastMove - 1;
  if (at == item::Effects) return item::LastMove;
  if (at == item::Ok) return item::Effects;
  return -1;
}

int32_t PartnerRight(int32_t at) {
  if (at >= item::Device && at <= 8) return at + 10;
  if (at == item::LastMove - 1) return item::Music;
  if (at == item::LastMove) return item::Effects;
  if (at == item::Effects) return item::Ok;
  return -1;
}

void Sideways(int32_t& cursor, int32_t partner) {
  if (cursor == item::Player) {
    SwitchPlayer();
  } else if (partner >= 0) {
    cursor = partner;
  } else {
    return;
  }
  PlayCursor();
}

void ItemAction(int32_t& cursor) {
  PlayEnter();
  PlayerControls& c = Edited();
  int32_t at = cursor;
  if (at == item::Player) {
    SwitchPlayer();
  } else if (at == item::Device) {
    // The bindings of one device mean nothing on the other: the player gets that device's set,
    // keeping the marker and the camera speed.
    PlayerControls next = rules::ControlsForDevice(OptionPlayer() ? 1 : 0, !c.UseJoystick);
    next.Marker = c.Marker;
    next.CameraSpeed = c.CameraSpeed;
    c = next;
    // The new set may take keys the other player's keyboard camera turns with (2P's arrows and
    // 1P's camera on the keys): that camera moves to keys of its own, as when it was switched on.
    GiveCameraFreeKeys(OptionPlayer() ? 0 : 1);
  } else if (at == item::CameraMode) {
    // A keyboard player has keys or the mouse; a joystick player buttons or one of two sticks.
    c.CameraUseMouse =
        c.UseJoystick ? ((c.CameraUseMouse + 1) % 3 + 3) % 3 : Toggled(c.CameraUseMouse);
    GiveCameraFreeKeys(OptionPlayer() ? 1 : 0);
  } else if (at == item::Marker) {
    c.Marker = Toggled(c.Marker);
  } else if (at == item::Speed || IsBindingItem(at) || IsLevelItem(at)) {
    CaptureItem() = at;
  } else if (at == item::Ok) {
    BackToTitle();
  }
}

void Browse(int32_t key, int32_t& cursor) {
  switch (key) {
    case vk::Up:
    case vk::Down: {
      int32_t next = WalkStep(cursor, key == vk::Up ? -1 : +1);
      if (next < 0) return;
      cursor = next;
      PlayCursor();
      break;
    }
    case vk::Left:
      Sideways(cursor, PartnerLeft(cursor));
      break;
    case vk::Right:
      Sideways(cursor, PartnerRight(cursor));
      break;
    case vk::Return:
      ItemAction(cursor);
      break;
    case vk::Escape:
      rules::Sound().Play(rules::Sounds().cancel, 0);
      CaptureItem() = kNoCapture;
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
    CaptureItem() = kNoCapture;
  }
}

// A sound level steps by one within 0..10 and is heard at once; an effects step plays the cursor
// sound at the new level.
void EditLevel(int32_t key) {
  int32_t& level = *LevelOfItem(CaptureItem());
  int32_t next = level;
  if (key == vk::Up || key == vk::Right) {
    next = std::min(level + 1, rules::kMaxSoundLevel);
  } else if (key == vk::Down || key == vk::Left) {
    next = std::max(level - 1, 0);
  } else if (key == vk::Return) {
    PlayEnter();
    CaptureItem() = kNoCapture;
    return;
  }
  if (next == level) return;
  level = next;
  rules::Sound().SetLevels(rules::Config().MusicVolume, rules::Config().EffectsVolume);
  if (CaptureItem() == item::Effects) PlayCursor();
}

// Any key, mouse button or (for a joystick player) joystick button becomes the binding, the menu
// keys included.
void Capture(int32_t key, bool fromJoystick) {
  PlayerControls& c = Edited();
  if (fromJoystick && !c.UseJoystick) return;
  c.*BindingOfItem(CaptureItem()) = key;
  PlayEnter();
  CaptureItem() = kNoCapture;
}

}  // namespace

void OptionsKey(int32_t key, bool fromJoystick, int32_t& cursor) {
  if (CaptureItem() == kSpeedItem) {
    EditSpeed(key);
  } else if (IsLevelItem(CaptureItem())) {
    EditLevel(key);
  } else if (IsBindingItem(CaptureItem())) {
    Capture(key, fromJoystick);
  } else {
    Browse(key, cursor);
  }
}

namespace {

class OptionsScreen final : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;
  rules::AppScreenValue Id() const override { return rules::Options; }

 protected:
  void DrawPage() override { DrawOptionsPage(cursor); }
  void Key(int32_t key, bool fromJoystick) override { OptionsKey(key, fromJoystick, cursor); }
  // A binding being set takes a joystick button as it is.
  bool TakesButtons() const override { return IsBindingItem(CaptureItem()); }
};

}  // namespace

std::unique_ptr<Screen> MakeOptionsScreen(int32_t cursor) {
  return std::make_unique<OptionsScreen>(cursor);
}

}  // namespace velmora::menus
