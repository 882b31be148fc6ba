/*
 * Drives the how-to-play page with key events and reads back the texts and sprites of one recorded
 * frame. The tests change the shared config, the hint flag and the screen stack, then draw again
 * to see what the page makes of them. Texts are found by their exact position, so moving a column
 * of the page means changing the numbers here too.
 */
#include "menus/how_to_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/support/draw_fixture.h"
#include "platform/keys.h"

namespace velmora::menus {
namespace {

namespace vk = platform::vk;
using rules::AppScreen;
using rules::Config;

class HowToPlayPage : public testing::DrawFixture {
 protected:
  void Key(int32_t code) { testing::SendInput(platform::KeyDown{code}); }
  // A frame of the screen on top, after putting up `screen` if another is up.
  void Draw(int32_t screen) {
    // A screen already on top is drawn as it stands, so what earlier keys or config changes did to
    // it stays visible.
    if (AppScreen().load() != screen) testing::ShowScreen(screen);
    device_->ClearCalls();
    menus::Screens().Draw();
  }
  // The text right of a control's label in the player's column.
  std::string Control(int player, const char* label) {
    // The player number picks the first or second occurrence of the label. A missing label or
    // value gives "?", which no case expects, so the comparison fails instead of a null being
    // read.
    const testing::DrawnText* at = Find(label, player);
    if (!at) return "?";
    for (const testing::DrawnText& t : Texts()) {
      if (t.rect.top == at->rect.top && t.rect.left == at->rect.left + 120) return t.text;
    }
    return "?";
  }
};

// Each player's controls come from their bindings as they stand, named as the options page
// names them.
TEST_F(HowToPlayPage, ShowsBothPlayersControlsFromTheirBindings) {
  struct Case {
    const char* label;
    std::string one, two;
  };
  const Case defaults[] = {
      {"MOVE", "W S A D", "BUTTON 0 1 2 3"}, {"TURN", "E / Q", "BUTTON 8 / 7"},
      {"SWAP", "MOUSE LEFT", "BUTTON 9"},    {"DOWN", "X", "BUTTON 4"},
      {"FALL", "SPACE", "BUTTON 5"},         {"CAMERA", "MOUSE + MOUSE RIGHT", "STICK1"},
  };
  Draw(rules::HowToPlay);
  for (const Case& c : defaults) {
    EXPECT_EQ(Control(0, c.label), c.one) << c.label;
    EXPECT_EQ(Control(1, c.label), c.two) << c.label;
  }
  // The page is still up, so the next Draw does not put it up again: the new names appear only if
  // bindings are read at each draw.
  Config().players[0].MoveForward = 0x74;  // F5
  Config().players[0].CameraUseMouse = 0;
  Config().players[1] = rules::ControlsForDevice(1, false);
  Draw(rules::HowToPlay);
  EXPECT_EQ(Control(0, "MOVE"), "F5 S A D");
  EXPECT_EQ(Control(0, "CAMERA"), "W S A D");
  EXPECT_EQ(Control(1, "MOVE"), "UP DOWN LEFT RIGHT");
  EXPECT_EQ(Control(1, "CAMERA"), "NUM8 NUM2 NUM4 NUM6");
}

TEST_F(HowToPlayPage, OpensFromTheTitleAndReturnsToIt) {
  testing::ShowScreen(rules::Title, kHowToPlayTitleItem);
  HowToPlayHint() = true;
  Draw(rules::Title);
  ASSERT_NE(Find(kHowToPlayItem), nullptr);
  ASSERT_NE(Find(kHowToPlayHintText), nullptr) << "a first start says where the page is";
  Key(vk::Return);
  ASSERT_EQ(AppScreen().load(), rules::HowToPlay);
  EXPECT_FALSE(HowToPlayHint()) << "once seen, the hint goes";
  for (int32_t key : {vk::Up, vk::Down, int32_t{'A'}, vk::Space}) {
    Key(key);
    EXPECT_EQ(AppScreen().load(), rules::HowToPlay) << key;
  }
  for (int32_t key : {vk::Return, vk::Escape}) {
    // The title starts on item 3, so a cursor of 0 afterwards can't be left over from it.
    testing::ShowScreen(rules::Title, 3);
    Screens().Push(MakeHowToPlayScreen());
    Key(key);
    EXPECT_EQ(AppScreen().load(), rules::Title);
    EXPECT_EQ(Screens().Depth(), 1u);
    EXPECT_EQ(testing::MenuCursor(), 0) << "a new title, on its first item";
  }
  Draw(rules::Title);
  EXPECT_EQ(Find(kHowToPlayHintText), nullptr);
}

TEST_F(HowToPlayPage, HasTheRulesWithTheirPictures) {
  Draw(rules::HowToPlay);
  int rules = 0;
  for (const testing::DrawnText& t : Texts()) {
    if (t.rect.left == 170) ++rules;
  }
  EXPECT_EQ(rules, 5);
  // The pictures come from the icon sheet: the colours, the all-colour block and jama.
  std::vector<int> cells;
  for (const auto& s : Sprites()) {
    // Icon cells are 64 wide, so a source starting at 384 is cell 6 and one at 448 is cell 7.
    if (s.name == "data/blIcons.png") cells.push_back(s.source.left / 64);
  }
  EXPECT_NE(std::find(cells.begin(), cells.end(), 6), cells.end());
  EXPECT_NE(std::find(cells.begin(), cells.end(), 7), cells.end());
}

}  // namespace
}  // namespace velmora::menus
