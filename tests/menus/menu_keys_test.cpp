/*
 * Feeds key and joystick events to the menus and checks the screen, cursor, sounds and match
 * settings that result. Input goes through the same entry as other platform events, and the
 * results are read from shared state such as the match, the config and the menu cursor. Time comes
 * from the fixture's clock, which the tests advance by hand, so idle periods are exact to the
 * millisecond.
 */
#include "menus/menu_keys.h"

#include <gtest/gtest.h>

#include "menus/support/menu_fixture.h"

namespace velmora::menus {
namespace {

namespace vk = platform::vk;
using rules::AppScreen;
using rules::Config;
using rules::Match;
using testing::kCancel;
using testing::kCursor;
using testing::kEnter;

class MenuKeys : public testing::GameFixture {
 protected:
  void Key(int32_t code, int joystick = platform::kNoJoystick) {
    testing::SendInput(platform::KeyDown{code, joystick});
  }
  void Keys(std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) Key(c);
  }
  // The cursor is set after the screen is up, and the sounds are cleared last, so a later check
  // hears only the keys pressed since.
  void Show(int32_t screen, int32_t cursor) {
    testing::ShowScreen(screen);
    testing::MenuCursor() = cursor;
    sound_.Clear();
  }
  // The main loop's idle pass runs the attract timer (which looks at nothing off the title).
  void IdlePass() { rules::RunTitleTimer(clock_.Now()); }
};

TEST_F(MenuKeys, OnlyKeyDownCounts) {
  // The key-up and the mouse move both carry the number of the Down key, so a handler that read
  // the number without the event's type would move the cursor.
  testing::SendInput(platform::KeyUp{vk::Down});
  testing::SendInput(platform::MouseMotion{{0, vk::Down}});
  testing::SendInput(platform::MouseUp{vk::LButton, {0, 0}});
  testing::SendInput(platform::FocusLost{});
  EXPECT_EQ(testing::MenuCursor(), 0);
  Key(vk::Down);
  EXPECT_EQ(testing::MenuCursor(), 1);
}

TEST_F(MenuKeys, TitleCursorStopsAtBothEndsSilently) {
  Keys({vk::Up});
  EXPECT_EQ(testing::MenuCursor(), 0);
  EXPECT_TRUE(sound_.Effects().empty());
  // This is one press more than there are steps from the first item to the last. The extra press
  // is refused without a sound, hence one sound fewer than presses.
  for (int i = 0; i < kTitleItemCount; ++i) Key(vk::Down);
  EXPECT_EQ(testing::MenuCursor(), kTitleHowToPlay) << "HOW TO PLAY is the last item";
  EXPECT_EQ(sound_.Effects(), std::vector<int32_t>(kTitleItemCount - 1, kCursor));
}

TEST_F(MenuKeys, TitleReturnOpensTheChosenScreen) {
  struct Case {
    int32_t cursor;
    int32_t screen;
    uint8_t versus;
  };
  for (Case c : {Case{kTitleSingle, rules::LevelSelect, 0},
                 Case{kTitleVersus, rules::VersusSelect, 1}, Case{kTitleNet, rules::NetMode, 7},
                 Case{kTitleRanking, rules::Ranking, 7}, Case{kTitleReplay, rules::ReplayList, 7},
                 Case{kTitleOption, rules::Options, 7}, Case{kTitleHowToPlay, rules::HowToPlay, 7}}) {
    SCOPED_TRACE(c.cursor);
    Match().versus = 7;  // a marker: the net, ranking, replay and options entries leave it alone
    // Starting from 1 makes the reset to the first player visible when the options open.
    OptionPlayer() = 1;
    Show(rules::Title, c.cursor);
    Key(vk::Return);
    EXPECT_EQ(AppScreen().load(), c.screen);
    EXPECT_EQ(testing::MenuCursor(), 0);
    EXPECT_EQ(Match().versus, c.versus);
    if (c.screen == rules::Options) {
      EXPECT_EQ(OptionPlayer(), 0);
    }
    EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kEnter}));
  }
}

TEST_F(MenuKeys, TitleEscapeEndsTheProgramWithoutSound) {
  Key(vk::Escape);
  EXPECT_TRUE(platform::QuitRequested());
  EXPECT_EQ(platform::QuitExitCode(), 0);
  EXPECT_TRUE(sound_.Effects().empty());
}

