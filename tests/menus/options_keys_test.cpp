#include <gtest/gtest.h>

#include <cstring>

#include "menus/menu_keys.h"
#include "menus/option_items.h"
#include "menus/support/menu_fixture.h"

namespace velmora::menus {
namespace {

namespace vk = platform::vk;
using rules::gAppScreen;
using rules::gSettings;
using testing::kCursor;
using testing::kEnter;

class OptionsKeys : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    gAppScreen.store(rules::Options);
  }
  void Key(int32_t code, platform::LParam flags = 0) {
    MenuKeyDown(platform::msg::KeyDown, static_cast<platform::WParam>(code), flags);
  }
  void At(int32_t item) {
    gMenuCursor = item;
    sound_.Clear();
  }
  rules::PlayerControls& Edited() { return gSettings.players[gOptionPlayer]; }
};

TEST_F(OptionsKeys, UpAndDownWalkAllItemsWithTheSoundLevelsBeforeOk) {
  At(0);
  Key(vk::Up);
  EXPECT_EQ(gMenuCursor, 0);
  std::vector<int32_t> walked;
  for (int i = 0; i < 25; ++i) {
    Key(vk::Down);
    walked.push_back(gMenuCursor);
  }
  EXPECT_EQ(gMenuCursor, item::Ok);
  EXPECT_EQ(sound_.Effects().size(), 21u);
  EXPECT_EQ(std::vector<int32_t>(walked.begin() + 17, walked.begin() + 22),
            (std::vector<int32_t>{18, item::Music, item::Effects, item::Ok, item::Ok}));
  Key(vk::Up);
  EXPECT_EQ(gMenuCursor, item::Effects);
}

TEST_F(OptionsKeys, LeftAndRightJumpToThePartnerItem) {
  struct Case {
    int32_t from;
    int32_t key;
    int32_t to;  // equal to from: nothing happens, no sound
  };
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
    EXPECT_EQ(gMenuCursor, c.to);
    EXPECT_EQ(sound_.Effects().size(), c.from == c.to ? 0u : 1u);
  }
}

TEST_F(OptionsKeys, PlayerItemSwitchesWithLeftRightAndReturn) {
  At(0);
  Key(vk::Right);
  EXPECT_EQ(gOptionPlayer, 1);
  Key(vk::Left);
  EXPECT_EQ(gOptionPlayer, 0);
  Key(vk::Return);
  EXPECT_EQ(gOptionPlayer, 1);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kCursor, kCursor, kEnter}));
}

TEST_F(OptionsKeys, DeviceToggleKeepsTheBindings) {
  At(1);
  rules::PlayerControls before = Edited();
  Key(vk::Return);
  EXPECT_EQ(Edited().UseJoystick, 1);
  EXPECT_EQ(Edited().MoveForward, before.MoveForward);
  EXPECT_EQ(Edited().CameraMove, before.CameraMove);
  Key(vk::Return);
  EXPECT_EQ(Edited().UseJoystick, 0);
}

TEST_F(OptionsKeys, CameraModeCyclesThreeWaysForAJoystickPlayer) {
  gOptionPlayer = 1;  // 2P: joystick, first stick
  At(11);
  std::vector<int32_t> seen;
  for (int i = 0; i < 4; ++i) {
    Key(vk::Return);
    seen.push_back(Edited().CameraUseMouse);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 0, 1, 2}));
  At(1);
  Key(vk::Return);  // 2P to keyboard; the second-stick value 2 stays until toggled
  ASSERT_EQ(Edited().UseJoystick, 0);
  At(11);
  Key(vk::Return);
  EXPECT_EQ(Edited().CameraUseMouse, 0);
  Key(vk::Return);
  EXPECT_EQ(Edited().CameraUseMouse, 1);
}

TEST_F(OptionsKeys, MarkerToggles) {
  At(12);
  Key(vk::Return);
  EXPECT_EQ(Edited().Marker, 0);
  Key(vk::Return);
  EXPECT_EQ(Edited().Marker, 1);
}

TEST_F(OptionsKeys, CapturedEscapeBecomesTheBinding) {
  At(2);
  Key(vk::Return);
  EXPECT_EQ(gCaptureItem, 2);
  Key(vk::Escape);
  EXPECT_EQ(Edited().MoveForward, vk::Escape);
  EXPECT_EQ(gCaptureItem, kNoCapture);
  EXPECT_EQ(gAppScreen.load(), rules::Options);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kEnter, kEnter}));
}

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
    Key(200 + itemNumber);
    rules::PlayerControls expected = before;
    expected.*field = 200 + itemNumber;
    EXPECT_EQ(std::memcmp(&Edited(), &expected, sizeof expected), 0);
  }
}

