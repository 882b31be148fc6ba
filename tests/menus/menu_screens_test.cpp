/*
 * Draws the menu screens on a recording device and checks the texts, sprites, colours and
 * positions of the finished frame. A test sets the shared state a screen reads, such as the
 * config, ranking table, option player or captured item, then draws and looks the results up by
 * text or by top left corner. Blinking and bobbing follow the clock, so the tests fix the phase
 * before drawing. Positions are in a frame of 1024 by 768.
 */
#include "menus/menu_screens.h"

#include <gtest/gtest.h>

#include <cstring>

#include "menus/menu_keys.h"
#include "menus/option_items.h"
#include "menus/support/draw_fixture.h"
#include "rules/ranking.h"

namespace velmora::menus {
namespace {

using render::GpuOp;
using render::Rect;
using rules::AppScreen;
using rules::Match;
using testing::DrawnText;

class MenuScreens : public testing::DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    // Blinking items start in their shown half, so a test that says nothing of blinking still
    // finds the text under the cursor.
    BlinkPhase(true);
  }
  // Puts the screen up anew each time with the given cursor, then drops the earlier calls so that
  // the lookups see one frame only.
  void Draw(int32_t screen, int32_t cursor) {
    testing::ShowScreen(screen, cursor);
    device_->ClearCalls();
    menus::Screens().Draw();
  }
};

// Each net screen draws its own page over the menu background, and only its own.
TEST_F(MenuScreens, EachNetScreenDrawsItsPage) {
  struct Case {
    int32_t screen;
    const char* only;  // a text no other net screen shows, or null
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {rules::NetMode, "NET MODE", {"HOST", "JOIN"}},
      {rules::NetHost,
       "WAITING FOR A PLAYER",
       {"TELL YOUR FRIEND ONE OF THESE ADDRESSES", "(NO NETWORK ADDRESS FOUND)", "PORT 0",
        "ESCAPE TO STOP"}},
      {rules::NetJoin, "JOIN: HOST ADDRESS", {"_", "ADDRESS OR NAME, :PORT IF NOT 28710"}},
      {rules::NetLobby, nullptr, {"JOIN", "ESCAPE TO STOP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Draw(c.screen, 0);
    for (const char* text : c.shown) EXPECT_NE(Find(text), nullptr) << text;
    // Each page is searched for the distinctive text of every page that has one, and must show it
    // exactly when it is its own.
    for (const Case& other : cases) {
      if (other.only == nullptr) continue;
      EXPECT_EQ(Find(other.only) != nullptr, other.screen == c.screen) << other.only;
    }
    EXPECT_EQ(device_->CountOf(GpuOp::Present), 1) << "one whole frame";
  }
}

// The address typed on the JOIN screen shows where the next character goes, empty or not.
TEST_F(MenuScreens, JoinShowsTheAddressWithACaret) {
  // The address starts from the last host, so that is emptied to begin with the caret alone.
  rules::Config().NetLastHost = "";
  testing::ShowScreen(rules::NetMode, 1);
  testing::SendInput(platform::KeyDown{platform::vk::Return});  // JOIN
  ASSERT_EQ(AppScreen().load(), rules::NetJoin);
  for (const char* shown : {"_", "1_", "12_"}) {
    Draw(rules::NetJoin, 1);
    EXPECT_NE(Find(shown), nullptr) << shown;
    // The next digit comes from the length of the text just checked: "_" has length 1 and types
    // '1', "1_" has length 2 and types '2'. The text must also survive the ShowScreen in Draw.
    testing::SendInput(platform::KeyDown{static_cast<int32_t>('1' + std::strlen(shown) - 1)});
  }
}

TEST_F(MenuScreens, FrameIsBackgroundTextsAndAWholePresent) {
  Draw(rules::Title, 1);
  std::vector<GpuOp> ops;
  for (const render::GpuCall& c : device_->Calls()) ops.push_back(c.op);
  // A fatal check, because the lines below index the first two and last two calls.
  ASSERT_GE(ops.size(), 7u);
  EXPECT_EQ(ops.front(), GpuOp::BeginScene);
  EXPECT_EQ(ops[1], GpuOp::Clear);
  EXPECT_EQ(device_->Calls()[1].colour, 0u);
  EXPECT_EQ(ops[ops.size() - 2], GpuOp::EndScene);
  EXPECT_EQ(ops.back(), GpuOp::Present);
  EXPECT_FALSE(device_->Calls().back().hasSource);
  EXPECT_FALSE(device_->Calls().back().hasDestination);
  auto sprites = Sprites();
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].name, "data/titlebg.png");
  EXPECT_EQ(sprites[1].name, "data/title.png");
  for (const auto& s : sprites) {
    // The whole square texture is squeezed into the 1024 by 768 frame, so the picture's height is
    // scaled by three quarters.
    EXPECT_EQ(s.source, (Rect{0, 0, 1024, 1024}));
    EXPECT_EQ(s.spriteDestination, (render::PixelRect{0, 0, 1024, 768}));
    EXPECT_EQ(s.colour, 0xFFFFFFFFu);
  }
  // The title writes only the item under the cursor, unlike the other lists, which write them all.
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].text, "VS MODE");
  EXPECT_EQ(Texts()[0].rect, (Rect{0, 614, 1024, 768}));
  EXPECT_EQ(Texts()[0].fontHeight, 40);
  // Every other menu screen has the background only.
  Draw(rules::LevelSelect, 0);
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Sprites()[0].name, "data/titlebg.png");
}

