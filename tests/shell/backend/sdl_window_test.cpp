/*
 * Checks how SDL input becomes the game's own key codes and events. The scancode tests call the
 * mapping directly; the window tests build SDL_Events by hand, pass them through Translate on one
 * shared window, and compare what its callback receives with an expected list. The window and the
 * held-key table outlive a test, so SetUp clears held keys before each one, while a test that
 * changes the window's mode or size has to change it back itself.
 */
#include "platform/backend/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "menus/menu_screens.h"
#include "platform/backend/sdl_icon.h"
#include "platform/keys.h"
#include "platform/support/input_events.h"

namespace velmora::platform {
namespace {

// One row of the table below. A scancode names the key's place on the keyboard, not the letter
// printed there, so the expected code does not depend on the layout.
struct KeyCase {
  SDL_Scancode scancode;
  int32_t key;
};

class ScancodeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScancodeKeys, GiveTheVirtualKeyOfTheirPosition) {
  EXPECT_EQ(VirtualKeyOfScancode(GetParam().scancode), GetParam().key);
}

// The rows sit where SDL's numbering and the game's part ways. SDL puts 0 after 9, on the top row
// and on the keypad alike, so a plain offset would get KP_0 wrong while KP_5 and KP_9 still
// passed. F12 and F13 are consecutive codes (0x7B, 0x7C) but far apart as scancodes. Right Shift
// and both Control keys fold into one code per kind, while the two Alt keys keep 164 and 165.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScancodeKeys,
    ::testing::Values(
        KeyCase{SDL_SCANCODE_A, 'A'}, KeyCase{SDL_SCANCODE_Z, 'Z'}, KeyCase{SDL_SCANCODE_1, '1'},
        KeyCase{SDL_SCANCODE_9, '9'}, KeyCase{SDL_SCANCODE_0, '0'},
        KeyCase{SDL_SCANCODE_SPACE, vk::Space}, KeyCase{SDL_SCANCODE_RETURN, vk::Return},
        KeyCase{SDL_SCANCODE_ESCAPE, vk::Escape}, KeyCase{SDL_SCANCODE_BACKSPACE, vk::Back},
        KeyCase{SDL_SCANCODE_RSHIFT, vk::Shift}, KeyCase{SDL_SCANCODE_LCTRL, vk::Control},
        KeyCase{SDL_SCANCODE_UP, vk::Up}, KeyCase{SDL_SCANCODE_LEFT, vk::Left},
        KeyCase{SDL_SCANCODE_F1, vk::F1}, KeyCase{SDL_SCANCODE_KP_0, vk::Numpad0},
        KeyCase{SDL_SCANCODE_KP_5, vk::Numpad0 + 5}, KeyCase{SDL_SCANCODE_KP_9, vk::Numpad0 + 9},
        KeyCase{SDL_SCANCODE_KP_MULTIPLY, 106}, KeyCase{SDL_SCANCODE_KP_PLUS, 107},
        KeyCase{SDL_SCANCODE_KP_MINUS, 109}, KeyCase{SDL_SCANCODE_KP_PERIOD, 110},
        KeyCase{SDL_SCANCODE_KP_DIVIDE, 111}, KeyCase{SDL_SCANCODE_SEMICOLON, 186},
        KeyCase{SDL_SCANCODE_EQUALS, 187}, KeyCase{SDL_SCANCODE_COMMA, 188},
        KeyCase{SDL_SCANCODE_MINUS, 189}, KeyCase{SDL_SCANCODE_PERIOD, 190},
        KeyCase{SDL_SCANCODE_SLASH, 191}, KeyCase{SDL_SCANCODE_GRAVE, 192},
        KeyCase{SDL_SCANCODE_LEFTBRACKET, 219}, KeyCase{SDL_SCANCODE_BACKSLASH, 220},
        KeyCase{SDL_SCANCODE_RIGHTBRACKET, 221}, KeyCase{SDL_SCANCODE_APOSTROPHE, 222},
        KeyCase{SDL_SCANCODE_INTERNATIONAL1, 226}, KeyCase{SDL_SCANCODE_NONUSBACKSLASH, 226},
        KeyCase{SDL_SCANCODE_F2, 0x71}, KeyCase{SDL_SCANCODE_F12, 0x7B},
        KeyCase{SDL_SCANCODE_F13, 0x7C}, KeyCase{SDL_SCANCODE_INSERT, 45},
        KeyCase{SDL_SCANCODE_DELETE, 46}, KeyCase{SDL_SCANCODE_HOME, 36},
        KeyCase{SDL_SCANCODE_END, 35}, KeyCase{SDL_SCANCODE_PAGEUP, 33},
        KeyCase{SDL_SCANCODE_PAGEDOWN, 34}, KeyCase{SDL_SCANCODE_LALT, 164},
        KeyCase{SDL_SCANCODE_RALT, 165}, KeyCase{SDL_SCANCODE_RCTRL, vk::Control},
        // No key of a keyboard.
        KeyCase{SDL_SCANCODE_UNKNOWN, 0}));

