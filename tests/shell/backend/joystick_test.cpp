// The SDL joystick back end under InputDevices, driven by SDL's virtual joysticks (no display
// needed).

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl_joystick.h"
#include "platform/clock.h"
#include "render/notice.h"
#include "shell/input_devices.h"
#include "shell/support/joystick_events.h"

namespace velmora::shell {
namespace {

using velmora::testing::Down;
using velmora::testing::Up;

struct VirtualPad {
  SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  int axes = 6;
  int buttons = 16;
  int hats = 1;
};

class SdlJoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached to this machine";
  }
  void TearDown() override {
    devices_.Release();
    for (SDL_Joystick* j : handles_) SDL_JoystickClose(j);
    handles_.clear();
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // Attaches a virtual pad; the test drives it through handles_.back().
  void Plug(const VirtualPad& p) {
    int index = SDL_JoystickAttachVirtual(p.type, p.axes, p.buttons, p.hats);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    ASSERT_NE(j, nullptr) << SDL_GetError();
    handles_.push_back(j);
  }
  // Attaches virtual pads, then opens InputDevices on the SDL back end.
  void Attach(const std::vector<VirtualPad>& pads) {
    for (const VirtualPad& p : pads) Plug(p);
    ASSERT_EQ(devices_.Open(platform::MakeSdlJoystickBackend()), 1);
  }

  std::vector<platform::InputEvent> Poll() {
    std::vector<platform::InputEvent> keys;
    devices_.Poll([&](const platform::InputEvent& event) {
      if (const auto* read = std::get_if<platform::JoystickRead>(&event)) {
        lastRead_[read->device] = read->state;
      } else {
        keys.push_back(event);
      }
    });
    return keys;
  }

  void Hat(int pad, Uint8 value) { SDL_JoystickSetVirtualHat(handles_[pad], 0, value); }
  void Button(int pad, int b, bool down) { SDL_JoystickSetVirtualButton(handles_[pad], b, down); }
  void Axis(int pad, int a, Sint16 v) { SDL_JoystickSetVirtualAxis(handles_[pad], a, v); }

  InputDevices devices_;
  std::vector<SDL_Joystick*> handles_;
  platform::JoyState lastRead_[2];
};

TEST_F(SdlJoystickTest, HatDiagonalsPressBothOfTheirDirections) {
  Attach({VirtualPad{}});
  struct Case {
    Uint8 hat;
    uint32_t pov;
    std::vector<int> pressed;
  };
  const Case cases[] = {
      {SDL_HAT_RIGHTUP, 4500, {65, 66}},
      {SDL_HAT_LEFTUP, 31500, {65, 68}},
      {SDL_HAT_RIGHTDOWN, 13500, {66, 67}},
      {SDL_HAT_CENTERED, platform::kPovCentred, {}},
  };
  for (const Case& c : cases) {
    Hat(0, c.hat);
    Poll();
    EXPECT_EQ(lastRead_[0].rgdwPOV[0], c.pov);
    EXPECT_EQ(lastRead_[0].rgdwPOV[1], platform::kPovCentred) << "a hat the pad lacks is centred";
    for (int b = 65; b <= 68; ++b) {
      bool want = std::find(c.pressed.begin(), c.pressed.end(), b) != c.pressed.end();
      EXPECT_EQ(devices_.JoystickButton(0, b), want ? 0x80 : 0) << c.pov << " button " << b;
    }
  }
}

TEST_F(SdlJoystickTest, UpThenRightInTwoPassesReleasesUpThenPressesRight) {
  Attach({VirtualPad{}});
  Hat(0, SDL_HAT_UP);
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(65)}));
  Hat(0, SDL_HAT_RIGHT);
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Up(65), Down(66)}));
}

TEST_F(SdlJoystickTest, AButtonHeldOverSeveralPollsGivesOneKeyDownAndOneKeyUp) {
  Attach({VirtualPad{}});
  std::vector<platform::InputEvent> all;
  Button(0, 3, true);
  for (int i = 0; i < 4; ++i)
    for (const platform::InputEvent& m : Poll()) all.push_back(m);
  Button(0, 3, false);
  for (int i = 0; i < 4; ++i)
    for (const platform::InputEvent& m : Poll()) all.push_back(m);
  EXPECT_EQ(all, (std::vector<platform::InputEvent>{Down(3), Up(3)}));
}

TEST_F(SdlJoystickTest, TheSecondJoysticksEventsCarryItsIndex) {
  Attach({VirtualPad{}, VirtualPad{}});
  Button(1, 9, true);
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(9, 1)}));
  EXPECT_EQ(devices_.JoystickButton(1, 9), 0x80);
  EXPECT_EQ(devices_.JoystickButton(0, 9), 0);
}