TEST_F(MenuScreens, ListsBrightenTheSelectedItem) {
  Draw(rules::LevelSelect, 3);
  std::vector<std::string> texts;
  for (const auto& t : Texts()) texts.push_back(t.text + (t.bright ? "+" : "-"));
  // A plus marks a bright text. The heading is bright as well as the selected item, so two are
  // expected.
  EXPECT_EQ(texts, (std::vector<std::string>{"GAME LEVEL+", "EASY-", "NORMAL-", "HARD-",
                                             "VERYHARD+", "MANIA-"}));
  EXPECT_EQ(Find("MANIA")->rect, (Rect{0, 640, 1024, 768}));
  Draw(rules::VersusSelect, 0);
  texts.clear();
  for (const auto& t : Texts()) texts.push_back(t.text + (t.bright ? "+" : "-"));
  // 2P is set to a joystick, and none is attached: the list says so.
  EXPECT_EQ(texts, (std::vector<std::string>{"VS+", "PLAYER 2+", "CP LEVEL 1-", "CP LEVEL 2-",
                                             "CP LEVEL 3-", "CP LEVEL 4-",
                                             std::string(kNoPadWarning) + "-"}));
}

// The opponent list warns while 2P's joystick is missing: device 0 is 2P's when 1P plays on the
// keyboard, device 1 when 1P plays on a joystick too.
TEST_F(MenuScreens, OpponentListTellsWhen2PHasNoJoystick) {
  struct Pads final : rules::JoystickSource {
    int32_t count = 0;
    uint8_t JoystickButton(int32_t, int32_t) const override { return 0; }
    int32_t DeviceCount() const override { return count; }
  } pads;
  rules::SetJoysticks(&pads);
  struct Case {
    int32_t oneUsesPad, twoUsesPad, pads;
    bool warned;
  };
  // The warning is due when 2P uses a joystick and there are too few devices: one is enough if 1P
  // is on the keyboard, two are needed if 1P uses a joystick too. With one device and both on
  // joysticks, it goes to 1P and 2P is warned.
  const Case cases[] = {
      {0, 1, 0, true},  {0, 1, 1, false}, {1, 1, 1, true},
      {1, 1, 2, false}, {0, 0, 0, false}, {1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.oneUsesPad, c.twoUsesPad, c.pads}));
    rules::Config().players[0].UseJoystick = c.oneUsesPad;
    rules::Config().players[1].UseJoystick = c.twoUsesPad;
    pads.count = c.pads;
    Draw(rules::VersusSelect, 1);
    const testing::DrawnText* warning = Find(kNoPadWarning);
    EXPECT_EQ(warning != nullptr, c.warned);
    if (warning) {
      EXPECT_EQ(warning->colour, kClashText);
    }
  }
  // The source is a local of this test, so the pointer to it must be withdrawn before the test
  // ends. The checks above are of the kind that carries on after a failure, so this line is still
  // reached.
  rules::SetJoysticks(nullptr);
}

