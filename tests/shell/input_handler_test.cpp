#include "shell/input_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_keys.h"
#include "menus/support/menu_fixture.h"
#include "platform/keys.h"
#include "platform/program_state.h"
#include "platform/quit.h"
#include "platform/support/input_events.h"
#include "rules/game_state.h"
#include "rules/ranking.h"

namespace velmora::shell {
namespace {

using platform::InputEvent;

struct Seen {
  char handler;  // 'g' game, 'r' rank-in, 'm' menu
  InputEvent event;
  int32_t screen;  // the screen when the handler ran
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> gSeen;

template <char Name>
void Record(const InputEvent& event) {
  gSeen.push_back({Name, event, rules::gAppScreen.load()});
}

class InputHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    platform::ResetProgramState();
    SetScreenHandlers({Record<'g'>, Record<'r'>, Record<'m'>});
  }
  void TearDown() override {
    SetScreenHandlers(GameScreenHandlers());
    rules::gAppScreen.store(rules::Title);
    platform::ResetProgramState();
  }
};

struct ScreenCase {
  int32_t screen;
  char handler;
};

class Dispatch : public InputHandler, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Dispatch, EveryOtherEventGoesToTheHandlerOfTheScreen) {
  rules::gAppScreen.store(GetParam().screen);
  platform::JoyState stick;
  stick.lX = 700;
  stick.rgbButtons[65] = 0x80;
  const InputEvent events[] = {platform::KeyDown{65, 1},
                               platform::KeyDown{'A'},
                               platform::KeyUp{65, 1},
                               platform::KeyUp{'A'},
                               platform::MouseMotion{{16, 32}},
                               platform::MouseUp{platform::vk::LButton, {16, 32}},
                               platform::MouseUp{platform::vk::RButton, {16, 32}},
                               platform::MouseUp{platform::vk::MButton, {16, 32}},
                               platform::JoystickRead{1, stick},
                               platform::FocusLost{}};
  std::vector<Seen> expected;
  for (const InputEvent& e : events) {
    HandleInputEvent(e);
    expected.push_back({GetParam().handler, e, GetParam().screen});
  }
  EXPECT_EQ(gSeen, expected);
  EXPECT_FALSE(platform::QuitRequested());
}

// A keyboard key marked stale repeats for no screen; a joystick button of the same number is no
// key of the keyboard and still arrives.
TEST_P(Dispatch, AStaleKeyReachesNoScreenButTheJoystickButtonOfItsNumberDoes) {
  rules::gAppScreen.store(GetParam().screen);
  platform::SetKeyHeld('A', true);
  platform::MarkHeldKeysStale();
  HandleInputEvent(platform::KeyDown{'A'});
  HandleInputEvent(platform::KeyDown{'A', 0});
  HandleInputEvent(platform::KeyUp{'A'});
  EXPECT_EQ(gSeen,
            (std::vector<Seen>{{GetParam().handler, platform::KeyDown{'A', 0}, GetParam().screen},
                               {GetParam().handler, platform::KeyUp{'A'}, GetParam().screen}}));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Dispatch,
    ::testing::Values(ScreenCase{rules::Playing, 'g'}, ScreenCase{rules::Title, 'm'},
                      ScreenCase{rules::Options, 'm'}, ScreenCase{rules::RankIn, 'r'},
                      ScreenCase{rules::Ranking, 'm'}, ScreenCase{rules::LevelSelect, 'm'},
                      ScreenCase{rules::VersusSelect, 'm'}, ScreenCase{rules::JamaRate, 'm'}));