TEST_F(SdlJoystickTest, OfThreeAttachedJoysticksOnlyTheFirstTwoOpen) {
  Attach({VirtualPad{}, VirtualPad{}, VirtualPad{}});
  EXPECT_EQ(devices_.DeviceCount(), 2);
  Button(0, 1, true);
  Button(1, 1, true);
  Button(2, 1, true);
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(1, 0), Down(1, 1)}));
}

// The four axes the camera reads, at both ends, on three kinds of pad: one SDL has a controller
// mapping for, and two it does not know (six axes in the Linux layout with the triggers, and four).
TEST_F(SdlJoystickTest, SticksReadMinusAndPlusAThousandAtTheirEnds) {
  struct Case {
    const char* name;
    VirtualPad pad;
    int x, y, z, rz;  // raw axes behind lX, lY, lZ, lRz
  };
  const Case cases[] = {
      {"mapped pad", {SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1}, 0, 1, 2, 3},
      {"six axes", {SDL_JOYSTICK_TYPE_UNKNOWN, 6, 16, 1}, 0, 1, 3, 4},
      {"four axes", {SDL_JOYSTICK_TYPE_UNKNOWN, 4, 12, 1}, 0, 1, 2, 3},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Attach({c.pad});
    for (Sint16 v : {Sint16(-32768), Sint16(32767), Sint16(0)}) {
      for (int a = 0; a < c.pad.axes; ++a) Axis(0, a, 0);
      Axis(0, c.x, v);
      Axis(0, c.y, v);
      Axis(0, c.z, v);
      Axis(0, c.rz, v);
      Poll();
      int32_t want = v < 0 ? -1000 : v > 0 ? 1000 : 0;
      const platform::JoyState& s = lastRead_[0];
      EXPECT_EQ(s.lX, want) << c.name;
      EXPECT_EQ(s.lY, want) << c.name;
      EXPECT_EQ(s.lZ, want) << c.name;
      EXPECT_EQ(s.lRz, want) << c.name;
      EXPECT_EQ(s.lRx, 0) << c.name << ": the other axes stay where they were";
    }
  }
}

// Pads come and go while the game runs: an unplugged one frees its slot and lets go of what it
// held, the other keeps its number, and a pad plugged in takes the first free slot.
TEST_F(SdlJoystickTest, AnUnpluggedJoystickFreesItsSlotAndTheOtherKeepsItsNumber) {
  Attach({VirtualPad{}, VirtualPad{}});
  Button(0, 5, true);
  Poll();
  SDL_JoystickClose(handles_[0]);
  handles_.erase(handles_.begin());
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
  Button(0, 2, true);  // the second pad, now first in SDL's list
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Up(5, 0), Down(2, 1)}));
  EXPECT_EQ(devices_.JoystickButton(0, 5), 0);
  EXPECT_EQ(devices_.JoystickButton(1, 2), 0x80);
  EXPECT_FALSE(devices_.DevicePresent(0));
  EXPECT_TRUE(devices_.DevicePresent(1));
  EXPECT_EQ(devices_.DeviceCount(), 1);
  EXPECT_EQ(render::NoticeAt(platform::Now()), "JOYSTICK 1 DISCONNECTED");
}

TEST_F(SdlJoystickTest, PadsPluggedInLaterTakeTheFirstFreeSlot) {
  Attach({});
  EXPECT_EQ(devices_.DeviceCount(), 0);
  EXPECT_EQ(Poll(), std::vector<platform::InputEvent>{});
  Plug(VirtualPad{});
  Button(0, 4, true);
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(4, 0)}));
  EXPECT_EQ(render::NoticeAt(platform::Now()), "JOYSTICK 1 CONNECTED");
  Plug(VirtualPad{});
  Button(1, 6, true);
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(6, 1)}));
  EXPECT_EQ(render::NoticeAt(platform::Now()), "JOYSTICK 2 CONNECTED");

  // The first leaves; a third pad plugged in then takes its slot, 2P's pad keeps slot 1.
  SDL_JoystickClose(handles_[0]);
  handles_.erase(handles_.begin());
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Up(4, 0)}));
  Plug(VirtualPad{});
  Button(1, 7, true);  // the new pad
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(7, 0)}));
  EXPECT_EQ(devices_.JoystickButton(1, 6), 0x80);
  EXPECT_EQ(devices_.DeviceCount(), 2);

  // With both slots taken a fourth pad waits for one to come free.
  Plug(VirtualPad{});
  Button(2, 8, true);
  EXPECT_EQ(Poll(), std::vector<platform::InputEvent>{});
}

}  // namespace
}  // namespace velmora::shell