// Every key a keyboard reports binds and has a name on the options page; two keys share a code
// only where they are one key for the game (the two Shift, Control and Enter keys, the
// backslash and mute keys of the different layouts).
TEST(ScancodeKeys, EveryKeyOfAKeyboardHasACodeAndAName) {
  std::vector<int> scancodes;
  // The main block has no gaps in SDL's numbering, so one loop covers it; the ranges after it are
  // separate because their scancodes lie apart.
  for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_KP_PERIOD; ++s) scancodes.push_back(s);
  for (int s = SDL_SCANCODE_F13; s <= SDL_SCANCODE_F24; ++s) scancodes.push_back(s);
  for (int s = SDL_SCANCODE_INTERNATIONAL1; s <= SDL_SCANCODE_INTERNATIONAL5; ++s) {
    if (s != SDL_SCANCODE_INTERNATIONAL3) scancodes.push_back(s);
  }
  for (int s = SDL_SCANCODE_LCTRL; s <= SDL_SCANCODE_RGUI; ++s) scancodes.push_back(s);
  for (int s : {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_APPLICATION, SDL_SCANCODE_KP_EQUALS,
                SDL_SCANCODE_KP_COMMA, SDL_SCANCODE_VOLUMEUP, SDL_SCANCODE_VOLUMEDOWN,
                SDL_SCANCODE_AUDIONEXT, SDL_SCANCODE_AUDIOPREV, SDL_SCANCODE_AUDIOSTOP,
                SDL_SCANCODE_AUDIOPLAY, SDL_SCANCODE_AUDIOMUTE}) {
    scancodes.push_back(s);
  }
  // Only the later key of each pair is listed, because the first one swept claims the code.
  // NONUSBACKSLASH, for example, comes after INTERNATIONAL1, which already holds 226. Changing the
  // order of the sweep above may mean changing this set.
  const std::set<int> sharing = {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RCTRL,
                                 SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_NONUSBACKSLASH};
  std::map<int32_t, int> owner;
  for (int s : scancodes) {
    SCOPED_TRACE(SDL_GetScancodeName(static_cast<SDL_Scancode>(s)));
    int32_t key = VirtualKeyOfScancode(s);
    // These two stop the whole test, so KeyName is asked only about codes from 1 to kKeyCount - 1.
    ASSERT_GT(key, 0);
    ASSERT_LT(key, kKeyCount);
    EXPECT_STRNE(menus::KeyName(key), "UNKNOWN") << key;
    // emplace leaves an existing entry alone, so on a clash fresh is false and at points to the
    // key that took the code first. The failure is not fatal, so one run reports every clash.
    auto [at, fresh] = owner.emplace(key, s);
    if (!fresh && !sharing.count(s)) ADD_FAILURE() << "code " << key << " taken by " << at->second;
  }
}

// The real window on SDL's screenless driver, with events fed in by hand. One window serves
// every test and lives until the process ends: closing SDL's video unloads the GL driver it
// loaded for the window, whose own allocations would then show up as leaks that are not ours.
class Translation : public ::testing::Test {
 protected:
  static SdlWindow* Window() {
    // The static runs its initialiser once. If creation fails, the null is kept too, and each
    // later SetUp stops at its assertion instead of trying again.
    static SdlWindow* window = [] {
      // Must come before Create, because SDL chooses its video driver when video starts; the last
      // argument replaces a value already in the environment.
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      std::string error;
      // release() gives up ownership, so no destructor closes the window at exit.
      SdlWindow* made = SdlWindow::Create("Velmora", 1024, 768, false, &error).release();
      if (!made) ADD_FAILURE() << error;
      return made;
    }();
    return window;
  }
  void SetUp() override {
    ASSERT_NE(Window(), nullptr);
    ReleaseAllKeys();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // ReleaseAllKeys clears only the shared table. The focus loss also makes the window forget
    // which Shift keys it saw go down, which would otherwise carry over from the previous test.
    // The empty callback keeps this event out of seen_.
    Window()->Translate(focus, [](const InputEvent&) {});
  }
  void TearDown() override { ReleaseAllKeys(); }

