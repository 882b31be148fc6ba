#include "shell/input_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menus/menu_keys.h"
#include "menus/screen.h"
#include "menus/support/menu_fixture.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "platform/support/input_events.h"
#include "rules/game_state.h"
#include "rules/ranking.h"

namespace velmora::shell {
namespace {

using platform::InputEvent;

struct Seen {
  char screen;  // the name of the recording screen that took it
  InputEvent event;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> gSeen;

// A screen that notes every event it is handed, then does what the test asks of it.
class RecordingScreen final : public menus::Screen {
 public:
  RecordingScreen(char name, rules::AppScreenValue id, std::function<void()> then = nullptr)
      : name_(name), id_(id), then_(std::move(then)) {}
  rules::AppScreenValue Id() const override { return id_; }
  void HandleInput(const InputEvent& event) override {
    gSeen.push_back({name_, event});
    if (then_) then_();
    ++handled_;  // still there after whatever then_ did to the stack
  }
  void Draw() override {}

 private:
  char name_;
  rules::AppScreenValue id_;
  std::function<void()> then_;
  int handled_ = 0;
};

std::unique_ptr<menus::Screen> Recording(char name, rules::AppScreenValue id = rules::LevelSelect,
                                         std::function<void()> then = nullptr) {
  return std::make_unique<RecordingScreen>(name, id, std::move(then));
}

// A recording screen 'a' over the title.
class InputHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    menus::Screens().Push(Recording('a'));
  }
};

// Every event but those the handler keeps to itself, as it arrived.
std::vector<InputEvent> ScreenEvents() {
  platform::JoyState stick;
  stick.lX = 700;
  stick.rgbButtons[65] = 0x80;
  return {platform::KeyDown{65, 1},
          platform::KeyDown{'A'},
          platform::KeyUp{65, 1},
          platform::KeyUp{'A'},
          platform::MouseMotion{{16, 32}},
          platform::MouseUp{platform::vk::LButton, {16, 32}},
          platform::MouseUp{platform::vk::RButton, {16, 32}},
          platform::MouseUp{platform::vk::MButton, {16, 32}},
          platform::JoystickRead{1, stick},
          platform::FocusLost{}};
}

// The screen on top takes every event: a screen put over it takes them from then on, and the
// one under has them again once that screen is taken off.
TEST_F(InputHandler, EveryOtherEventGoesToTheScreenOnTop) {
  struct Step {
    const char* what;
    void (*change)();
    char top;
  };
  const Step steps[] = {
      {"one screen over the title", [] {}, 'a'},
      {"another pushed over it", [] { menus::Screens().Push(Recording('b')); }, 'b'},
      {"a third in the second's place", [] { menus::Screens().Replace(Recording('c')); }, 'c'},
      {"that one popped", [] { menus::Screens().Pop(); }, 'a'},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    gSeen.clear();
    std::vector<Seen> expected;
    for (const InputEvent& e : ScreenEvents()) {
      HandleInputEvent(e);
      expected.push_back({step.top, e});
    }
    EXPECT_EQ(gSeen, expected);
    EXPECT_FALSE(platform::QuitRequested());
  }
}

// A keyboard key marked stale repeats for no screen; a joystick button of the same number is no
// key of the keyboard and still arrives.
TEST_F(InputHandler, AStaleKeyReachesNoScreenButTheJoystickButtonOfItsNumberDoes) {
  platform::SetKeyHeld('A', true);
  platform::MarkHeldKeysStale();
  HandleInputEvent(platform::KeyDown{'A'});
  HandleInputEvent(platform::KeyDown{'A', 0});
  HandleInputEvent(platform::KeyUp{'A'});
  EXPECT_EQ(gSeen,
            (std::vector<Seen>{{'a', platform::KeyDown{'A', 0}}, {'a', platform::KeyUp{'A'}}}));
}

class MouseButton : public InputHandler, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MouseButton, ArrivesAsTheKeyDownOfItsCodeFromNoJoystick) {
  HandleInputEvent(platform::MouseDown{GetParam(), {16, 32}});
  menus::Screens().Push(Recording('b'));
  HandleInputEvent(platform::MouseDown{GetParam(), {16, 32}});
  EXPECT_EQ(gSeen, (std::vector<Seen>{{'a', platform::KeyDown{GetParam()}},
                                      {'b', platform::KeyDown{GetParam()}}}));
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
  HandleInputEvent(platform::FocusGained{});
  HandleInputEvent(platform::WindowResized{800, 600});
  platform::TextInput typed;
  typed.utf8[0] = 'a';
  HandleInputEvent(typed);
  EXPECT_TRUE(gSeen.empty());
  EXPECT_FALSE(platform::QuitRequested());
}

