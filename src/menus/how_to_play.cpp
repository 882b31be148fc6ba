/*
 * Builds the rules and controls page from two tables and the current player configuration.
 * DrawHowToPlayPage lays out the page and gets each control's wording from ControlText, which
 * reads the bindings on every call, so a changed binding shows at the next draw. The title's
 * screen supplies only the page body to MenuScreen, which adds the background and finishes the
 * frame, while DrawHowToPlayScreen does all three for a caller outside MenuScreen.
 */
#include "menus/how_to_play.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/menu_text.h"
#include "menus/screens.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "rules/game_state.h"
#include "rules/services.h"

namespace velmora::menus {

namespace {

namespace vk = platform::vk;
using render::Rect;
using rules::PlayerControls;

// Cells of the icon sheet: the six colours, then the all-colour block and jama.
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kAllColour = 6, kJama = 7;

struct RuleLine {
  int icons[3];  // cells of the pictures, -1 for none
  const char* text;
};

// The row index ties pictures to text: DrawIcons and DrawHowToPlayPage walk this table separately
// with the same 52-unit pitch. A sixth row's text would span 334 to 378 and run into the 1P and 2P
// headings, which start at 350.
constexpr RuleLine kRules[] = {
    {{kRed, kRed, kRed}, "TOUCHING BLOCKS OF ONE COLOUR VANISH AS A GROUP"},
    {{kAllColour, kBlue, kBlue}, "THE ALL-COLOUR BLOCK JOINS A GROUP OF ANY COLOUR"},
    {{kRed, kRed, kJama}, "JAMA CLEARS WHEN A VANISHING GROUP TOUCHES IT"},
    {{kGreen, kBlue, kGreen}, "BLOCKS FALL INTO THE GAPS: A NEW GROUP IS A CHAIN"},
    {{kJama, kJama, -1}, "DELETIONS SEND JAMA OVER; A FULL WELL ENDS THE GAME"},
};

// A label's index is the line number given to ControlText, so the order here must match its
// switch; CAMERA, index 5, is handled by the code after the switch.
constexpr const char* kControlLabels[] = {"MOVE", "TURN", "SWAP", "DOWN", "FALL", "CAMERA"};

// The bindings named one after another: key names, or the button numbers after one "BUTTON".
std::string Names(const PlayerControls& c, std::initializer_list<int32_t> codes,
                  const char* between = " ") {
  std::string text = c.UseJoystick ? "BUTTON " : "";
  bool first = true;
  for (int32_t code : codes) {
    if (!first) text += between;
    first = false;
    text += c.UseJoystick ? std::to_string(code) : std::string(KeyName(code));
  }
  return text;
}

void DrawIcons() {
  render::Renderer& r = render::gRenderer;
  r.BeginSprites();
  for (int row = 0; row < static_cast<int>(std::size(kRules)); ++row) {
    // The 36-unit picture starts 4 below the top of its 44-unit text box, which centres it: row 0
    // has pictures from 78 to 114 and text from 74 to 118.
    int top = 78 + 52 * row;
    for (int i = 0; i < 3; ++i) {
      int cell = kRules[row].icons[i];
      if (cell < 0) continue;
      // Source cells are 64 wide in one strip, so cell 7 is read from x 448 to 512. On the page
      // the pictures step by 40, leaving a gap of 4.
      r.DrawSprite(render::kIconTexture, {40 + 40 * i, top, 76 + 40 * i, top + 36},
                   {64 * cell, 0, 64 * cell + 64, 64}, 0xFFFFFFFFu);
    }
  }
  r.EndSprites();
}

}  // namespace

std::string ControlText(int player, int line) {
  const PlayerControls& c = rules::Config().players[player ? 1 : 0];
  switch (line) {
    case 0:
      return Names(c, {c.MoveForward, c.MoveBack, c.MoveLeft, c.MoveRight});
    case 1:
      return Names(c, {c.MoveCW, c.MoveCCW}, " / ");
    case 2:
      return Names(c, {c.MoveSwap});
    case 3:
      return Names(c, {c.MoveDown});
    case 4:
      return Names(c, {c.MoveFall});
    default:
      break;
  }
  // For a joystick player CameraUseMouse is the number of the stick that turns the camera, as
  // JoystickCamera reads it, and 0 means four buttons. For a keyboard player nonzero means the
  // mouse, which turns the view only while CameraMove is held, so that binding is named too.
  if (c.UseJoystick && c.CameraUseMouse != 0) return "STICK" + std::to_string(c.CameraUseMouse);
  if (!c.UseJoystick && c.CameraUseMouse != 0) return "MOUSE + " + Names(c, {c.CameraMove});
  return Names(c, {c.CameraUp, c.CameraDown, c.CameraLeft, c.CameraRight});
}

void DrawHowToPlayPage() {
  using render::kLargeFont;
  using render::kNoteFont;
  DrawMenuText(kLargeFont, kHowToPlayItem, {0, 8, render::kLayoutWidth, 68}, kAlignCentre,
               Style::Bright);
  DrawIcons();
  for (int row = 0; row < static_cast<int>(std::size(kRules)); ++row) {
    int top = 74 + 52 * row;
    DrawMenuText(kNoteFont, kRules[row].text, {170, top, render::kLayoutWidth, top + 44},
                 kAlignLeft, Style::Bright);
  }
  DrawMenuText(kLargeFont, "1P", {0, 350, 512, 400}, kAlignCentre, Style::Bright);
  DrawMenuText(kLargeFont, "2P", {512, 350, render::kLayoutWidth, 400}, kAlignCentre,
               Style::Bright);
  for (int line = 0; line < static_cast<int>(std::size(kControlLabels)); ++line) {
    int top = 404 + 44 * line;
    for (int player = 0; player < 2; ++player) {
      int left = 30 + 512 * player;
      DrawMenuText(kNoteFont, kControlLabels[line], {left, top, left + 120, top + 44}, kAlignLeft,
                   Style::Bright);
      DrawMenuText(kNoteFont, ControlText(player, line), {left + 120, top, left + 502, top + 44},
                   kAlignLeft, Style::Bright);
    }
  }
  DrawMenuText(kNoteFont, "F1: PAUSE     ESC: LEAVE THE GAME     ENTER: BACK",
               {0, 700, render::kLayoutWidth, 760}, kAlignCentre, Style::Bright);
}

void DrawHowToPlayScreen() {
  DrawMenuBackground(false);
  DrawHowToPlayPage();
  FinishMenuFrame();
}

namespace {

// The page from the title: Return or Escape goes back to the title.
class HowToPlayScreen final : public MenuScreen {
 public:
  HowToPlayScreen() : MenuScreen(0) {}
  rules::AppScreenValue Id() const override { return rules::HowToPlay; }

 protected:
  void DrawPage() override { DrawHowToPlayPage(); }
  // MenuScreen::HandleInput can translate a joystick button to a menu key before this call, in
  // which case the owner's MoveFall arrives as Return and MoveSwap as Escape.
  void Key(int32_t key, bool /*fromJoystick*/) override {
    if (key != vk::Return && key != vk::Escape) return;
    rules::Sound().Play(key == vk::Return ? rules::Sounds().enter : rules::Sounds().cancel, 0);
    // This resets the screen stack to a new title, so it comes last and nothing after it uses this
    // screen. It also restarts the title's idle period.
    BackToTitle();
  }
};

}  // namespace

std::unique_ptr<Screen> MakeHowToPlayScreen() { return std::make_unique<HowToPlayScreen>(); }

}  // namespace velmora::menus
