/*
 * Drives InputDevices through a scripted joystick back end, so polling, hat folding and button
 * queries can be checked without hardware. A test edits the pad states it shares with the back
 * end, then polls; the poll copies those states and hands back joystick reads and key events,
 * which the test compares with exact lists. Button queries answer from what the last successful
 * read left, not from the script. The later tests cover opening with no or few devices, and button
 * queries from a second thread during polling.
 */
#include "shell/input_devices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "shell/support/joystick_events.h"

namespace velmora::shell {
namespace {

using platform::JoyState;
using platform::kPovCentred;

// A back end whose devices hold whatever state the test gives them.
class ScriptedBackend final : public platform::JoystickBackend {
 public:
  // Kept outside the back end because InputDevices takes ownership of that object; the test still
  // needs to change the pads and see the counters afterwards. It must outlive the back end, which
  // holds only a reference.
  struct Shared {
    bool starts = true;
    int devices = 2;
    JoyState states[2];
    bool readable[2] = {true, true};
    int reads = 0;
    bool closed = false;
    std::vector<std::string> failures;
  };
  explicit ScriptedBackend(Shared& shared) : s_(shared) {
    // Zero is a real hat direction (up), so a resting hat has to be set to the centred value.
    // Buttons are left alone, which lets a test press one before it constructs the back end.
    for (JoyState& st : s_.states)
      for (uint32_t& pov : st.rgdwPOV) pov = kPovCentred;
  }
  bool Open(int maxDevices) override {
    if (s_.devices > maxDevices) s_.devices = maxDevices;
    return s_.starts;
  }
  int DeviceCount() const override { return s_.starts ? s_.devices : 0; }
  bool Read(int device, JoyState& state) override {
    // Counted before the readable check, so failed reads are included and a count of zero proves
    // that no read was tried.
    ++s_.reads;
    if (!s_.readable[device]) return false;
    state = s_.states[device];
    return true;
  }
  void Close() override { s_.closed = true; }
  std::vector<std::string> TakeFailures() override {
    std::vector<std::string> f;
    // The swap empties the shared list, so each failure is handed out once.
    f.swap(s_.failures);
    return f;
  }

 private:
  Shared& s_;
};

using velmora::testing::Down;
using velmora::testing::Up;

class InputDevicesTest : public ::testing::Test {
 protected:
  // The 1 means success, not the number of pads: two are attached here, and a single pad gives 1
  // as well.
  void SetUp() override { ASSERT_EQ(devices_.Open(std::make_unique<ScriptedBackend>(pads_)), 1); }

  JoyState& Pad(int device) { return pads_.states[device]; }

  // One poll; the key events it handed on (the joystick reads are counted apart).
  std::vector<platform::InputEvent> Poll() {
    std::vector<platform::InputEvent> keys;
    devices_.Poll([&](const platform::InputEvent& event) {
      if (const auto* read = std::get_if<platform::JoystickRead>(&event)) {
        // These two lists grow over all polls of a test, while the returned key events cover one
        // poll only.
        reads_.push_back(read->device);
        readButtons65_.push_back(read->state.rgbButtons[65]);
      } else {
        keys.push_back(event);
      }
    });
    return keys;
  }

  // Declared before devices_ so that it is destroyed after it: the back end owned by devices_
  // refers to this object.
  ScriptedBackend::Shared pads_;
  InputDevices devices_;
  std::vector<int> reads_;
  std::vector<uint8_t> readButtons65_;
};

TEST_F(InputDevicesTest, HatDirectionsFoldIntoFourButtonsPerHat) {
  struct Case {
    uint32_t pov;
    bool up, right, down, left;
  };
  // Angles are hundredths of a degree clockwise from up. Diagonals press two buttons (4500 is up
  // and right), while angles close to an axis press one: 1000 and 35999 both count as plain up.
  const Case cases[] = {
      {0, true, false, false, false},     {4500, true, true, false, false},
      {9000, false, true, false, false},  {13500, false, true, true, false},
      {18000, false, false, true, false}, {22500, false, false, true, true},
      {27000, false, false, false, true}, {31500, true, false, false, true},
      {1000, true, false, false, false},  {35999, true, false, false, false},
  };
  for (int hat : {0, 3}) {
    for (const Case& c : cases) {
      Pad(0).rgdwPOV[hat] = c.pov;
      Poll();
      const bool want[4] = {c.up, c.right, c.down, c.left};
      // The four buttons of a hat run up, right, down, left from HatButton(hat), the same order as
      // want.
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(devices_.JoystickButton(0, HatButton(hat) + k), want[k] ? 0x80 : 0)
            << "hat " << hat << " at " << c.pov << ", direction " << k;
      }
      Pad(0).rgdwPOV[hat] = kPovCentred;
      Poll();
      for (int k = 0; k < 4; ++k) EXPECT_EQ(devices_.JoystickButton(0, HatButton(hat) + k), 0);
    }
  }
}

TEST_F(InputDevicesTest, AHatMovedFromUpToRightReleasesUpBeforeItPressesRight) {
  Pad(0).rgdwPOV[0] = 0;
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(65)}));
  Pad(0).rgdwPOV[0] = 9000;
  // Events follow button numbers, so 65 is released before 66 is pressed. It is not a rule that
  // releases go first: the centred-hat test below expects Down(65) ahead of Up(66).
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Up(65), Down(66)}));
  Pad(0).rgdwPOV[0] = kPovCentred;
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Up(66)}));
}

