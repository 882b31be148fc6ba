// The Options screen: both columns of one player's controls, the sound levels (the game's, shown
// on both players' pages) above OK, the value being captured or stepped blinking, and the cursor
// icon beside the selected item.
#include <cstdio>
#include <string>

#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/menu_text.h"
#include "menus/option_items.h"
#include "platform/clock.h"
#include "render/resources.h"
#include "rules/game_state.h"

namespace velmora::menus {

namespace {

using render::kLargeFont;
using render::kSmallFont;
using render::Rect;
using rules::PlayerControls;

constexpr int kLeftIconX = 3;
constexpr int kRightIconX = 562;
constexpr int kOkIconX = 853;

// Where an item is drawn: its label's rectangle (also the cursor icon's), the left edge of its
// value and the icon's x.
struct ItemPlace {
  Rect label;
  int valueLeft;
  int iconX;
};

ItemPlace PlaceOf(int32_t it) {
  if (it == item::Device) return {{0, 128, 512, 192}, 0, kLeftIconX};
  if (it >= item::FirstMove && it <= item::LastMove) {
    int y = 192 + 64 * (it - item::FirstMove);
    return {{50, y, render::kLayoutWidth, y + 64}, 300, kLeftIconX};
  }
  if (it >= item::CameraMode && it <= item::Speed) {
    int y = 128 + 64 * (it - item::CameraMode);
    return {{612, y, render::kLayoutWidth, y + 64}, 782, kRightIconX};
  }
  if (it >= item::FirstCamera && it <= item::LastCamera) {
    int y = 320 + 64 * (it - item::FirstCamera);
    return {{612, y, render::kLayoutWidth, y + 64}, 782, kRightIconX};
  }
  if (it == item::Music) return {{612, 640, render::kLayoutWidth, 704}, 782, kRightIconX};
  if (it == item::Effects) return {{612, 704, 896, render::kLayoutHeight}, 782, kRightIconX};
  return {{896, 704, render::kLayoutWidth, render::kLayoutHeight}, 896, kOkIconX};
}

std::string BindingText(const PlayerControls& c, int32_t value) {
  if (c.UseJoystick) return std::to_string(value);
  return KeyName(value);
}

std::string CameraModeText(const PlayerControls& c) {
  if (c.UseJoystick) {
    return c.CameraUseMouse == 0 ? "BUTTON" : "STICK" + std::to_string(c.CameraUseMouse);
  }
  return c.CameraUseMouse != 0 ? "MOUSE" : "KEYBOARD";
}

std::string SpeedText(float speed) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(speed));
  return text;
}

// A label with its value beside it; the value blinks while the item is being edited. A binding
// that does two things in play is drawn in the clash colour, label and value.
void DrawLabelled(int32_t it, const std::string& label, const std::string& value, bool shown) {
  ItemPlace place = PlaceOf(it);
  Style style = BindingClashes(OptionPlayer() ? 1 : 0, it) ? Style::Clash : Style::Bright;
  DrawMenuText(kSmallFont, label, place.label, kAlignLeft, style);
  if (CaptureItem() == it && !shown) return;
  Rect valueRect{place.valueLeft, place.label.top, render::kLayoutWidth, place.label.bottom};
  DrawMenuText(kSmallFont, value, valueRect, kAlignLeft, style);
}

bool AnyClash() {
  for (int32_t it = item::FirstMove; it <= item::LastCamera; ++it) {
    if (BindingClashes(OptionPlayer() ? 1 : 0, it)) return true;
  }
  return false;
}

void DrawItem(int32_t cursor, int32_t it, const PlayerControls& c, bool shown) {
  ItemPlace place = PlaceOf(it);
  if (it == item::Device) {
    DrawMenuText(kSmallFont, c.UseJoystick ? "JOYSTICK" : "KEYBOARD", place.label, kAlignCentre,
                 Style::Bright);
  } else if (IsBindingItem(it)) {
    DrawLabelled(it, BindingLabel(it), BindingText(c, c.*BindingOfItem(it)), shown);
  } else if (it == item::CameraMode) {
    DrawMenuText(kSmallFont, CameraModeText(c), place.label, kAlignLeft, Style::Bright);
  } else if (it == item::Marker) {
    DrawLabelled(it, "MARKER", c.Marker ? "ON" : "OFF", shown);
  } else if (it == item::Speed) {
    DrawLabelled(it, "SPEED", SpeedText(c.CameraSpeed), shown);
  } else if (it == item::Music || it == item::Effects) {
    DrawLabelled(it, it == item::Music ? "MUSIC" : "EFFECTS", std::to_string(*LevelOfItem(it)),
                 shown);
  } else if (it == item::Ok) {
    DrawMenuText(kSmallFont, "OK", place.label, kAlignLeft, Style::Bright);
  }
  if (it == cursor) {
    DrawCursorIcon(cursor, place.label.left, place.label.top, place.label.right, place.label.bottom,
                   place.iconX);
  }
}

}  // namespace

// The row under the cursor is lit: a warm translucent bar across its column.
void DrawLitRow(int32_t cursor) {
  render::Rect row{0, 0, render::kLayoutWidth, 64};
  if (cursor != item::Player) {
    ItemPlace place = PlaceOf(cursor);
    bool right = place.iconX != kLeftIconX;
    row = {right ? place.iconX - 12 : 0, place.label.top, right ? place.label.right : 512,
           place.label.bottom};
  }
  render::gRenderer.BeginSprites();
  render::gRenderer.DrawSprite(render::kMaskTexture, row, {0, 0, 1, 1}, kLitRow);
  render::gRenderer.EndSprites();
}

void DrawOptionsPage(int32_t cursor) {
  const PlayerControls& c = rules::Config().players[OptionPlayer() ? 1 : 0];
  DrawLitRow(cursor);
  bool shown = BlinkVisible(platform::Now());
  if (cursor != item::Player || shown) {
    DrawMenuText(kLargeFont, OptionPlayer() ? "2P OPTION" : "1P OPTION",
                 {0, 0, render::kLayoutWidth, 64}, kAlignCentre, Style::Bright);
  }
  DrawMenuText(kLargeFont, "CONTROL", {0, 64, 512, 128}, kAlignCentre, Style::Bright);
  DrawMenuText(kLargeFont, "CAMERA", {512, 64, render::kLayoutWidth, 128}, kAlignCentre,
               Style::Bright);
  for (int32_t it = item::Device; it < kOptionItemCount; ++it) DrawItem(cursor, it, c, shown);
  if (AnyClash()) {
    // In the free corner left of the page's heading.
    DrawMenuText(render::kNoteFont, kClashLegend, {12, 0, 400, 64}, kAlignLeft, Style::Clash);
  }
}

}  // namespace velmora::menus
