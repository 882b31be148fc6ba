// A virtual joystick as 2P, through the real poll, input handler, menus and in-game input:
// from the title into a versus match, then moving, turning, dropping and turning the camera.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "menus/game_input.h"
#include "menus/menu_keys.h"
#include "menus/screen.h"
#include "platform/backend/sdl_joystick.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/sim_clock.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/services.h"
#include "rules/support/run_ticks.h"
#include "shell/input_devices.h"
#include "shell/input_handler.h"

namespace velmora::shell {
namespace {

// The 2P defaults: forward 0, back 1, left 2, right 3, down 4, fall 5, counter-clockwise 7,
// clockwise 8, swap 9, camera on the first stick.
constexpr int kBack = 1;
constexpr int kRight = 3;
constexpr int kFall = 5;
constexpr int kClockwise = 8;
constexpr int kSwap = 9;

class JoystickGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached to this machine";
    platform::SetGameClock(&clock_);
    rules::Match().random.Seed(5);
    for (int i = 0; i < 2; ++i) {
      int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1);
      ASSERT_GE(index, 0) << SDL_GetError();
      pads_.push_back(SDL_JoystickOpen(index));
    }
    ASSERT_EQ(devices_.Open(platform::MakeSdlJoystickBackend()), 1);
    ASSERT_EQ(devices_.DeviceCount(), 2);
    rules::SetJoysticks(&devices_);
  }

  void TearDown() override {
    rules::SetAppScreen(rules::Title);
    rules::SetJoysticks(nullptr);
    devices_.Release();
    for (SDL_Joystick* j : pads_) SDL_JoystickClose(j);
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    platform::SetGameClock(nullptr);
  }

  // One idle pass of the main loop, as far as the joysticks go.
  void Poll() { devices_.Poll(HandleInputEvent); }
  // Moves the clock on by ms, playing the match's ticks on the way with what the pads asked for
  // (a button's move is applied at the next tick).
  void Run(uint32_t ms) {
    testing::RunTicksUntil(clock_, clock_.Now() + ms, menus::NextTickCommands);
  }
  void Press(int pad, int button, bool down) {
    SDL_JoystickSetVirtualButton(pads_[pad], button, down ? 1 : 0);
    Poll();
  }
  void Tap(int pad, int button) {
    Press(pad, button, true);
    Press(pad, button, false);
  }

  rules::Piece PieceOf(int p) { return rules::Match().players[p].piece; }
  platform::Vec3 EyeOf(int p) { return rules::Match().players[p].camera.eye; }
  int BlocksOn(int p) {
    int n = 0;
    for (auto& column : rules::Match().players[p].board.cells)
      for (auto& level : column)
        for (int32_t cell : level) n += cell != rules::Empty;
    return n;
  }

  // From the title, with 2P's pad alone: "VS MODE", "PLAYER 2", the jama rates as they are,
  // "NORMAL"; then past the start delay.
  void StartVersusByPad() {
    Tap(0, kBack);
    Tap(0, kFall);
    ASSERT_EQ(rules::AppScreen().load(), rules::VersusSelect);
    Tap(0, kFall);
    ASSERT_EQ(rules::AppScreen().load(), rules::JamaRate);
    Tap(0, kFall);
    ASSERT_EQ(rules::AppScreen().load(), rules::LevelSelect);
    Tap(0, kBack);
    Tap(0, kFall);
    ASSERT_EQ(rules::AppScreen().load(), rules::Playing);
    ASSERT_EQ(rules::Match().versus, 1);
    ASSERT_EQ(rules::Match().opponent, 0);
    ASSERT_EQ(rules::Match().gameLevel, rules::Normal);
    Run(2100);
  }

  platform::SimClock clock_;
  InputDevices devices_;
  std::vector<SDL_Joystick*> pads_;
};

TEST_F(JoystickGameTest, ThePadDrivesTheMenusAndItsSwapButtonIsEscape) {
  Tap(0, kBack);
  ASSERT_NE(menus::TopMenu(), nullptr);
  EXPECT_EQ(menus::TopMenu()->cursor, 1);
  Tap(0, kFall);
  EXPECT_EQ(rules::AppScreen().load(), rules::VersusSelect);
  Tap(0, kSwap);
  EXPECT_EQ(rules::AppScreen().load(), rules::Title);
  // The second pad is nobody's while 1P plays on the keyboard.
  Tap(1, kFall);
  EXPECT_EQ(rules::AppScreen().load(), rules::Title);
}