class MouseButton : public InputHandler, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MouseButton, ArrivesAsTheKeyDownOfItsCodeFromNoJoystick) {
  for (int32_t screen : {rules::Title, rules::Playing, rules::RankIn}) {
    gSeen.clear();
    rules::gAppScreen.store(screen);
    HandleInputEvent(platform::MouseDown{GetParam(), {16, 32}});
    char handler = screen == rules::Playing ? 'g' : screen == rules::RankIn ? 'r' : 'm';
    EXPECT_EQ(gSeen, (std::vector<Seen>{{handler, platform::KeyDown{GetParam()}, screen}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, MouseButton,
                         ::testing::Values(platform::vk::LButton, platform::vk::RButton,
                                           platform::vk::MButton));

TEST_F(InputHandler, ClosingTheWindowMakesTheQuitRequest) {
  HandleInputEvent(platform::CloseRequested{});
  EXPECT_TRUE(platform::QuitRequested());
  EXPECT_EQ(platform::QuitExitCode(), 0);
  EXPECT_TRUE(gSeen.empty());
}

TEST_F(InputHandler, TheWindowsFocusGainSizeAndTextReachNoScreen) {
  for (int32_t screen : {rules::Title, rules::Playing, rules::RankIn}) {
    rules::gAppScreen.store(screen);
    HandleInputEvent(platform::FocusGained{});
    HandleInputEvent(platform::WindowResized{800, 600});
    platform::TextInput typed;
    typed.utf8[0] = 'a';
    HandleInputEvent(typed);
  }
  EXPECT_TRUE(gSeen.empty());
  EXPECT_FALSE(platform::QuitRequested());
}

TEST_F(InputHandler, TheScreenIsReadWhenTheEventArrives) {
  // A handler that switches the screen sends the next event to the new screen's handler.
  SetScreenHandlers({Record<'g'>, Record<'r'>, [](const InputEvent& e) {
                       Record<'m'>(e);
                       rules::gAppScreen.store(rules::Playing);
                     }});
  rules::gAppScreen.store(rules::LevelSelect);
  HandleInputEvent(platform::KeyDown{platform::vk::Return});
  HandleInputEvent(platform::KeyDown{'A'});
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].handler, 'm');
  EXPECT_EQ(gSeen[1].handler, 'g');
}

// The game's own handlers behind the input handler.
class GameHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetProgramState();
    SetScreenHandlers(GameScreenHandlers());
  }
  void TearDown() override { platform::ResetProgramState(); }
};

TEST_F(GameHandlers, LeftClickOnTheTitleDoesNothing) {
  menus::gMenuCursor = 2;
  HandleInputEvent(platform::MouseDown{platform::vk::LButton, {512, 384}});
  EXPECT_EQ(rules::gAppScreen.load(), rules::Title);
  EXPECT_EQ(menus::gMenuCursor, 2);
  EXPECT_FALSE(platform::QuitRequested());
}

TEST_F(GameHandlers, EscapeOnTheTitleEndsTheProgram) {
  HandleInputEvent(platform::KeyDown{platform::vk::Escape});
  EXPECT_TRUE(platform::QuitRequested());
}

TEST_F(GameHandlers, ReturnOnTheTitleOpensTheChosenMenu) {
  menus::gMenuCursor = menus::kTitleRanking;
  HandleInputEvent(platform::KeyDown{platform::vk::Return});
  EXPECT_EQ(rules::gAppScreen.load(), rules::Ranking);
}

// A player holding the drop key through a top-out: its auto-repeat belongs to the match that
// ended. Only a key pressed after the end leaves the game-over screen, the key that leaves it
// types nothing on the rank-in screen, and a fresh press there types with its repeats.
class HeldThroughTheEnd : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetScreenHandlers(GameScreenHandlers());
    rules::gMatch.versus = 0;
    rules::gMatch.gameLevel = rules::Easy;
    rules::gMatch.score = 500;
    rules::gMatch.matchStartTime = clock_.Now();
    clock_.Advance(30000);
    rules::gMatch.over = 1;
    rules::gMatch.overTime = clock_.Now();
    rules::gAppScreen.store(rules::Playing);
  }
  // The window's view of a key: held, then its first KeyDown and `repeats` auto-repeats 40 ms
  // apart.
  void Press(int32_t key, int repeats) {
    platform::SetKeyHeld(key, true);
    for (int i = 0; i <= repeats; ++i) {
      HandleInputEvent(platform::KeyDown{key});
      clock_.Advance(40);
    }
  }
  void Release(int32_t key) {
    platform::SetKeyHeld(key, false);
    HandleInputEvent(platform::KeyUp{key});
  }
  std::string Name() {
    return rules::gRankInIndex < 0 ? "?" : rules::gRanking.name[rules::Easy][rules::gRankInIndex];
  }
};

TEST_F(HeldThroughTheEnd, OnlyAKeyPressedAfterTheEndCounts) {
  platform::SetKeyHeld(platform::vk::Space, true);
  platform::MarkHeldKeysStale();   // what the top-out does
  for (int i = 0; i < 100; ++i) {  // four seconds of auto-repeat
    HandleInputEvent(platform::KeyDown{platform::vk::Space});
    clock_.Advance(40);
  }
  EXPECT_EQ(rules::gAppScreen.load(), rules::Playing);
  Release(platform::vk::Space);

  Press(platform::vk::Space, 30);  // leaves, and is held a while on the rank-in screen
  ASSERT_EQ(rules::gAppScreen.load(), rules::RankIn);
  EXPECT_EQ(Name(), "");
  Release(platform::vk::Space);

  Press('A', 2);
  EXPECT_EQ(Name(), "aaa");
  Release('A');
  Press(platform::vk::Space, 0);
  Press('B', 0);
  EXPECT_EQ(Name(), "aaa b");
}

}  // namespace
}  // namespace velmora::shell