TEST_F(InputDevicesTest, AHeldButtonGivesOneKeyDownAndOneKeyUpAndTheSecondPadSaysSo) {
  std::vector<platform::InputEvent> all;
  Pad(0).rgbButtons[3] = 0x80;
  Pad(1).rgbButtons[3] = 0x80;
  // Only the first of the five polls sees a change, so the other four add no events although the
  // button still reads as pressed.
  for (int i = 0; i < 5; ++i) {
    for (const platform::InputEvent& m : Poll()) all.push_back(m);
    EXPECT_EQ(devices_.JoystickButton(0, 3), 0x80);
  }
  Pad(0).rgbButtons[3] = 0;
  Pad(1).rgbButtons[3] = 0;
  for (int i = 0; i < 5; ++i)
    for (const platform::InputEvent& m : Poll()) all.push_back(m);
  EXPECT_EQ(all, (std::vector<platform::InputEvent>{Down(3, 0), Down(3, 1), Up(3, 0), Up(3, 1)}));
  EXPECT_EQ(devices_.JoystickButton(1, 3), 0);
}

TEST_F(InputDevicesTest, KeyEventsOfOnePassComeInButtonOrder) {
  // Pressed out of order on purpose, so the sorted result cannot come from the order of the
  // assignments.
  Pad(0).rgbButtons[127] = 0x80;
  Pad(0).rgbButtons[0] = 0x80;
  Pad(0).rgbButtons[64] = 0x80;
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(0), Down(64), Down(127)}));
}

TEST_F(InputDevicesTest, TheStateGoesOutBeforeTheHatsAreFoldedInOnEveryRead) {
  Pad(0).rgdwPOV[0] = 0;
  Poll();
  Poll();
  // Two polls of two pads, with pad 0 read first in each.
  EXPECT_EQ(reads_, (std::vector<int>{0, 1, 0, 1}));
  // The device reports button 65 up; the joystick read sees that, the key events the hat.
  EXPECT_EQ(readButtons65_, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(devices_.State(0).rgbButtons[65], 0x80);
}

TEST_F(InputDevicesTest, ACentredHatLeavesTheDevicesOwnButtonsThere) {
  Pad(0).rgbButtons[66] = 0x80;
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(66)}));
  Pad(0).rgdwPOV[0] = 0;  // up: replaces 65..68, so the device's 66 is lost meanwhile
  // Hat up writes all four buttons, 65 pressed and 66 to 68 released, which hides the 66 the
  // device still holds. Once centred, the hat writes nothing and 66 shows again as a new press.
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(65), Up(66)}));
  Pad(0).rgdwPOV[0] = kPovCentred;
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Up(65), Down(66)}));
}

TEST_F(InputDevicesTest, AnUnreadablePadKeepsItsButtonsAndTheOtherPadGoesOn) {
  Pad(0).rgbButtons[5] = 0x80;
  Poll();
  pads_.readable[0] = false;
  // This release happens while the pad cannot be read, so its Up event comes only with the first
  // successful read further down.
  Pad(0).rgbButtons[5] = 0;
  Pad(1).rgbButtons[2] = 0x80;
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Down(2, 1)}));
  EXPECT_EQ(devices_.JoystickButton(0, 5), 0x80) << "held as last read";
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{}));
  pads_.readable[0] = true;
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{Up(5, 0)}));
  EXPECT_EQ(devices_.JoystickButton(0, 5), 0);
}

