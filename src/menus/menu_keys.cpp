#include "menus/menu_keys.h"

#include <memory>

#include "menus/how_to_play.h"
#include "menus/menu_screens.h"
#include "menus/menu_text.h"
#include "menus/net_play.h"
#include "menus/screens.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "rules/game_state.h"
#include "rules/joystick_owner.h"
#include "rules/match_flow.h"
#include "rules/services.h"

namespace velmora::menus {

void BackToTitle(int32_t cursor) {
  Screens().Reset(MakeTitleScreen(cursor));
  rules::Match().titleIdleStart = platform::Now();
  rules::Match().demoStart = 0;
}

namespace {

namespace vk = platform::vk;
using rules::Config;
using rules::Match;
using rules::PlayerControls;

constexpr int32_t kKey5 = 53;
constexpr int32_t kNumpad5 = 101;
constexpr int32_t kNoKey = -1;

void PlayCursor() { rules::Sound().Play(rules::Sounds().cursor, 0); }
void PlayEnter() { rules::Sound().Play(rules::Sounds().enter, 0); }
void PlayCancel() { rules::Sound().Play(rules::Sounds().cancel, 0); }

int32_t JamaCursorOf1P() { return 5 - Match().players[0].jamaRate; }

// Steps the cursor by delta within 0..last, with the cursor sound when it moves.
void StepCursor(int32_t& cursor, int32_t delta, int32_t last) {
  int32_t next = cursor + delta;
  if (next < 0 || next > last) return;
  cursor = next;
  PlayCursor();
}

// The menu key that a button of the joystick's owner stands for, or kNoKey. A button bound to none
// of the moves that have a menu meaning does nothing here (its number is not a key code).
int32_t MenuKeyOfButton(int32_t button, int device) {
  const int owner = rules::JoystickOwner(device);
  if (owner < 0) return kNoKey;
  const PlayerControls& p = Config().players[owner];
  if (button == p.MoveForward) return vk::Up;
  if (button == p.MoveBack) return vk::Down;
  if (button == p.MoveLeft) return vk::Left;
  if (button == p.MoveRight) return vk::Right;
  if (button == p.MoveFall) return vk::Return;
  if (button == p.MoveSwap) return vk::Escape;
  return kNoKey;
}

class TitleScreen final : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;
  rules::AppScreenValue Id() const override { return rules::Title; }
  // The attract timer starts the demonstration once the title has been idle long enough; the
  // demo match stands on the title, which is back with its cursor when the demo ends.
  void AfterFrame(uint32_t now) override {
    rules::RunTitleTimer(now);
    if (rules::AppScreen().load() != rules::Playing) return;
    ScreenStack& stack = Screens();
    stack.Push(MakeMatchScreen());
    stack.Push(MakeDemoScreen(stack.Top()));
  }

 protected:
  void DrawPage() override { DrawTitlePage(cursor); }
  void Key(int32_t key, bool /*fromJoystick*/) override {
    switch (key) {
      case vk::Up:
        StepCursor(cursor, -1, kTitleItemCount - 1);
        break;
      case vk::Down:
        StepCursor(cursor, +1, kTitleItemCount - 1);
        break;
      case vk::Return:
        Choose();
        break;
      case vk::Escape:
        platform::RequestQuit(0);
        break;
      default:
        return;  // other keys leave the idle period running
    }
    Match().titleIdleStart = platform::Now();
  }

 private:
  // The chosen menu goes over the title (which may be gone from the stack when this returns).
  void Choose() {
    PlayEnter();
    ScreenStack& stack = Screens();
    if (cursor == kTitleSingle) {
      Match().versus = 0;
      stack.Push(MakeLevelSelectScreen(0));
    } else if (cursor == kTitleVersus) {
      Match().versus = 1;
      stack.Push(MakeVersusSelectScreen(0));
    } else if (cursor == kTitleNet) {
      stack.Push(MakeNetModeScreen(0));
    } else if (cursor == kTitleRanking) {
      stack.Push(MakeRankingScreen(0));
    } else if (cursor == kTitleReplay) {
      stack.Push(MakeReplayListScreen(0));
    } else if (cursor == kHowToPlayTitleItem) {
      HowToPlayHint() = false;
      stack.Push(MakeHowToPlayScreen());
    } else {
      OptionPlayer() = 0;
      stack.Push(MakeOptionsScreen(0));
    }
  }
};

class LevelSelectScreen final : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;
  rules::AppScreenValue Id() const override { return rules::LevelSelect; }

