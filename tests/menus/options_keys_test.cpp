/*
 * Drives the options screen with key events and checks the cursor, the configuration, the capture
 * state and the sounds that come back. A test puts the cursor on an item, sends keys through the
 * shell's input path and reads the result from shared program records. The tests cover walking the
 * items, switching player and device, capturing bindings, editing the camera speed and stepping
 * the sound levels. BindingClashes is also called directly, to check which bindings count as
 * double use for a given pair of control sets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "menus/menu_keys.h"
#include "menus/option_items.h"
#include "menus/support/menu_fixture.h"

namespace velmora::menus {
namespace {

namespace vk = platform::vk;
using rules::AppScreen;
using rules::Config;
using testing::kCursor;
using testing::kEnter;

// Starts each test on the options screen. The item numbers are the screen's cursor positions: 0 is
// the player, 1 the device, 2 to 10 the moves, 11 the camera mode, 12 the marker, 13 the camera
// speed, 14 to 18 the camera bindings and 19 OK. Tests use these literals, so renumbering the
// items means changing them here too.
class OptionsKeys : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    testing::ShowScreen(rules::Options);
  }
  // Without a joystick argument the event is a keyboard key or mouse button. With one, code is
  // that stick's button number, so the same number can mean two different things.
  void Key(int32_t code, int joystick = platform::kNoJoystick) {
    testing::SendInput(platform::KeyDown{code, joystick});
  }
  // Sets the cursor directly instead of walking there, and drops the effects heard so far, so a
  // test's expected sounds begin with its next key. The recorded volume levels are not dropped.
  void At(int32_t item) {
    testing::MenuCursor() = item;
    sound_.Clear();
  }
  // Looks the player up at each call, so the result follows OptionPlayer() when a test switches
  // from 1P to 2P.
  rules::PlayerControls& Edited() { return Config().players[OptionPlayer()]; }
};

// The walking order is not the numeric order: after 18 come the two sound levels and then OK,
// although OK has a lower number than they do.
TEST_F(OptionsKeys, UpAndDownWalkAllItemsWithTheSoundLevelsBeforeOk) {
  At(0);
  // Up on the first item does not wrap around, and it is silent: the effect count below has no
  // room for it.
  Key(vk::Up);
  EXPECT_EQ(testing::MenuCursor(), 0);
  std::vector<int32_t> walked;
  for (int i = 0; i < 25; ++i) {
    Key(vk::Down);
    walked.push_back(testing::MenuCursor());
  }
  EXPECT_EQ(testing::MenuCursor(), item::Ok);
  // 18 presses reach item 18 and three more reach Music, Effects and OK, which makes 21 sounds.
  // The last four of the 25 presses find the cursor at the end and stay silent.
  EXPECT_EQ(sound_.Effects().size(), 21u);
  // walked[0] is item 1, so index 17 holds item 18. The second OK in the slice is the first press
  // that no longer moves.
  EXPECT_EQ(std::vector<int32_t>(walked.begin() + 17, walked.begin() + 22),
            (std::vector<int32_t>{18, item::Music, item::Effects, item::Ok, item::Ok}));
  Key(vk::Up);
  EXPECT_EQ(testing::MenuCursor(), item::Effects);
}

TEST_F(OptionsKeys, LeftAndRightJumpToThePartnerItem) {
  struct Case {
    int32_t from;
    int32_t key;
    int32_t to;  // equal to from: nothing happens, no sound
  };
  // Partners in the two columns stand ten apart, as 1 and 11 or 8 and 18. Items 9 and 10 have the
  // sound levels as partners instead, and OK is reached with Right from 21 and left again with
  // Left.
  const Case cases[] = {
      {1, vk::Right, 11},  {8, vk::Right, 18},  {9, vk::Right, 20},  {10, vk::Right, 21},
      {11, vk::Right, 11}, {19, vk::Right, 19}, {11, vk::Left, 1},   {18, vk::Left, 8},
      {19, vk::Left, 21},  {2, vk::Left, 2},    {10, vk::Left, 10},  {20, vk::Left, 9},
      {21, vk::Left, 10},  {21, vk::Right, 19}, {20, vk::Right, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " key " << c.key);
    At(c.from);
    Key(c.key);
    EXPECT_EQ(testing::MenuCursor(), c.to);
    EXPECT_EQ(sound_.Effects().size(), c.from == c.to ? 0u : 1u);
  }
}

TEST_F(OptionsKeys, PlayerItemSwitchesWithLeftRightAndReturn) {
  At(0);
  Key(vk::Right);
  EXPECT_EQ(OptionPlayer(), 1);
  Key(vk::Left);
  EXPECT_EQ(OptionPlayer(), 0);
  Key(vk::Return);
  EXPECT_EQ(OptionPlayer(), 1);
  // Return switches the player just as the arrows do, but with the enter sound in place of the
  // cursor sound.
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kCursor, kCursor, kEnter}));
}

// The bindings of one device mean nothing on the other, so a device change gives the player
// that device's set; the marker and the camera speed stay.
TEST_F(OptionsKeys, DeviceToggleGivesThatDevicesSet) {
  struct Case {
    int player;
    int32_t useJoystick;  // after the toggle
    int32_t forward, fall, swap, cameraMode, cameraUp;
  };
  // The rows run in order without a reset between them: each toggles the device that the row
  // before left behind, so 1P goes to the joystick and back, then 2P to the keyboard and back.
  // Reordering them breaks the expectations.
  const Case cases[] = {
      {0, 1, 0, 5, 9, 1, 11},                  // 1P to a joystick: the pad's buttons
      {0, 0, 'W', vk::Space, 1, 1, 'W'},       // and back: 1P's keys, the mouse camera
      {1, 0, vk::Up, vk::Return, 36, 0, 104},  // 2P to the keyboard: the arrows, keypad camera
      {1, 1, 0, 5, 9, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player * 10 + c.useJoystick);
    OptionPlayer() = c.player;
    // Marker and speed are moved off their defaults first; otherwise a toggle that reset them
    // would go unnoticed.
    Edited().Marker = 0;
    Edited().CameraSpeed = 2.5f;
    At(1);
    Key(vk::Return);
    EXPECT_EQ(Edited().UseJoystick, c.useJoystick);
    EXPECT_EQ(Edited().MoveForward, c.forward);
    EXPECT_EQ(Edited().MoveFall, c.fall);
    EXPECT_EQ(Edited().MoveSwap, c.swap);
    EXPECT_EQ(Edited().CameraUseMouse, c.cameraMode);
    EXPECT_EQ(Edited().CameraUp, c.cameraUp);
    EXPECT_EQ(Edited().Marker, 0);
    EXPECT_EQ(Edited().CameraSpeed, 2.5f);
  }
}

// Two keyboard players on their default keys: no key does two things.
TEST_F(OptionsKeys, TheKeyboardSetsOfBothPlayersDoNotClash) {
  // 2P starts on a joystick, whose button numbers cannot clash with keys, so it is put on the
  // keyboard for this check.
  Config().players[1] = rules::ControlsForDevice(1, false);
  for (int p = 0; p < 2; ++p) {
    for (int32_t it = item::FirstMove; it <= item::LastCamera; ++it) {
      EXPECT_FALSE(BindingClashes(p, it)) << p << " " << it;
    }
  }
  Config().players[0].CameraUseMouse = 0;  // 1P's camera on W A S D: every one of them clashes
  // Both sides of a clash are reported: the four moves 2 to 5 as well as the camera keys 14 to 17.
  for (int32_t it : {2, 3, 4, 5, 14, 15, 16, 17}) EXPECT_TRUE(BindingClashes(0, it)) << it;
}

// Each case changes the default controls and lists which of one player's binding items then clash.
// A binding counts only while its device and camera mode read it, so equal numbers alone are not
// enough.
TEST_F(OptionsKeys, BindingClashes) {
  struct Case {
    const char* name;
    std::function<void(rules::PlayerControls& one, rules::PlayerControls& two)> set;
    int player;
    std::vector<int32_t> clashing;  // of that player's binding items
  };
  using PC = rules::PlayerControls;
  const Case cases[] = {
      {"two moves on one key", [](PC& one, PC&) { one.MoveCW = 'Q'; }, 0, {8, 9}},
      {"a move on the pause key", [](PC& one, PC&) { one.MoveFall = vk::F1; }, 0, {7}},
      {"a move on the leave key", [](PC& one, PC&) { one.MoveDown = vk::Escape; }, 0, {6}},
      {"the mouse camera's drag button on the swap button",
       [](PC& one, PC&) { one.CameraMove = 1; },
       0,
       {10, 18}},
      {"camera keys that the mouse camera does not read", [](PC&, PC&) {}, 0, {}},
      {"the drag button that the key camera does not read",
       [](PC& one, PC&) {
         one.CameraUseMouse = 0;
         // The camera gets keys of its own, so that the one overlap left is button 1, shared by
         // the drag and the swap. The key camera does not read the drag button, hence no clash.
         one.CameraUp = 'I', one.CameraDown = 'K', one.CameraLeft = 'J', one.CameraRight = 'L';
         one.CameraMove = 1;
       },
       0,
       {}},
      {"both keyboard players on one key",
       [](PC&, PC& two) {
         two = rules::ControlsForDevice(1, false);
         two.MoveFall = vk::Space;
       },
       1,
       {7}},
      {"a joystick button numbered like a key", [](PC&, PC& two) { two.MoveFall = 'W'; }, 1, {}},
      {"joystick buttons alike", [](PC&, PC& two) { two.MoveCW = two.MoveCCW; }, 1, {8, 9}},
      {"joystick camera buttons on the moves' buttons",
       [](PC&, PC& two) {
         // Button 0 is also 2P's forward. With the mode at 0 the camera buttons are read, so items
         // 2 and 14 clash with each other.
         two.CameraUseMouse = 0;
         two.CameraUp = 0;
       },
       1,
       {2, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both players go back to their defaults for each case, since a clash can depend on the other
    // player's set too.
    Config().players[0] = rules::DefaultControls(0);
    Config().players[1] = rules::DefaultControls(1);
    c.set(Config().players[0], Config().players[1]);
    std::vector<int32_t> clashing;
    for (int32_t it = item::FirstMove; it <= item::LastCamera; ++it) {
      if (BindingClashes(c.player, it)) clashing.push_back(it);
    }
    EXPECT_EQ(clashing, c.clashing);
  }
}

// 2P taking the keyboard after 1P's camera went to the arrows: 1P's camera moves off them.
TEST_F(OptionsKeys, TwoPOnTheKeyboardTakesTheArrowsFromOnePsKeyboardCamera) {
  // The order matters: 1P's camera has to take the arrows while they are still free, so that 2P's
  // later switch is what creates the conflict.
  OptionPlayer() = 0;
  At(11);
  Key(vk::Return);  // 1P's camera on the keys: the arrows while 2P has a joystick
  ASSERT_EQ(Config().players[0].CameraUp, vk::Up);
  OptionPlayer() = 1;
  At(1);
  Key(vk::Return);  // 2P to the keyboard, moving on the arrows
  ASSERT_EQ(Config().players[1].MoveForward, vk::Up);
  for (int p = 0; p < 2; ++p) {
    for (int32_t it = item::FirstMove; it <= item::LastCamera; ++it) {
      EXPECT_FALSE(BindingClashes(p, it)) << p << " " << it;
    }
  }
  // The conflict is solved by giving the camera other keys, not by putting it back on the mouse.
  EXPECT_EQ(Config().players[0].CameraUseMouse, 0);
}

// Turning the camera to the keys while they clash with the moves gives it a clash-free set.
TEST_F(OptionsKeys, CameraOnTheKeysGetsKeysOfItsOwn) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<int32_t> camera;  // up, down, left, right after the switch
  };
  // By default the camera keys are the same as 1P's move keys, so the switch has to replace them.
  // The arrows come first, and I K J L follow when a move of either player holds an arrow. A set
  // that clashes with nothing is kept.
  const Case cases[] = {
      {"the defaults: the arrows", [] {}, {vk::Up, vk::Down, vk::Left, vk::Right}},
      {"the arrows taken by a move",
       [] { Config().players[0].MoveFall = vk::Left; },
       {'I', 'K', 'J', 'L'}},
      {"the arrows taken by 2P's keyboard",
       [] { Config().players[1] = rules::ControlsForDevice(1, false); },
       {'I', 'K', 'J', 'L'}},
      {"keys of their own already",
       [] {
         auto& c = Config().players[0];
         c.CameraUp = 'T', c.CameraDown = 'G', c.CameraLeft = 'F', c.CameraRight = 'H';
       },
       {'T', 'G', 'F', 'H'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().players[0] = rules::DefaultControls(0);
    Config().players[1] = rules::DefaultControls(1);
    c.set();
    OptionPlayer() = 0;
    At(11);
    Key(vk::Return);
    const auto& one = Config().players[0];
    ASSERT_EQ(one.CameraUseMouse, 0);
    EXPECT_EQ((std::vector<int32_t>{one.CameraUp, one.CameraDown, one.CameraLeft, one.CameraRight}),
              c.camera);
    // The loop stops before LastCamera, the drag button, which is not one of the four keys being
    // assigned.
    for (int32_t it = item::FirstCamera; it < item::LastCamera; ++it) {
      EXPECT_FALSE(BindingClashes(0, it)) << it;
    }
  }
}

TEST_F(OptionsKeys, CameraModeCyclesThreeWaysForAJoystickPlayer) {
  OptionPlayer() = 1;  // 2P: joystick, first stick
  At(11);
  std::vector<int32_t> seen;
  for (int i = 0; i < 4; ++i) {
    Key(vk::Return);
    seen.push_back(Edited().CameraUseMouse);
  }
  // The mode starts at 1, so four presses give 2, 0, 1, 2.
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 0, 1, 2}));
  At(1);
  Key(vk::Return);  // 2P to keyboard: the camera on the keypad
  ASSERT_EQ(Edited().UseJoystick, 0);
  At(11);
  Key(vk::Return);
  // A keyboard player has two modes: from 0 the first press gives 1 and the second goes back to 0,
  // without passing through 2.
  EXPECT_EQ(Edited().CameraUseMouse, 1);
  Key(vk::Return);
  EXPECT_EQ(Edited().CameraUseMouse, 0);
}

// The marker is on by default, so the first press turns it off.
TEST_F(OptionsKeys, MarkerToggles) {
  At(12);
  Key(vk::Return);
  EXPECT_EQ(Edited().Marker, 0);
  Key(vk::Return);
  EXPECT_EQ(Edited().Marker, 1);
}

// During a capture Escape is a key like others and does not leave the screen. The two enter sounds
// are the start of the capture and the key being taken.
TEST_F(OptionsKeys, CapturedEscapeBecomesTheBinding) {
  At(2);
  Key(vk::Return);
  EXPECT_EQ(CaptureItem(), 2);
  Key(vk::Escape);
  EXPECT_EQ(Edited().MoveForward, vk::Escape);
  EXPECT_EQ(CaptureItem(), kNoCapture);
  EXPECT_EQ(AppScreen().load(), rules::Options);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kEnter, kEnter}));
}

// Guards the mapping from item number to field. A swapped pair, such as left and right, would show
// up here.
TEST_F(OptionsKeys, EveryBindingItemCapturesIntoItsOwnField) {
  const std::pair<int32_t, int32_t rules::PlayerControls::*> items[] = {
      {2, &rules::PlayerControls::MoveForward},  {3, &rules::PlayerControls::MoveBack},
      {4, &rules::PlayerControls::MoveLeft},     {5, &rules::PlayerControls::MoveRight},
      {6, &rules::PlayerControls::MoveDown},     {7, &rules::PlayerControls::MoveFall},
      {8, &rules::PlayerControls::MoveCW},       {9, &rules::PlayerControls::MoveCCW},
      {10, &rules::PlayerControls::MoveSwap},    {14, &rules::PlayerControls::CameraUp},
      {15, &rules::PlayerControls::CameraDown},  {16, &rules::PlayerControls::CameraLeft},
      {17, &rules::PlayerControls::CameraRight}, {18, &rules::PlayerControls::CameraMove},
  };
  for (auto [itemNumber, field] : items) {
    SCOPED_TRACE(itemNumber);
    rules::PlayerControls before = Edited();
    At(itemNumber);
    Key(vk::Return);
    // Codes 202 to 218 differ from item to item, so a value stored by an earlier round cannot pass
    // for this one's.
    Key(200 + itemNumber);
    rules::PlayerControls expected = before;
    expected.*field = 200 + itemNumber;
    // Comparing the whole record also shows that no other field changed along with the captured
    // one.
    EXPECT_EQ(std::memcmp(&Edited(), &expected, sizeof expected), 0);
  }
}

TEST_F(OptionsKeys, KeyboardPlayerCaptureTakesMouseButtonsButNotJoystickButtons) {
  At(10);
  Key(vk::Return);
  // 1P plays on the keyboard, so a joystick button is ignored and the capture goes on waiting
  // instead of ending or storing 3.
  Key(3, Joystick(0));
  EXPECT_EQ(CaptureItem(), 10) << "still waiting";
  EXPECT_EQ(Edited().MoveSwap, 1);
  Key(vk::MButton);
  EXPECT_EQ(Edited().MoveSwap, vk::MButton);
  EXPECT_EQ(CaptureItem(), kNoCapture);
}

TEST_F(OptionsKeys, JoystickPlayerCaptureTakesTheRawButtonNumber) {
  OptionPlayer() = 1;
  At(18);
  Key(vk::Return);
  Key(0, Joystick(0));  // button 0 is 2P's forward, which would be VK_UP outside a capture
  EXPECT_EQ(Edited().CameraMove, 0);
  // Had the button been translated to Up, the cursor would have left item 18.
  EXPECT_EQ(testing::MenuCursor(), 18);
}

// Presses key n times while the speed is being edited and counts the presses that changed it.
int CountAccepted(float start, int32_t key, int presses, float* after) {
  // Speed and capture state are set directly, so the count starts from an exact value without the
  // Return that normally opens the edit.
  Config().players[OptionPlayer()].CameraSpeed = start;
  CaptureItem() = kSpeedItem;
  int accepted = 0;
  for (int i = 0; i < presses; ++i) {
    float before = Config().players[OptionPlayer()].CameraSpeed;
    testing::SendInput(platform::KeyDown{key});
    // A refused step leaves the float untouched, so an exact comparison is enough to tell the two
    // apart.
    if (Config().players[OptionPlayer()].CameraSpeed != before) ++accepted;
  }
  *after = Config().players[OptionPlayer()].CameraSpeed;
  return accepted;
}

// Up and Down step by 0.1, Left and Right by 1. From 5.0, four presses of Left reach 1.0 and the
// fifth, which would give 0, is refused.
TEST_F(OptionsKeys, SpeedStepsStopAtTheirLowerLimits) {
  struct Case {
    float start;
    int32_t key;
    int accepted;
    float low, high;  // where the value ends
  };
  // Tenths are not exact in a float, so the ends are given as ranges. From 5.0 the fiftieth step
  // down is still accepted and leaves a tiny positive rest, while from 1.0 the value stops after
  // nine.
  const Case cases[] = {
      {5.0f, vk::Down, 50, 0.0f, 0.05f},                                      // shown as 0.0
      {1.0f, vk::Down, 9, 0.05f, 0.1f},                                       // just under 0.1
      {5.0f, vk::Left, 4, 1.0f, 1.0f},     {5.0f, vk::Up, 60, 10.9f, 11.1f},  // no upper limit
      {5.0f, vk::Right, 60, 65.0f, 65.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " key " << c.key);
    float after = 0;
    EXPECT_EQ(CountAccepted(c.start, c.key, 60, &after), c.accepted);
    EXPECT_GE(after, c.low);
    EXPECT_LE(after, c.high);
    // Checked separately because the first range has 0.0 as its lower bound, which would let an
    // exact zero through.
    EXPECT_GT(after, 0.0f);
  }
}

TEST_F(OptionsKeys, SpeedEditingIgnoresEscapeAndEndsWithReturn) {
  At(13);
  Key(vk::Return);
  ASSERT_EQ(CaptureItem(), kSpeedItem);
  Key(vk::Escape);
  Key(vk::Down);  // still editing: steps the value, does not move the cursor
  EXPECT_EQ(AppScreen().load(), rules::Options);
  EXPECT_EQ(testing::MenuCursor(), 13);
  EXPECT_FLOAT_EQ(Edited().CameraSpeed, 4.9f);
  Key(vk::Return);
  EXPECT_EQ(CaptureItem(), kNoCapture);
  // One sound opens the edit and one closes it; the step from 5.0 to 4.9 and the ignored Escape
  // are silent.
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kEnter, kEnter}));
}

TEST_F(OptionsKeys, OkAndEscapeLeaveForTheTitle) {
  At(19);
  Key(vk::Return);
  EXPECT_EQ(AppScreen().load(), rules::Title);
  EXPECT_EQ(testing::MenuCursor(), 0);
  testing::ShowScreen(rules::Options);
  // Clears the sounds of the first half, so that the cancel sound of Escape stands alone in the
  // last check.
  At(5);
  Key(vk::Escape);
  EXPECT_EQ(AppScreen().load(), rules::Title);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{testing::kCancel}));
}

TEST_F(OptionsKeys, SoundLevelsStepWithinTheirRangeAndAreHeardAtOnce) {
  using Levels = std::vector<std::pair<int32_t, int32_t>>;
  At(item::Music);
  Key(vk::Return);
  EXPECT_EQ(CaptureItem(), item::Music);
  for (int32_t key : {vk::Right, vk::Up, vk::Right, vk::Down}) Key(key);  // 9, 10, stays, 9
  EXPECT_EQ(Config().MusicVolume, 9);
  // Each entry is the pair of music and effects levels passed on after a change. The press at 10
  // changes nothing and so adds no entry.
  EXPECT_EQ(sound_.Levels(), (Levels{{9, 8}, {10, 8}, {9, 8}}));
  Key(vk::Escape);  // still editing: nothing happens
  EXPECT_EQ(AppScreen().load(), rules::Options);
  Key(vk::Return);
  EXPECT_EQ(CaptureItem(), kNoCapture);
  EXPECT_EQ(testing::MenuCursor(), item::Music);

  At(item::Effects);
  Key(vk::Return);
  // The level starts at 8, so eight presses bring it to 0 and the last four do nothing.
  for (int i = 0; i < 12; ++i) Key(vk::Left);
  EXPECT_EQ(Config().EffectsVolume, 0);
  EXPECT_EQ(sound_.Levels().back(), (std::pair<int32_t, int32_t>{9, 0}));
  // The three entries from the music steps are still in the list, because At clears the effects
  // alone.
  EXPECT_EQ(sound_.Levels().size(), 3u + 8u);  // one per step that changed the level
  // Each effects step lets the player hear the new level.
  std::vector<int32_t> heard(9, testing::kCursor);
  // The enter sound of the opening Return comes first, followed by one cursor sound for each of
  // the eight steps.
  heard[0] = testing::kEnter;
  EXPECT_EQ(sound_.Effects(), heard);
}

}  // namespace
}  // namespace velmora::menus