TEST_F(MenuScreens, RankingRowsShowTenDigitScores) {
  rules::RankTable().score[3][0] = 1234;
  std::strcpy(rules::RankTable().name[3][0], " ace");
  rules::RankTable().score[3][9] = 7;
  Draw(rules::Ranking, 3);
  EXPECT_NE(Find("VERYHARD MODE RANKING"), nullptr);
  EXPECT_EQ(TextAt(614, 100), "0000001234");
  EXPECT_EQ(TextAt(128, 100), " ace");
  EXPECT_EQ(TextAt(614, 701), "0000000007");
  // Ten rows share the 668 units below 100, which is 66.8 each with the fraction dropped: row 1 is
  // at 166.8 and gives 166, row 5 is at 434, row 9 is at 701.2 and gives 701.
  const int tops[] = {100, 166, 233, 300, 367, 434, 500, 567, 634, 701};
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(TextAt(614, tops[i]), "0000000000") << i;
    EXPECT_EQ(TextAt(128, tops[i]), "(none)") << "an empty name leaves its space blank";
  }
  const DrawnText* score = Find("0000001234");
  EXPECT_EQ(score->rect, (Rect{614, 100, 1024, 166}));
  EXPECT_EQ(score->format, 4u);
  EXPECT_EQ(score->fontHeight, 30);
}

TEST_F(MenuScreens, RankingNameIsNeverReadPastItsField) {
  std::memset(rules::RankTable().name[0][0], 'x', rules::kRankingNameSize);  // no terminator at all
  Draw(rules::Ranking, 0);
  // The exact length catches both reading on past the field and losing its last character.
  EXPECT_EQ(TextAt(128, 100).size(), static_cast<size_t>(rules::kRankingNameSize));
}

// Each column has six digits, 5 down to 0, so 12 in all, and each player's rate is bright. In the
// hidden half the digit under the cursor is left out, which leaves 11 digits and one bright one,
// in the 2P column.
TEST_F(MenuScreens, JamaRateDigitsBrightenTheRateAndBlinkUnderTheCursor) {
  // 1P row 2, rate 3
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    BlinkPhase(shown);
    Draw(rules::JamaRate, 2);
    int digits = 0, bright = 0;
    for (const auto& t : Texts()) {
      // The digits are the only texts one character long, so the length separates them from the
      // headings and labels.
      if (t.text.size() != 1) continue;
      ++digits;
      if (t.bright) {
        ++bright;
        EXPECT_EQ(t.text, "3");
      }
    }
    EXPECT_EQ(digits, shown ? 12 : 11);
    EXPECT_EQ(bright, shown ? 2 : 1);
    EXPECT_EQ(TextAt(256, 386), shown ? "3" : "(none)");
    EXPECT_EQ(TextAt(712, 386), "3");
  }
  BlinkPhase(true);
  Draw(rules::JamaRate, 0);
  EXPECT_EQ(TextAt(256, 195), "5");
  EXPECT_EQ(TextAt(712, 672), "0");
  EXPECT_NE(Find("JAMA LATE"), nullptr);
  EXPECT_EQ(Find("MAX", 1)->format, 6u);
}

TEST_F(MenuScreens, CursorIconComesFromTheCellOfTheCursorAndBobs) {
  struct Case {
    int32_t cursor;
    int cell;
  };
  // The cell is the cursor modulo 7: 9 gives 2, 14 gives 0 and 19 gives 5, whose source runs from
  // 320 to 384.
  for (Case c : {Case{1, 1}, Case{9, 2}, Case{14, 0}, Case{19, 5}}) {
    SCOPED_TRACE(c.cursor);
    device_->ClearCalls();
    DrawCursorIcon(c.cursor, 50, 192, 1024, 256, 3);
    auto sprites = Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].name, "data/blIcons.png");
    EXPECT_EQ(sprites[0].source, (Rect{64 * c.cell, 0, 64 * c.cell + 64, 64}));
    EXPECT_EQ(device_->CountOf(GpuOp::BeginSprites), 1);
    EXPECT_EQ(device_->CountOf(GpuOp::EndSprites), 1);
  }
  // Its top edge moves by up to 2 units over 3 s; the bottom edge stays at the middle + 18.
  struct Phase {
    uint32_t t;
    float top;
  };
  // Each clock value is a phase of the 3000 ms swing: the middle at 0, the lowest top edge at 750
  // and the highest at 2250. The item spans 192 to 256, so its middle is 224 and the bottom edge
  // stays at 242. The clock is stepped forward until its remainder fits, since it need not start
  // at a multiple of 3000.
  for (Phase p : {Phase{0, 210}, Phase{750, 212}, Phase{2250, 208}}) {
    SCOPED_TRACE(p.t);
    while (clock_.Now() % 3000 != p.t) clock_.Advance(1);
    device_->ClearCalls();
    DrawCursorIcon(0, 50, 192, 1024, 256, 3);
    EXPECT_EQ(Sprites()[0].spriteDestination, (render::PixelRect{3, p.top, 35, 242}));
  }
}