  // Records every event and, for a key or mouse button, whether the held table had it held
  // when the event was handed on.
  void Feed(const SDL_Event& event) {
    // The held table is read inside the callback, not after it, to pin the order: the table has to
    // be up to date before a handler runs. Events other than keys and buttons add nothing to
    // heldAtEvent_, so its indices match those of seen_ only when a test feeds nothing else.
    Window()->Translate(event, [this](const InputEvent& e) {
      seen_.push_back(e);
      if (const auto* k = std::get_if<KeyDown>(&e)) heldAtEvent_.push_back(KeyHeld(k->key));
      if (const auto* k = std::get_if<KeyUp>(&e)) heldAtEvent_.push_back(KeyHeld(k->key));
      if (const auto* b = std::get_if<MouseDown>(&e)) heldAtEvent_.push_back(KeyHeld(b->button));
      if (const auto* b = std::get_if<MouseUp>(&e)) {
        heldAtEvent_.push_back(KeyHeld(b->button));
      }
    });
  }
  static SDL_Event Key(bool down, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event Button(bool down, uint8_t button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = 10;
    e.button.y = 20;
    return e;
  }

  std::vector<InputEvent> seen_;
  std::vector<bool> heldAtEvent_;
};

TEST_F(Translation, KeysGiveKeyEventsOfTheKeyboardAndRepeat) {
  Feed(Key(true, SDL_SCANCODE_A));
  // A repeat is handed on as another KeyDown, hence two downs and one up in the expected list.
  Feed(Key(true, SDL_SCANCODE_A, true));
  Feed(Key(false, SDL_SCANCODE_A));
  Feed(Key(true, SDL_SCANCODE_UNKNOWN));  // no code: nothing
  EXPECT_EQ(seen_, (std::vector<InputEvent>{KeyDown{'A'}, KeyDown{'A'}, KeyUp{'A'}}));
  EXPECT_EQ(heldAtEvent_, (std::vector<bool>{true, true, false}));
}

TEST_F(Translation, ShiftIsHeldWhileEitherShiftKeyIs) {
  Feed(Key(true, SDL_SCANCODE_LSHIFT));
  Feed(Key(true, SDL_SCANCODE_RSHIFT));
  Feed(Key(false, SDL_SCANCODE_LSHIFT));
  EXPECT_TRUE(KeyHeld(vk::Shift));
  Feed(Key(false, SDL_SCANCODE_RSHIFT));
  EXPECT_FALSE(KeyHeld(vk::Shift));
  // Each physical key still gives its own event, even the two that leave the held state of Shift
  // unchanged.
  EXPECT_EQ(seen_.size(), 4u);
}

TEST_F(Translation, MouseButtonsGiveButtonEventsAndHeldCodes) {
  const struct {
    uint8_t button;
    int32_t key;
  } cases[] = {{SDL_BUTTON_LEFT, vk::LButton},
               {SDL_BUTTON_RIGHT, vk::RButton},
               {SDL_BUTTON_MIDDLE, vk::MButton}};
  for (const auto& c : cases) {
    seen_.clear();
    heldAtEvent_.clear();
    Feed(Button(true, c.button));
    EXPECT_TRUE(KeyHeld(c.key));
    Feed(Button(false, c.button));
    EXPECT_FALSE(KeyHeld(c.key));
    // A window the size of the back buffer: the cursor is where SDL says, 1:1.
    EXPECT_EQ(seen_,
              (std::vector<InputEvent>{MouseDown{c.key, {10, 20}}, MouseUp{c.key, {10, 20}}}));
    EXPECT_EQ(heldAtEvent_, (std::vector<bool>{true, false}));
  }
  // The side buttons have no code in the game, so they give no event at all.
  seen_.clear();
  Feed(Button(true, SDL_BUTTON_X1));
  EXPECT_TRUE(seen_.empty());
}

TEST_F(Translation, FocusLossReleasesEveryKey) {
  Feed(Key(true, SDL_SCANCODE_W));
  Feed(Key(true, SDL_SCANCODE_LSHIFT));
  Feed(Button(true, SDL_BUTTON_RIGHT));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Feed(focus);
  // The braces around 'W' give the list a single element type, which the loop needs to deduce it.
  for (int32_t key : {int32_t{'W'}, vk::Shift, vk::RButton}) EXPECT_FALSE(KeyHeld(key)) << key;
  // The Shift pair starts afresh: one key up after the loss does not leave Shift held.
  Feed(Key(true, SDL_SCANCODE_RSHIFT));
  Feed(Key(false, SDL_SCANCODE_RSHIFT));
  EXPECT_FALSE(KeyHeld(vk::Shift));
}

TEST_F(Translation, AltEnterAndF11ToggleFullScreenAndReachNoHandler) {
  // Alt is set only in the event's modifiers and no Alt key is fed, so the shortcut has to be
  // recognised from the event itself.
  auto withAlt = [](SDL_Event e) {
    e.key.keysym.mod = KMOD_LALT;
    return e;
  };
  ASSERT_FALSE(Window()->Fullscreen());
  Feed(withAlt(Key(true, SDL_SCANCODE_RETURN)));
  EXPECT_TRUE(Window()->Fullscreen());
  Feed(withAlt(Key(true, SDL_SCANCODE_RETURN, true)));  // held: no second toggle
  Feed(withAlt(Key(false, SDL_SCANCODE_RETURN)));
  EXPECT_TRUE(Window()->Fullscreen());
  Feed(Key(true, SDL_SCANCODE_F11));
  Feed(Key(false, SDL_SCANCODE_F11));
  EXPECT_FALSE(Window()->Fullscreen());
  // Two presses without the repeat flag are two toggles, even with no key up between them: full
  // screen, then back to a window, as later tests expect.
  Feed(withAlt(Key(true, SDL_SCANCODE_KP_ENTER)));
  Feed(withAlt(Key(true, SDL_SCANCODE_KP_ENTER)));
  EXPECT_FALSE(Window()->Fullscreen());
  // The key ups of the shortcuts are swallowed as well, so no handler sees a release without its
  // press.
  EXPECT_TRUE(seen_.empty());
  EXPECT_FALSE(KeyHeld(vk::Return));
  // toggled stays set although the window is back in its first mode; it records that the player
  // chose, and fullscreen records what.
  EXPECT_TRUE(Window()->Choice().toggled);
  EXPECT_FALSE(Window()->Choice().fullscreen);
  Feed(Key(true, SDL_SCANCODE_RETURN));  // Enter alone is the game's
  EXPECT_EQ(seen_, (std::vector<InputEvent>{KeyDown{vk::Return}}));
}

TEST_F(Translation, ThePlayersWindowSizeIsKeptAndTheSizeAndFocusAreReported) {
  auto sized = [](int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
  };
  // A square size, unlike the 4:3 window made at the start, shows that the player's shape is kept
  // as it is.
  Feed(sized(800, 800));
  EXPECT_TRUE(Window()->Choice().resized);
  EXPECT_EQ(Window()->Choice().windowWidth, 800);
  EXPECT_EQ(Window()->Choice().windowHeight, 800);
  // Back to the size the window was created with, since the mouse tests share it and expect
  // positions 1:1.
  Feed(sized(1024, 768));
  EXPECT_EQ(Window()->Choice().windowWidth, 1024);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Feed(focus);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Feed(focus);
  EXPECT_EQ(seen_, (std::vector<InputEvent>{WindowResized{800, 800}, WindowResized{1024, 768},
                                            FocusGained{}, FocusLost{}}));
}

TEST_F(Translation, ClosingTheWindowOrQuittingGivesCloseRequested) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Feed(close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Feed(quit);
  EXPECT_EQ(seen_, (std::vector<InputEvent>{CloseRequested{}, CloseRequested{}}));
}

TEST_F(Translation, TypedTextAndMotionGiveTheirEvents) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the "a"
  // would become part of \xa9.
  std::strcpy(text.text.text,
              "\xc3\xa9"
              "a");  // "éa"
  Feed(text);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 200;
  Feed(motion);
  TextInput typed;
  std::strcpy(typed.utf8,
              "\xc3\xa9"
              "a");
  EXPECT_EQ(seen_, (std::vector<InputEvent>{typed, MouseMotion{{300, 200}}}));
}

TEST(GameIcon, IsTwoOpaqueBlocksOnATransparentGround) {
  std::vector<uint32_t> icon = DrawGameIcon();
  ASSERT_EQ(icon.size(), size_t(kIconSize * kIconSize));
  // Pixels are stored row by row with alpha in the top byte, then red, green and blue. The samples
  // at x = 32 run down one column: upper block at 17, gap at 32, lower block at 47.
  auto at = [&](int x, int y) { return icon[y * kIconSize + x]; };
  EXPECT_EQ(at(0, 0) >> 24, 0u);                // corner: transparent
  EXPECT_EQ(at(32, 17) >> 24, 255u);            // upper block: opaque
  EXPECT_GT((at(32, 17) >> 16) & 0xFF, 0x80u);  // and red
  EXPECT_GT(at(32, 47) & 0xFF, 0x80u);          // lower block blue
  EXPECT_EQ(at(32, 32) >> 24, 0u);              // a gap between them
}

}  // namespace
}  // namespace velmora::platform
