/*
 * Sends messages to the window procedure and checks where they end up. The first tests install
 * three recording handlers that append to one global list, which shows the handler chosen, the
 * arguments it got and the screen at that moment. The later ones install the game's own handlers
 * and look at the results: the screen, the quit request and the name typed into the ranking.
 * Screen, handlers, quit request and held keys are global state, so the fixtures set them up
 * afresh for each test.
 */
#include "shell/window_proc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_keys.h"
#include "menus/support/menu_fixture.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/program_state.h"
#include "platform/quit.h"
#include "rules/game_state.h"
#include "rules/ranking.h"

namespace velmora::shell {
namespace {

namespace msg = platform::msg;

// The defaulted comparison covers all five fields, so one EXPECT_EQ on a list checks the handlers,
// their arguments and the order of the calls.
struct Seen {
  char handler;  // 'g' game, 'r' rank-in, 'm' menu
  uint32_t message;
  platform::WParam wParam;
  platform::LParam lParam;
  int32_t screen;  // the screen when the handler ran
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> gSeen;

// The letter is a template argument, so each handler is a separate function that can still tell
// which one it is.
template <char Name>
int64_t Record(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  gSeen.push_back({Name, message, wParam, lParam, rules::gAppScreen.load()});
  // Any value but 0 would do: the tests expect MainWindowProc to return 0, so a handler result
  // passed through would show.
  return 99;
}

class WindowProc : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    platform::ResetProgramState();
    SetScreenHandlers({Record<'g'>, Record<'r'>, Record<'m'>});
  }
  // The recorders are replaced by the game's handlers so that they do not stay installed for tests
  // that run later in the same process.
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

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from WindowProc.
class Dispatch : public WindowProc, public ::testing::WithParamInterface<ScreenCase> {};

// Button releases are forwarded unchanged, unlike button presses, which MouseButton covers. The
// joystick flag and device number in lParam have to arrive intact as well.
TEST_P(Dispatch, EveryOtherMessageGoesToTheHandlerOfTheScreen) {
  rules::gAppScreen.store(GetParam().screen);
  const uint32_t messages[] = {msg::KeyDown,   msg::KeyUp,     msg::MouseMove, msg::LButtonUp,
                               msg::RButtonUp, msg::MButtonUp, msg::User};
  std::vector<Seen> expected;
  for (uint32_t m : messages) {
    EXPECT_EQ(MainWindowProc(m, 65, platform::kJoystickFlag | 1), 0);
    expected.push_back({GetParam().handler, m, 65, platform::kJoystickFlag | 1, GetParam().screen});
  }
  EXPECT_EQ(gSeen, expected);
  EXPECT_FALSE(platform::QuitRequested());
}

// Only playing and rank-in have a handler of their own; the other six screens share the menu
// handler.
INSTANTIATE_TEST_SUITE_P(
    Screens, Dispatch,
    ::testing::Values(ScreenCase{rules::Playing, 'g'}, ScreenCase{rules::Title, 'm'},
                      ScreenCase{rules::Options, 'm'}, ScreenCase{rules::RankIn, 'r'},
                      ScreenCase{rules::Ranking, 'm'}, ScreenCase{rules::LevelSelect, 'm'},
                      ScreenCase{rules::VersusSelect, 'm'}, ScreenCase{rules::JamaRate, 'm'}));

struct ButtonCase {
  uint32_t message;
  platform::WParam key;
};

class MouseButton : public WindowProc, public ::testing::WithParamInterface<ButtonCase> {};

// The wParam and lParam passed in are nonzero on purpose: the handler must get the button's key
// code and an lParam of 0 in their place. The three screens reach each of the three handlers once.
TEST_P(MouseButton, ArrivesAsKeyDownOfItsCodeWithNoFlags) {
  for (int32_t screen : {rules::Title, rules::Playing, rules::RankIn}) {
    gSeen.clear();
    rules::gAppScreen.store(screen);
    EXPECT_EQ(MainWindowProc(GetParam().message, 0x0001, 0x00200010), 0);
    char handler = screen == rules::Playing ? 'g' : screen == rules::RankIn ? 'r' : 'm';
    EXPECT_EQ(gSeen, (std::vector<Seen>{{handler, msg::KeyDown, GetParam().key, 0, screen}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, MouseButton,
                         ::testing::Values(ButtonCase{msg::LButtonDown, platform::vk::LButton},
                                           ButtonCase{msg::RButtonDown, platform::vk::RButton},
                                           ButtonCase{msg::MButtonDown, platform::vk::MButton}));

TEST_F(WindowProc, ClosingTheWindowPostsTheQuitRequest) {
  for (uint32_t m : {msg::Close, msg::Destroy}) {
    // Without this reset the quit request from Close would still be set and the check for Destroy
    // would prove nothing.
    platform::ResetProgramState();
    EXPECT_EQ(MainWindowProc(m, 0, 0), 0);
    EXPECT_TRUE(platform::QuitRequested());
    EXPECT_EQ(platform::QuitExitCode(), 0);
  }
  EXPECT_TRUE(gSeen.empty());
}

TEST_F(WindowProc, PaintReachesNoScreen) {
  MainWindowProc(msg::Paint, 0, 0);
  EXPECT_TRUE(gSeen.empty());
  EXPECT_FALSE(platform::QuitRequested());
}

TEST_F(WindowProc, TheScreenIsReadWhenTheMessageArrives) {
  // A handler that switches the screen sends the next message to the new screen's handler.
  SetScreenHandlers(
      {Record<'g'>, Record<'r'>, [](uint32_t m, platform::WParam w, platform::LParam l) -> int64_t {
         // Recorded before the switch, so the entry still shows the level selection as its screen.
         Record<'m'>(m, w, l);
         rules::gAppScreen.store(rules::Playing);
         return 0;
       }});
  rules::gAppScreen.store(rules::LevelSelect);
  MainWindowProc(msg::KeyDown, platform::vk::Return, 1);
  MainWindowProc(msg::KeyDown, 'A', 1);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].handler, 'm');
  EXPECT_EQ(gSeen[1].handler, 'g');
}

// The game's own handlers behind the window procedure.
class GameHandlers : public ::testing::Test {
 protected:
  // The tests below do not choose a screen themselves; they count on starting at the title.
  void SetUp() override {
    platform::ResetProgramState();
    SetScreenHandlers(GameScreenHandlers());
  }
  void TearDown() override { platform::ResetProgramState(); }
};

// The click reaches the menu as a KeyDown of vk::LButton, so this guards against the title
// treating that code as a confirming key.
TEST_F(GameHandlers, LeftClickOnTheTitleDoesNothing) {
  menus::gMenuCursor = 2;
  MainWindowProc(msg::LButtonDown, 1, 0);
  EXPECT_EQ(rules::gAppScreen.load(), rules::Title);
  EXPECT_EQ(menus::gMenuCursor, 2);
  EXPECT_FALSE(platform::QuitRequested());
}

TEST_F(GameHandlers, EscapeOnTheTitleEndsTheProgram) {
  MainWindowProc(msg::KeyDown, platform::vk::Escape, 1);
  EXPECT_TRUE(platform::QuitRequested());
}

TEST_F(GameHandlers, ReturnOnTheTitleOpensTheChosenMenu) {
  menus::gMenuCursor = menus::kTitleRanking;
  MainWindowProc(msg::KeyDown, platform::vk::Return, 1);
  EXPECT_EQ(rules::gAppScreen.load(), rules::Ranking);
}

// A player holding the drop key through a top-out: its auto-repeat belongs to the match that
// ended. Only a key pressed after the end leaves the game-over screen, the key that leaves it
// types nothing on the rank-in screen, and a fresh press there types with its repeats.
class HeldThroughTheEnd : public testing::GameFixture {
 protected:
  // The base fixture comes first because the match times are taken from clock_. The match is a
  // finished single-player one on Easy, which is why Name reads the Easy table, and its 500 points
  // have to earn a place for the rank-in screen to appear.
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
    // The key is marked as held before its first KeyDown and stays so until Release. The loop
    // sends repeats + 1 messages: Press('A', 2) gives three KeyDowns and moves the clock by 120
    // ms.
    platform::SetKeyHeld(key, true);
    for (int i = 0; i <= repeats; ++i) {
      MainWindowProc(msg::KeyDown, static_cast<platform::WParam>(key), 1);
      clock_.Advance(40);
    }
  }
  void Release(int32_t key) {
    platform::SetKeyHeld(key, false);
    MainWindowProc(msg::KeyUp, static_cast<platform::WParam>(key), 1);
  }
  // A negative index means that no ranking entry is being filled in. The "?" keeps that case apart
  // from an entry whose name is still empty, and avoids indexing the table with -1.
  std::string Name() {
    return rules::gRankInIndex < 0 ? "?" : rules::gRanking.name[rules::Easy][rules::gRankInIndex];
  }
};

TEST_F(HeldThroughTheEnd, OnlyAKeyPressedAfterTheEndCounts) {
  // No first KeyDown is sent here, since the key went down during the match; only its repeats
  // arrive after the end.
  platform::SetKeyHeld(platform::vk::Space, true);
  platform::MarkHeldKeysStale();   // what the top-out does
  for (int i = 0; i < 100; ++i) {  // four seconds of auto-repeat
    MainWindowProc(msg::KeyDown, platform::vk::Space, 1);
    clock_.Advance(40);
  }
  EXPECT_EQ(rules::gAppScreen.load(), rules::Playing);
  Release(platform::vk::Space);

  // Of these 31 KeyDowns one leaves the game-over screen and the rest arrive on the rank-in
  // screen. The empty name below shows that they add no blanks.
  Press(platform::vk::Space, 30);  // leaves, and is held a while on the rank-in screen
  ASSERT_EQ(rules::gAppScreen.load(), rules::RankIn);
  EXPECT_EQ(Name(), "");
  Release(platform::vk::Space);

  Press('A', 2);
  EXPECT_EQ(Name(), "aaa");
  Release('A');
  // The same key now types a blank, because it was released after leaving the game-over screen and
  // pressed anew.
  Press(platform::vk::Space, 0);
  Press('B', 0);
  EXPECT_EQ(Name(), "aaa b");
}

}  // namespace
}  // namespace velmora::shell