// A screen that puts up another with an event sends the next event to the new one; a screen
// that takes itself off in its own handler finishes it safely, and the screen under it has the
// next event. The screen value follows the top.
TEST_F(InputHandler, TheScreenIsReadWhenTheEventArrives) {
  menus::Screens().Push(Recording('m', rules::LevelSelect, [] {
    menus::Screens().Push(Recording('g', rules::Playing, [] { menus::Screens().Pop(); }));
  }));
  EXPECT_EQ(rules::AppScreen().load(), rules::LevelSelect);
  HandleInputEvent(platform::KeyDown{platform::vk::Return});
  EXPECT_EQ(rules::AppScreen().load(), rules::Playing);
  HandleInputEvent(platform::KeyDown{'A'});
  EXPECT_EQ(rules::AppScreen().load(), rules::LevelSelect);
  HandleInputEvent(platform::KeyDown{'B'});
  EXPECT_EQ(gSeen, (std::vector<Seen>{{'m', platform::KeyDown{platform::vk::Return}},
                                      {'g', platform::KeyDown{'A'}},
                                      {'m', platform::KeyDown{'B'}}}));
  EXPECT_EQ(menus::Screens().Depth(), 4u) << "the title, 'a', 'm' and the 'g' 'm' put up again";
}

// The game's own handlers behind the input handler.
class GameHandlers : public ::testing::Test {};

TEST_F(GameHandlers, LeftClickOnTheTitleDoesNothing) {
  testing::ShowScreen(rules::Title, 2);
  HandleInputEvent(platform::MouseDown{platform::vk::LButton, {512, 384}});
  EXPECT_EQ(rules::AppScreen().load(), rules::Title);
  EXPECT_EQ(testing::MenuCursor(), 2);
  EXPECT_FALSE(platform::QuitRequested());
}

TEST_F(GameHandlers, EscapeOnTheTitleEndsTheProgram) {
  HandleInputEvent(platform::KeyDown{platform::vk::Escape});
  EXPECT_TRUE(platform::QuitRequested());
}

TEST_F(GameHandlers, ReturnOnTheTitleOpensTheChosenMenu) {
  testing::ShowScreen(rules::Title, menus::kTitleRanking);
  HandleInputEvent(platform::KeyDown{platform::vk::Return});
  EXPECT_EQ(rules::AppScreen().load(), rules::Ranking);
  EXPECT_EQ(menus::Screens().Depth(), 2u) << "over the title";
}

// A player holding the drop key through a top-out: its auto-repeat belongs to the match that
// ended. Only a key pressed after the end leaves the game-over screen, the key that leaves it
// types nothing on the rank-in screen, and a fresh press there types with its repeats.
class HeldThroughTheEnd : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    rules::Match().versus = 0;
    rules::Match().gameLevel = rules::Easy;
    rules::Match().score = 500;
    rules::Match().matchStartTime = clock_.Now();
    clock_.Advance(30000);
    rules::Match().over = 1;
    rules::Match().overTime = clock_.Now();
    testing::ShowScreen(rules::Playing);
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
    return rules::RankInIndex() < 0 ? "?"
                                    : rules::RankTable().name[rules::Easy][rules::RankInIndex()];
  }
};

TEST_F(HeldThroughTheEnd, OnlyAKeyPressedAfterTheEndCounts) {
  platform::SetKeyHeld(platform::vk::Space, true);
  platform::MarkHeldKeysStale();   // what the top-out does
  for (int i = 0; i < 100; ++i) {  // four seconds of auto-repeat
    HandleInputEvent(platform::KeyDown{platform::vk::Space});
    clock_.Advance(40);
  }
  EXPECT_EQ(rules::AppScreen().load(), rules::Playing);
  Release(platform::vk::Space);

  Press(platform::vk::Space, 30);  // leaves, and is held a while on the rank-in screen
  ASSERT_EQ(rules::AppScreen().load(), rules::RankIn);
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
