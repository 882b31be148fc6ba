/*
 * Turns an item number of the Options screen into the setting it edits. Two tables pair a
 * PlayerControls member with its label, Find picks the row for a number, and the three binding
 * queries go through it, so they agree on which items are bindings. The sound levels are matched
 * by number and live in the Config, not in a player's controls.
 */
#include "menus/option_items.h"

namespace velmora::menus {

namespace {
using rules::PlayerControls;

struct BindingItem {
  Binding field;
  const char* label;
};

// Indexed by item number minus FirstMove, so the rows must follow the numbers: item 10 is row 8,
// SWAP.
constexpr BindingItem kMoveItems[] = {
    {&PlayerControls::MoveForward, "FORWARD"}, {&PlayerControls::MoveBack, "BACK"},
    {&PlayerControls::MoveLeft, "LEFT"},       {&PlayerControls::MoveRight, "RIGHT"},
    {&PlayerControls::MoveDown, "DOWN"},       {&PlayerControls::MoveFall, "FALL"},
    {&PlayerControls::MoveCW, "CLOCKWISE"},    {&PlayerControls::MoveCCW, "C-CLOCKWISE"},
    {&PlayerControls::MoveSwap, "SWAP"},
};

constexpr BindingItem kCameraItems[] = {
    {&PlayerControls::CameraUp, "UP"},     {&PlayerControls::CameraDown, "DOWN"},
    {&PlayerControls::CameraLeft, "LEFT"}, {&PlayerControls::CameraRight, "RIGHT"},
    {&PlayerControls::CameraMove, "MOVE"},
};

const BindingItem* Find(int32_t it) {
  if (it >= item::FirstMove && it <= item::LastMove) return &kMoveItems[it - item::FirstMove];
  if (it >= item::FirstCamera && it <= item::LastCamera) {
    return &kCameraItems[it - item::FirstCamera];
  }
  return nullptr;
}
}  // namespace

bool IsBindingItem(int32_t it) { return Find(it) != nullptr; }

bool IsLevelItem(int32_t it) { return it == item::Music || it == item::Effects; }

int32_t* LevelOfItem(int32_t it) {
  if (it == item::Music) return &rules::Config().MusicVolume;
  if (it == item::Effects) return &rules::Config().EffectsVolume;
  return nullptr;
}

// A null result must be tested before it is applied to a PlayerControls.
Binding BindingOfItem(int32_t it) {
  const BindingItem* found = Find(it);
  return found ? found->field : nullptr;
}

const char* BindingLabel(int32_t it) {
  const BindingItem* found = Find(it);
  return found ? found->label : "";
}

}  // namespace velmora::menus