TEST_F(InputDevicesTest, ButtonQueriesOutsideTheOpenDevicesReadZero) {
  Pad(0).rgbButtons[0] = 0x80;
  Pad(0).rgbButtons[127] = 0x80;
  Poll();
  struct Case {
    int device, button;
    uint8_t want;
  };
  // Device 2 and button 128 are the first values past the end, and -1 is the one before the start.
  // Device 1 is open, but its button is not pressed.
  for (Case c : {Case{0, 0, 0x80}, Case{0, 127, 0x80}, Case{0, 128, 0}, Case{0, -1, 0},
                 Case{-1, 0, 0}, Case{2, 0, 0}, Case{1, 0, 0}}) {
    EXPECT_EQ(devices_.JoystickButton(c.device, c.button), c.want) << c.device << "/" << c.button;
  }
  devices_.Release();
  EXPECT_TRUE(pads_.closed);
  EXPECT_EQ(devices_.JoystickButton(0, 0), 0);
  // Buttons 0 and 127 were still held at the release, yet no Up events follow for them.
  EXPECT_EQ(Poll(), (std::vector<platform::InputEvent>{}));
}

TEST(InputDevicesOpen, WithoutAJoystickSystemNothingIsPolledAndEveryButtonReadsZero) {
  ScriptedBackend::Shared pads;
  pads.starts = false;
  pads.failures = {"joysticks unavailable: test"};
  InputDevices devices;
  EXPECT_EQ(devices.Open(std::make_unique<ScriptedBackend>(pads)), 0);
  // A null back end is accepted and gives the same answer as one that does not start.
  EXPECT_EQ(devices.Open(nullptr), 0);
  int calls = 0;
  devices.Poll([&](const platform::InputEvent&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(pads.reads, 0);
  EXPECT_EQ(devices.JoystickButton(0, 0), 0);
}

TEST(InputDevicesOpen, OnlyOnePadOpensTheOneDevice) {
  ScriptedBackend::Shared pads;
  pads.devices = 1;
  // Pressed on a pad that is not opened, so the zero read at the end shows that the query stops at
  // the device count.
  pads.states[1].rgbButtons[0] = 0x80;
  InputDevices devices;
  EXPECT_EQ(devices.Open(std::make_unique<ScriptedBackend>(pads)), 1);
  EXPECT_EQ(devices.DeviceCount(), 1);
  std::vector<int> reads;
  devices.Poll([&](const platform::InputEvent& event) {
    if (const auto* read = std::get_if<platform::JoystickRead>(&event)) {
      reads.push_back(read->device);
    }
  });
  EXPECT_EQ(reads, (std::vector<int>{0}));
  EXPECT_EQ(devices.JoystickButton(1, 0), 0);
}

// Which controllers are opened, by which of them can be: at most two, in the order offered.
TEST(OpenFirstDevices, PassesOverControllersThatCannotBeOpened) {
  struct Case {
    std::vector<bool> opens;  // per attached controller
    std::vector<int> kept;
  };
  const Case cases[] = {
      {{}, {}},
      {{true}, {0}},
      {{true, true, true}, {0, 1}},
      {{false, true}, {1}},
      {{false, true, true}, {1, 2}},
      {{true, false, true, true}, {0, 2}},
      {{false, false, false}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> tried, kept;
    int n = platform::OpenFirstDevices(static_cast<int>(c.opens.size()), kMaxJoysticks, [&](int i) {
      tried.push_back(i);
      if (c.opens[i]) kept.push_back(i);
      return static_cast<bool>(c.opens[i]);
    });
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(n, static_cast<int>(c.kept.size()));
    // With three working controllers, tried must end at 1: index 2 is never offered once two are
    // open.
    if (kept.size() == 2) {
      EXPECT_EQ(tried.back(), kept.back()) << "stops at two";
    }
  }
}

// The player threads ask for buttons while the main thread polls (run under ThreadSanitizer).
TEST_F(InputDevicesTest, PlayerThreadsReadButtonsWhileThePollRewritesThem) {
  std::atomic<bool> done{false};
  // Has no expected value, since how often the thread catches the button down depends on
  // scheduling.
  std::atomic<int> pressedSeen{0};
  std::thread player([&] {
    while (!done.load()) {
      if (devices_.JoystickButton(1, 5) & 0x80) pressedSeen.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Only the main thread touches the scripted pads; the two threads meet inside devices_. Odd
    // passes press the button, so the last one, 1999, leaves it down for the final check.
    Pad(1).rgbButtons[5] = (i % 2) ? 0x80 : 0;
    Poll();
  }
  // Must come before the join, as the player loop ends only when it sees this flag.
  done.store(true);
  player.join();
  EXPECT_EQ(devices_.JoystickButton(1, 5), 0x80);
}

}  // namespace
}  // namespace velmora::shell