TEST_F(OptionsKeys, KeyboardPlayerCaptureTakesMouseButtonsButNotJoystickButtons) {
  At(10);
  Key(vk::Return);
  Key(3, Joystick(0));
  EXPECT_EQ(gCaptureItem, 10) << "still waiting";
  EXPECT_EQ(Edited().MoveSwap, 1);
  Key(vk::MButton);
  EXPECT_EQ(Edited().MoveSwap, vk::MButton);
  EXPECT_EQ(gCaptureItem, kNoCapture);
}

TEST_F(OptionsKeys, JoystickPlayerCaptureTakesTheRawButtonNumber) {
  gOptionPlayer = 1;
  At(18);
  Key(vk::Return);
  Key(0, Joystick(0));  // button 0 is 2P's forward, which would be VK_UP outside a capture
  EXPECT_EQ(Edited().CameraMove, 0);
  EXPECT_EQ(gMenuCursor, 18);
}

// Presses key n times while the speed is being edited and counts the presses that changed it.
int CountAccepted(float start, int32_t key, int presses, float* after) {
  gSettings.players[gOptionPlayer].CameraSpeed = start;
  gCaptureItem = kSpeedItem;
  int accepted = 0;
  for (int i = 0; i < presses; ++i) {
    float before = gSettings.players[gOptionPlayer].CameraSpeed;
    MenuKeyDown(platform::msg::KeyDown, static_cast<platform::WParam>(key), 0);
    if (gSettings.players[gOptionPlayer].CameraSpeed != before) ++accepted;
  }
  *after = gSettings.players[gOptionPlayer].CameraSpeed;
  return accepted;
}

TEST_F(OptionsKeys, SpeedStepsStopAtTheirLowerLimits) {
  struct Case {
    float start;
    int32_t key;
    int accepted;
    float low, high;  // where the value ends
  };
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
    EXPECT_GT(after, 0.0f);
  }
}

TEST_F(OptionsKeys, SpeedEditingIgnoresEscapeAndEndsWithReturn) {
  At(13);
  Key(vk::Return);
  ASSERT_EQ(gCaptureItem, kSpeedItem);
  Key(vk::Escape);
  Key(vk::Down);  // still editing: steps the value, does not move the cursor
  EXPECT_EQ(gAppScreen.load(), rules::Options);
  EXPECT_EQ(gMenuCursor, 13);
  EXPECT_FLOAT_EQ(Edited().CameraSpeed, 4.9f);
  Key(vk::Return);
  EXPECT_EQ(gCaptureItem, kNoCapture);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kEnter, kEnter}));
}

TEST_F(OptionsKeys, OkAndEscapeLeaveForTheTitle) {
  At(19);
  Key(vk::Return);
  EXPECT_EQ(gAppScreen.load(), rules::Title);
  EXPECT_EQ(gMenuCursor, 0);
  gAppScreen.store(rules::Options);
  At(5);
  Key(vk::Escape);
  EXPECT_EQ(gAppScreen.load(), rules::Title);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{testing::kCancel}));
}

TEST_F(OptionsKeys, SoundLevelsStepWithinTheirRangeAndAreHeardAtOnce) {
  using Levels = std::vector<std::pair<int32_t, int32_t>>;
  At(item::Music);
  Key(vk::Return);
  EXPECT_EQ(gCaptureItem, item::Music);
  for (int32_t key : {vk::Right, vk::Up, vk::Right, vk::Down}) Key(key);  // 9, 10, stays, 9
  EXPECT_EQ(gSettings.MusicVolume, 9);
  EXPECT_EQ(sound_.Levels(), (Levels{{9, 8}, {10, 8}, {9, 8}}));
  Key(vk::Escape);  // still editing: nothing happens
  EXPECT_EQ(gAppScreen.load(), rules::Options);
  Key(vk::Return);
  EXPECT_EQ(gCaptureItem, kNoCapture);
  EXPECT_EQ(gMenuCursor, item::Music);

  At(item::Effects);
  Key(vk::Return);
  for (int i = 0; i < 12; ++i) Key(vk::Left);
  EXPECT_EQ(gSettings.EffectsVolume, 0);
  EXPECT_EQ(sound_.Levels().back(), (std::pair<int32_t, int32_t>{9, 0}));
  EXPECT_EQ(sound_.Levels().size(), 3u + 8u);  // one per step that changed the level
  // Each effects step lets the player hear the new level.
  std::vector<int32_t> heard(9, testing::kCursor);
  heard[0] = testing::kEnter;
  EXPECT_EQ(sound_.Effects(), heard);
}

}  // namespace
}  // namespace velmora::menus