TEST_F(MenuScreens, OptionsPageOfThe1PDefaults) {
  OptionPlayer() = 0;
  Draw(rules::Options, 5);
  EXPECT_NE(Find("1P OPTION"), nullptr);
  EXPECT_EQ(Find("KEYBOARD")->rect, (Rect{0, 128, 512, 192}));
  const std::pair<const char*, const char*> left[] = {
      {"FORWARD", "W"},   {"BACK", "S"},        {"LEFT", "A"},
      {"RIGHT", "D"},     {"DOWN", "X"},        {"FALL", "SPACE"},
      {"CLOCKWISE", "E"}, {"C-CLOCKWISE", "Q"}, {"SWAP", "MOUSE LEFT"},
  };
  // Item n has its top at 64 + 64 * n, so these nine rows are items 2 to 10.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(TextAt(50, 192 + 64 * i), left[i].first);
    EXPECT_EQ(TextAt(300, 192 + 64 * i), left[i].second);
  }
  EXPECT_EQ(TextAt(612, 128), "MOUSE");
  EXPECT_EQ(TextAt(782, 192), "ON");
  EXPECT_EQ(TextAt(782, 256), "5.0");
  const std::pair<const char*, const char*> right[] = {
      {"UP", "W"}, {"DOWN", "S"}, {"LEFT", "A"}, {"RIGHT", "D"}, {"MOVE", "MOUSE RIGHT"},
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(TextAt(612, 320 + 64 * i), right[i].first);
    EXPECT_EQ(TextAt(782, 320 + 64 * i), right[i].second);
  }
  EXPECT_EQ(Find("OK")->rect, (Rect{896, 704, 1024, 768}));
  // W, S, A and D serve both moving and the camera in these defaults, and all texts are still
  // bright: that sharing is not marked as a clash.
  for (const auto& t : Texts()) EXPECT_TRUE(t.bright) << t.text;
  // The row under the cursor (5, "RIGHT") is lit across its column, under its texts, and the
  // icon sits beside it.
  ASSERT_EQ(Sprites().size(), 3u);
  // Sprites come in drawing order: the background, the lit row, then the icon.
  EXPECT_EQ(Sprites()[1].colour, kLitRow);
  EXPECT_EQ(Sprites()[1].spriteDestination, (render::PixelRect{0, 384, 512, 448}));
  EXPECT_EQ(Sprites()[2].spriteDestination.left, 3.0f);
  EXPECT_EQ(Sprites()[2].spriteDestination.bottom, 384 + 32 + 18);  // item 5 spans 384..448
}