 protected:
  void DrawPage() override { DrawLevelSelectPage(cursor); }
  void Key(int32_t key, bool /*fromJoystick*/) override {
    if (key == vk::Up || key == vk::Down) {
      StepCursor(cursor, key == vk::Up ? -1 : +1, rules::kGameLevelCount - 1);
    } else if (key == vk::Return) {
      PlayEnter();
      // Hosting an online match: the choices go to the session, which starts it on both sides.
      if (NetHostChose(cursor)) return;
      Match().gameLevel = cursor;
      Screens().Replace(MakeMatchScreen());
      rules::StartMatch();
    } else if (key == vk::Escape) {
      PlayCancel();
      if (Match().versus) {
        Screens().Replace(MakeJamaRateScreen(JamaCursorOf1P()));
      } else {
        BackToTitle();
      }
    }
  }
};

class VersusSelectScreen final : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;
  rules::AppScreenValue Id() const override { return rules::VersusSelect; }

 protected:
  void DrawPage() override { DrawVersusSelectPage(cursor); }
  void Key(int32_t key, bool /*fromJoystick*/) override {
    if (key == vk::Up || key == vk::Down) {
      StepCursor(cursor, key == vk::Up ? -1 : +1, 4);
    } else if (key == vk::Return || key == kKey5 || key == kNumpad5) {
      PlayEnter();
      Match().opponent = key == vk::Return ? cursor : 5;
      Screens().Replace(MakeJamaRateScreen(JamaCursorOf1P()));
    } else if (key == vk::Escape) {
      PlayCancel();
      BackToTitle();
    }
  }
};

// The cursor is column * 6 + row; row r of a column shows the rate 5 - r, and the cursor's row is
// always 5 - that side's rate, so moving it up or down steps the rate.
class JamaRateScreen final : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;
  rules::AppScreenValue Id() const override { return rules::JamaRate; }

 protected:
  void DrawPage() override { DrawJamaRatePage(cursor); }
  void Key(int32_t key, bool /*fromJoystick*/) override {
    int32_t column = cursor >= 6 ? 1 : 0;
    int32_t row = cursor - 6 * column;
    int32_t& rate = Match().players[column].jamaRate;
    if (key == vk::Up && row > 0) {
      ++rate;
      --cursor;
      PlayCursor();
    } else if (key == vk::Down && row < 5) {
      --rate;
      ++cursor;
      PlayCursor();
    } else if (key == vk::Left && column == 1) {
      cursor = JamaCursorOf1P();
      PlayCursor();
    } else if (key == vk::Right && column == 0) {
      cursor = 11 - Match().players[1].jamaRate;
      PlayCursor();
    } else if (key == vk::Return) {
      PlayEnter();
      Screens().Replace(MakeLevelSelectScreen(0));
    } else if (key == vk::Escape) {
      PlayCancel();
      if (!NetHostBacksOut()) Screens().Replace(MakeVersusSelectScreen(0));
    }
  }
};

class RankingScreen final : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;
  rules::AppScreenValue Id() const override { return rules::Ranking; }

 protected:
  void DrawPage() override { DrawRankingPage(cursor); }
  void Key(int32_t key, bool /*fromJoystick*/) override {
    if (key == vk::Left || key == vk::Right) {
      StepCursor(cursor, key == vk::Left ? -1 : +1, rules::kGameLevelCount - 1);
    } else if (key == vk::Return || key == vk::Escape) {
      key == vk::Return ? PlayEnter() : PlayCancel();
      BackToTitle();
    }
  }
};

}  // namespace

void MenuScreen::HandleInput(const platform::InputEvent& event) {
  const auto* press = std::get_if<platform::KeyDown>(&event);
  if (press == nullptr) return;
  int32_t key = press->key;
  bool fromJoystick = press->FromJoystick();
  if (fromJoystick && !TakesButtons()) {
    key = MenuKeyOfButton(key, press->joystick);
    if (key == kNoKey) return;
    fromJoystick = false;
  }
  Key(key, fromJoystick);
}

void MenuScreen::Draw() {
  DrawMenuBackground(Id() == rules::Title);
  DrawPage();
  FinishMenuFrame();
}

std::unique_ptr<Screen> MakeTitleScreen(int32_t cursor) {
  return std::make_unique<TitleScreen>(cursor);
}
std::unique_ptr<Screen> MakeLevelSelectScreen(int32_t cursor) {
  return std::make_unique<LevelSelectScreen>(cursor);
}
std::unique_ptr<Screen> MakeVersusSelectScreen(int32_t cursor) {
  return std::make_unique<VersusSelectScreen>(cursor);
}
std::unique_ptr<Screen> MakeJamaRateScreen(int32_t cursor) {
  return std::make_unique<JamaRateScreen>(cursor);
}
std::unique_ptr<Screen> MakeRankingScreen(int32_t cursor) {
  return std::make_unique<RankingScreen>(cursor);
}

}  // namespace velmora::menus