TEST_F(MenuKeys, OnlyMenuKeysRestartTheTitleIdlePeriod) {
  uint32_t start = clock_.Now();
  clock_.Advance(4000);
  Key(vk::Up);  // refused at the top, but still title activity
  EXPECT_EQ(Match().titleIdleStart, start + 4000);
  clock_.Advance(3000);
  Key('K');
  Key(vk::Space);
  EXPECT_EQ(Match().titleIdleStart, start + 4000);
}

// Down at 6000 ms restarts the idle period and the letter at 12000 does not. At 16000 exactly
// 10000 ms have passed and the title stays; at 16001 the demo starts. Had the letter counted, the
// title would still be up then.
TEST_F(MenuKeys, DemoStartsTenSecondsAfterTheLastMenuKey) {
  uint32_t start = clock_.Now();
  clock_.Advance(6000);
  Key(vk::Down);
  clock_.Advance(6000);
  Key('K');  // a letter does not count as activity
  clock_.RunUntil(start + 16000);
  IdlePass();
  EXPECT_EQ(AppScreen().load(), rules::Title) << "exactly 10 s idle is not yet more than 10 s";
  clock_.Advance(1);
  IdlePass();
  EXPECT_EQ(AppScreen().load(), rules::Playing);
  EXPECT_NE(Match().demoStart, 0u);
}

TEST_F(MenuKeys, LevelSelectStartsTheMatchAtTheChosenLevel) {
  Match().versus = 0;
  Show(rules::LevelSelect, 0);
  // Up is refused on item 0, then four of the six Downs move and the last two are refused at item
  // 4.
  Keys({vk::Up, vk::Down, vk::Down, vk::Down, vk::Down, vk::Down, vk::Down});
  EXPECT_EQ(testing::MenuCursor(), 4);
  // Moving the clock first tells a start time taken at the Return from one taken earlier.
  clock_.Advance(100);
  Key(vk::Return);
  EXPECT_EQ(AppScreen().load(), rules::Playing);
  EXPECT_EQ(Match().gameLevel, rules::Mania);
  EXPECT_EQ(Match().matchStartTime, clock_.Now());
  EXPECT_EQ(sound_.LastMusic(), testing::kPlayMusic);
  // The match runs: after the start delay the pair falls one level within a second.
  Run(2000 + 1100);
  EXPECT_LT(Match().players[0].piece.block[0].height, rules::kSpawnHeight);
}

TEST_F(MenuKeys, LevelSelectEscapeGoesBackTheWayItCame) {
  struct Case {
    uint8_t versus;
    int32_t rate1P;
    int32_t screen;
    int32_t cursor;
  };
  // Going back to the rates puts the cursor on the row of 1P's present rate, which is 5 minus the
  // rate: rate 3 gives row 2 and rate 0 gives row 5. Without versus the way back is the title.
  for (Case c : {Case{1, 3, rules::JamaRate, 2}, Case{1, 0, rules::JamaRate, 5},
                 Case{0, 3, rules::Title, 0}}) {
    SCOPED_TRACE(c.versus);
    Match().versus = c.versus;
    Match().players[0].jamaRate = c.rate1P;
    Show(rules::LevelSelect, 3);
    Key(vk::Escape);
    EXPECT_EQ(AppScreen().load(), c.screen);
    EXPECT_EQ(testing::MenuCursor(), c.cursor);
    EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kCancel}));
  }
}

TEST_F(MenuKeys, VersusSelectKey5ChoosesComputerLevel5FromAnyItem) {
  // 53 is the 5 of the main key row and 101 the 5 of the number pad.
  for (int32_t key : {53, 101}) {
    SCOPED_TRACE(key);
    Show(rules::VersusSelect, 0);
    Key(key);
    EXPECT_EQ(Match().opponent, 5);
    EXPECT_EQ(AppScreen().load(), rules::JamaRate);
    EXPECT_EQ(testing::MenuCursor(), 2);
    EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kEnter}));
  }
  Show(rules::VersusSelect, 0);
  // The list ends at item 4, so the fifth Down changes nothing and Return takes the cursor as the
  // opponent. Level 5 is not reached by walking the list.
  Keys({vk::Down, vk::Down, vk::Down, vk::Down, vk::Down, vk::Return});
  EXPECT_EQ(Match().opponent, 4);
  Show(rules::VersusSelect, 2);
  Key(vk::Escape);
  EXPECT_EQ(AppScreen().load(), rules::Title);
}