TEST_F(MenuScreens, OptionsPageOfThe2PDefaults) {
  OptionPlayer() = 1;
  Draw(rules::Options, 13);
  EXPECT_NE(Find("2P OPTION"), nullptr);
  EXPECT_EQ(TextAt(0, 128), "JOYSTICK");
  // Joystick bindings show here as bare button numbers, where the keyboard page has key names.
  const char* left[] = {"0", "1", "2", "3", "4", "5", "8", "7", "9"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(TextAt(300, 192 + 64 * i), left[i]) << i;
  EXPECT_EQ(TextAt(612, 128), "STICK1");
  EXPECT_EQ(TextAt(782, 192), "ON");
  EXPECT_EQ(TextAt(782, 256), "5.0");
  const char* right[] = {"11", "12", "13", "14", "10"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TextAt(782, 320 + 64 * i), right[i]) << i;
  EXPECT_EQ(Sprites()[1].spriteDestination, (render::PixelRect{550, 256, 1024, 320}))
      << "a lit row of the right column";
  EXPECT_EQ(Sprites()[2].spriteDestination.left, 562.0f);
}

TEST_F(MenuScreens, OnlyTheValueBeingEditedBlinks) {
  // While a value is being edited only that value blinks. In the hidden half its place is empty,
  // but its label and the other values remain.
  CaptureItem() = kSpeedItem;
  BlinkPhase(false);
  Draw(rules::Options, 13);
  EXPECT_NE(Find("SPEED"), nullptr);
  EXPECT_EQ(TextAt(782, 256), "(none)");
  EXPECT_EQ(TextAt(782, 192), "ON");
  CaptureItem() = 2;
  Draw(rules::Options, 2);
  EXPECT_EQ(TextAt(50, 192), "FORWARD");
  EXPECT_EQ(TextAt(300, 192), "(none)");
  EXPECT_EQ(TextAt(300, 256), "S");
  EXPECT_NE(Find("1P OPTION"), nullptr) << "the heading blinks only under the cursor";
  CaptureItem() = kNoCapture;
  // With nothing being edited the blinking goes back to the item under the cursor, here the
  // heading.
  Draw(rules::Options, 0);
  EXPECT_EQ(Find("1P OPTION"), nullptr);
}

TEST_F(MenuScreens, OptionsShowsKeyNamesAndTheSlowestSpeed) {
  rules::Config().players[0].MoveForward = 0x88;  // no key has this code
  rules::Config().players[0].MoveBack = 110;
  rules::Config().players[0].MoveLeft = 101;
  // The speed is shown rounded to one decimal: 0.05 comes out as 0.1, and 0.04 below as 0.0.
  rules::Config().players[0].CameraSpeed = 0.05f;
  rules::Config().players[0].CameraUseMouse = 0;
  rules::Config().players[0].Marker = 0;
  Draw(rules::Options, 1);
  EXPECT_EQ(TextAt(300, 192), "UNKNOWN");
  EXPECT_EQ(TextAt(300, 256), "NUM .");
  EXPECT_EQ(TextAt(300, 320), "NUM5");
  EXPECT_EQ(TextAt(782, 256), "0.1");
  EXPECT_EQ(TextAt(612, 128), "KEYBOARD");
  EXPECT_EQ(TextAt(782, 192), "OFF");
  rules::Config().players[0].CameraSpeed = 0.04f;
  Draw(rules::Options, 1);
  EXPECT_EQ(TextAt(782, 256), "0.0");
}

// A key that does two things is marked on the options page in a colour of its own, label and
// value, with a line that says what the colour means; the other items stay bright.
TEST_F(MenuScreens, OptionsMarksClashingBindings) {
  rules::Config().players[0].MoveCCW = 'E';  // also CLOCKWISE
  Draw(rules::Options, 1);
  for (int top : {576, 640}) {  // CLOCKWISE, C-CLOCKWISE rows
    for (int left : {50, 300}) {
      // Without this flag a row that was not drawn at all would pass, since the colour check would
      // never run.
      bool found = false;
      for (const testing::DrawnText& d : Texts()) {
        if (d.rect.left != left || d.rect.top != top) continue;
        found = true;
        EXPECT_EQ(d.colour, kClashText) << d.text;
      }
      EXPECT_TRUE(found) << left << " " << top;
    }
  }
  EXPECT_EQ(Find("FORWARD")->colour, kBrightText);
  ASSERT_NE(Find(kClashLegend), nullptr);
  // Taking the double binding away clears the marks and the legend on the next draw, so they must
  // follow the bindings as they stand.
  rules::Config().players[0].MoveCCW = 'Q';
  Draw(rules::Options, 1);
  EXPECT_EQ(Find(kClashLegend), nullptr);
  EXPECT_EQ(Find("C-CLOCKWISE")->colour, kBrightText);
}

}  // namespace
}  // namespace velmora::menus
