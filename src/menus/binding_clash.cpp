// Bindings that do two things in play, and the camera keys and device sets that avoid them.
#include <array>

#include "menus/option_items.h"
#include "platform/keys.h"
#include "rules/game_state.h"

namespace velmora::menus {

namespace {

namespace vk = platform::vk;
using rules::PlayerControls;

// The keys the match itself reads from every keyboard: F1 pauses, Escape leaves.
constexpr int32_t kFixedKeys[] = {vk::F1, vk::Escape};

// Whether the binding of an item is read in play with the player's camera mode: the camera's
// direction keys (or buttons) only without the mouse or a stick, the camera's drag button only
// with the mouse of a keyboard player; the moves always.
bool InEffect(const PlayerControls& c, int32_t it) {
  if (it >= item::FirstMove && it <= item::LastMove) return true;
  if (it == item::LastCamera) return !c.UseJoystick && c.CameraUseMouse != 0;
  if (it >= item::FirstCamera && it < item::LastCamera) return c.CameraUseMouse == 0;
  return false;
}

// True when code is read in play by another binding than (player, skip): one of the player's
// own, the other player's when both play on the keyboard, or a fixed key of the match.
bool CodeTakenElsewhere(int player, int32_t skip, int32_t code) {
  const PlayerControls* players = rules::Config().players;
  const PlayerControls& own = players[player];
  for (int p = 0; p < 2; ++p) {
    const PlayerControls& c = players[p];
    if (p != player && (c.UseJoystick || own.UseJoystick)) continue;
    for (int32_t it = item::FirstMove; it <= item::LastCamera; ++it) {
      if (p == player && it == skip) continue;
      if (!IsBindingItem(it) || !InEffect(c, it)) continue;
      if (c.*BindingOfItem(it) == code) return true;
    }
  }
  if (own.UseJoystick) return false;
  for (int32_t key : kFixedKeys) {
    if (key == code) return true;
  }
  return false;
}

}  // namespace

bool BindingClashes(int player, int32_t it) {
  if (player < 0 || player > 1 || !IsBindingItem(it)) return false;
  const PlayerControls& c = rules::Config().players[player];
  if (!InEffect(c, it)) return false;
  return CodeTakenElsewhere(player, it, c.*BindingOfItem(it));
}

void GiveCameraFreeKeys(int player) {
  PlayerControls& c = rules::Config().players[player];
  if (c.UseJoystick || c.CameraUseMouse != 0) return;
  auto clashes = [&] {
    for (int32_t it = item::FirstCamera; it < item::LastCamera; ++it) {
      if (BindingClashes(player, it)) return true;
    }
    return false;
  };
  if (!clashes()) return;
  // Up, down, left, right: the arrows, then the keys under a right hand, then the keypad.
  constexpr std::array<std::array<int32_t, 4>, 3> kSets = {{
      {vk::Up, vk::Down, vk::Left, vk::Right},
      {'I', 'K', 'J', 'L'},
      {vk::Numpad0 + 8, vk::Numpad0 + 2, vk::Numpad0 + 4, vk::Numpad0 + 6},
  }};
  const PlayerControls before = c;
  for (const auto& set : kSets) {
    c.CameraUp = set[0];
    c.CameraDown = set[1];
    c.CameraLeft = set[2];
    c.CameraRight = set[3];
    if (!clashes()) return;
  }
  c = before;  // every set is taken: the marks on the options page show it
}

}  // namespace velmora::menus