// The cursor counts 0 to 5 down the 1P column and 6 to 11 down the 2P column, with rates 5 to 0 in
// each. Changing column lands on that player's own rate, not on the same row: Right from 0 goes to
// 8, which is 6 plus row 2 for rate 3, and Left from 11 returns to 0 because 1P's rate is still 5.
TEST_F(MenuKeys, JamaRateCursorWalkSetsTheRates) {
  Show(rules::VersusSelect, 0);
  Key(vk::Return);
  ASSERT_EQ(testing::MenuCursor(), 2);  // row 2 of the 1P column shows rate 3
  sound_.Clear();
  Keys({vk::Up, vk::Up});
  EXPECT_EQ(Match().players[0].jamaRate, 5);
  EXPECT_EQ(testing::MenuCursor(), 0);
  Key(vk::Up);
  EXPECT_EQ(Match().players[0].jamaRate, 5);
  EXPECT_EQ(sound_.Effects().size(), 2u);
  Key(vk::Right);
  EXPECT_EQ(testing::MenuCursor(), 8);
  Key(vk::Right);  // already in the 2P column
  EXPECT_EQ(testing::MenuCursor(), 8);
  Keys({vk::Down, vk::Down, vk::Down, vk::Down});  // 2P: 3 -> 0, the fourth is refused
  EXPECT_EQ(Match().players[1].jamaRate, 0);
  EXPECT_EQ(testing::MenuCursor(), 11);
  Key(vk::Left);
  EXPECT_EQ(testing::MenuCursor(), 0);
  Key(vk::Return);
  EXPECT_EQ(AppScreen().load(), rules::LevelSelect);
  EXPECT_EQ(testing::MenuCursor(), 0);
  Show(rules::JamaRate, 3);
  Key(vk::Escape);
  EXPECT_EQ(AppScreen().load(), rules::VersusSelect);
  EXPECT_EQ(testing::MenuCursor(), 0);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kCancel}));
}

TEST_F(MenuKeys, RankingPagesThroughTheLevelsAndLeavesToTheTitle) {
  Show(rules::Ranking, 0);
  // Left on the first page and Up are silent, and the fifth Right is refused on the last page, so
  // seven keys make four sounds.
  Keys({vk::Left, vk::Up, vk::Right, vk::Right, vk::Right, vk::Right, vk::Right});
  EXPECT_EQ(testing::MenuCursor(), 4);
  EXPECT_EQ(sound_.Effects().size(), 4u);
  for (int32_t key : {vk::Return, vk::Escape}) {
    Show(rules::Ranking, 2);
    Key(key);
    EXPECT_EQ(AppScreen().load(), rules::Title);
    EXPECT_EQ(testing::MenuCursor(), 0);
    EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{key == vk::Return ? kEnter : kCancel}));
  }
}

TEST_F(MenuKeys, JoystickButtonsActAsTheirPlayersMenuKeys) {
  // Defaults: 1P keyboard, 2P joystick (forward 0, back 1, fall 5, swap 9); device 0 is 2P's.
  Key(1, Joystick(0));
  EXPECT_EQ(testing::MenuCursor(), 1);
  Key(0, Joystick(0));
  EXPECT_EQ(testing::MenuCursor(), 0);
  Key(1, Joystick(1));  // a second device belongs to nobody while 1P uses the keyboard
  EXPECT_EQ(testing::MenuCursor(), 0);
  // A button without a menu meaning does nothing, even when its number is a key code (13 is
  // 2P's camera-left button, and VK_RETURN's number).
  Key(13, Joystick(0));
  EXPECT_EQ(AppScreen().load(), rules::Title);
  // The fall button acts as Return and opens the item under the cursor; the swap button acts as
  // Escape and goes back.
  Key(5, Joystick(0));
  EXPECT_EQ(AppScreen().load(), rules::LevelSelect);
  Key(9, Joystick(0));
  EXPECT_EQ(AppScreen().load(), rules::Title);
  Config().players[1].UseJoystick = 0;
  Key(1, Joystick(0));
  EXPECT_EQ(testing::MenuCursor(), 0) << "no player uses a joystick";
}

TEST_F(MenuKeys, SecondJoystickIsTwoPlayersWhenBothUseJoysticks) {
  Config().players[0] = Config().players[1];  // both joysticks, same button layout
  // A back button of its own tells the players apart: button 1 moves the cursor from device 0 but
  // not from device 1, and button 20 does so from device 1.
  Config().players[1].MoveBack = 20;
  Key(1, Joystick(1));
  EXPECT_EQ(testing::MenuCursor(), 0);
  Key(20, Joystick(1));
  EXPECT_EQ(testing::MenuCursor(), 1);
  Key(1, Joystick(0));
  EXPECT_EQ(testing::MenuCursor(), 2);
}

}  // namespace
}  // namespace velmora::menus