TEST_F(JoystickGameTest, InAVersusMatchThePadMovesTurnsAndDrops2PsPiece) {
  StartVersusByPad();
  rules::Piece start = PieceOf(1);
  rules::Piece first = PieceOf(0);
  ASSERT_EQ(start.block[0].x, 0);
  ASSERT_EQ(start.block[1].x, 1);

  Tap(0, kRight);  // with the starting camera, right is +x
  Run(rules::kTickMs);
  rules::Piece moved = PieceOf(1);
  EXPECT_EQ(moved.block[0].x, 1);
  EXPECT_EQ(moved.block[1].x, 2);
  EXPECT_EQ(PieceOf(0).block[0].x, first.block[0].x) << "1P's piece stays";

  Tap(0, kClockwise);
  Run(rules::kTickMs);
  rules::Piece turned = PieceOf(1);
  EXPECT_EQ(turned.block[0].x, 1);
  EXPECT_EQ(turned.block[0].z, moved.block[0].z);
  EXPECT_EQ(turned.block[1].x, 1) << "block 1 turned a quarter round block 0";
  EXPECT_EQ(std::abs(turned.block[1].z - turned.block[0].z), 1);

  ASSERT_EQ(BlocksOn(1), 0);
  Press(0, kFall, true);  // held: the tick's commands ask for the button itself
  Run(20);
  Press(0, kFall, false);
  EXPECT_EQ(BlocksOn(1), 2) << "the pair dropped and locked";
  EXPECT_EQ(BlocksOn(0), 0);
}

TEST_F(JoystickGameTest, TheFirstStickTurns2PsCameraAndTheSecondPadIsIgnored) {
  StartVersusByPad();
  platform::Vec3 eye0 = EyeOf(0);
  platform::Vec3 eye1 = EyeOf(1);
  SDL_JoystickSetVirtualAxis(pads_[0], 0, 32767);
  Poll();
  SDL_JoystickSetVirtualAxis(pads_[0], 0, 0);
  Poll();
  Run(rules::kTickMs);
  platform::Vec3 turned = EyeOf(1);
  EXPECT_GT(glm::length(turned - eye1), 0.5f) << "2P's camera turned";
  EXPECT_EQ(EyeOf(0), eye0) << "1P's camera stays";

  rules::Piece before = PieceOf(1);
  SDL_JoystickSetVirtualAxis(pads_[1], 0, 32767);
  Tap(1, kRight);
  Tap(1, kClockwise);
  SDL_JoystickSetVirtualAxis(pads_[1], 0, 0);
  Poll();
  Run(rules::kTickMs);
  rules::Piece after = PieceOf(1);
  EXPECT_EQ(after.block[0].x, before.block[0].x);
  EXPECT_EQ(after.block[1].x, before.block[1].x);
  EXPECT_EQ(after.block[1].z, before.block[1].z);
  EXPECT_EQ(EyeOf(1), turned);
  EXPECT_EQ(EyeOf(0), eye0);
}

TEST_F(JoystickGameTest, APadPluggedInDuringAMatchTakesTheFreedSlotAndPlays2P) {
  StartVersusByPad();
  // 2P's pad is pulled out mid-match; the other pad stays in its slot and is still nobody's.
  SDL_JoystickClose(pads_[0]);
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
  pads_.erase(pads_.begin());
  Poll();
  EXPECT_FALSE(devices_.DevicePresent(0));
  EXPECT_TRUE(devices_.DevicePresent(1));
  rules::Piece before = PieceOf(1);
  Tap(0, kRight);  // pads_[0] is now the pad in slot 1
  Run(rules::kTickMs);
  EXPECT_EQ(PieceOf(1).block[0].x, before.block[0].x);

  // A new pad plugged in takes slot 0, 2P's, and moves 2P's piece.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  pads_.insert(pads_.begin(), SDL_JoystickOpen(index));
  Poll();
  ASSERT_TRUE(devices_.DevicePresent(0));
  Tap(0, kRight);
  Run(rules::kTickMs);
  EXPECT_EQ(PieceOf(1).block[0].x, before.block[0].x + 1);
  EXPECT_EQ(rules::AppScreen().load(), rules::Playing);
}

}  // namespace
}  // namespace velmora::shell
