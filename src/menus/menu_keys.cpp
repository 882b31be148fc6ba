#include "menus/menu_keys.h"

#include <mutex>

#include "menus/how_to_play.h"
#include "menus/net_play.h"
#include "menus/option_items.h"
#include "menus/replay_screens.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/program_state.h"
#include "platform/quit.h"
#include "rules/game_state.h"
#include "rules/joystick_owner.h"
#include "rules/match_flow.h"
#include "rules/services.h"

namespace velmora::menus {

int32_t gMenuCursor = 0;
int32_t gOptionPlayer = 0;
int32_t gCaptureItem = kNoCapture;

namespace {
const platform::ProgramStateReset kReset([] {
  gMenuCursor = 0;
  gOptionPlayer = 0;
  gCaptureItem = kNoCapture;
});
}  // namespace

void BackToTitle() {
  rules::SetAppScreen(rules::Title);
  gMenuCursor = 0;
  rules::gMatch.titleIdleStart = platform::Now();
  rules::gMatch.demoStart = 0;
}

namespace {

namespace vk = platform::vk;
using rules::gMatch;
using rules::gSettings;
using rules::PlayerControls;

constexpr int32_t kKey5 = 53;
constexpr int32_t kNumpad5 = 101;
constexpr int32_t kNoKey = -1;

void PlayCursor() { rules::Sound().Play(rules::gSounds.cursor, 0); }
void PlayEnter() { rules::Sound().Play(rules::gSounds.enter, 0); }
void PlayCancel() { rules::Sound().Play(rules::gSounds.cancel, 0); }

void GoTo(int32_t screen, int32_t cursor) {
  rules::SetAppScreen(screen);
  gMenuCursor = cursor;
}

int32_t JamaCursorOf1P() { return 5 - gMatch.players[0].jamaRate; }

// Steps gMenuCursor by delta within 0..last, with the cursor sound when it moves.
void StepCursor(int32_t delta, int32_t last) {
  int32_t next = gMenuCursor + delta;
  if (next < 0 || next > last) return;
  gMenuCursor = next;
  PlayCursor();
}

// The menu key that a button of the joystick's owner stands for, or kNoKey. A button bound to none
// of the moves that have a menu meaning does nothing here (its number is not a key code).
int32_t MenuKeyOfButton(int32_t button, int device) {
  const int owner = rules::JoystickOwner(device);
  if (owner < 0) return kNoKey;
  const PlayerControls& p = gSettings.players[owner];
  if (button == p.MoveForward) return vk::Up;
  if (button == p.MoveBack) return vk::Down;
  if (button == p.MoveLeft) return vk::Left;
  if (button == p.MoveRight) return vk::Right;
  if (button == p.MoveFall) return vk::Return;
  if (button == p.MoveSwap) return vk::Escape;
  return kNoKey;
}

void TitleKey(int32_t key) {
  switch (key) {
    case vk::Up:
      StepCursor(-1, kTitleItemCount - 1);
      break;
    case vk::Down:
      StepCursor(+1, kTitleItemCount - 1);
      break;
    case vk::Return:
      PlayEnter();
      if (gMenuCursor == kTitleSingle) {
        gMatch.versus = 0;
        GoTo(rules::LevelSelect, 0);
      } else if (gMenuCursor == kTitleVersus) {
        gMatch.versus = 1;
        GoTo(rules::VersusSelect, 0);
      } else if (gMenuCursor == kTitleNet) {
        GoTo(rules::NetMode, 0);
      } else if (gMenuCursor == kTitleRanking) {
        GoTo(rules::Ranking, 0);
      } else if (gMenuCursor == kTitleReplay) {
        GoTo(rules::ReplayList, 0);
        LoadReplayList();
      } else if (gMenuCursor == kHowToPlayTitleItem) {
        gHowToPlayHint = false;
        GoTo(rules::HowToPlay, 0);
      } else {
        gOptionPlayer = 0;
        GoTo(rules::Options, 0);
      }
      break;
    case vk::Escape:
      platform::RequestQuit(0);
      break;
    default:
      return;  // other keys leave the idle period running
  }
  gMatch.titleIdleStart = platform::Now();
}

void LevelSelectKey(int32_t key) {
  if (key == vk::Up || key == vk::Down) {
    StepCursor(key == vk::Up ? -1 : +1, rules::kGameLevelCount - 1);
  } else if (key == vk::Return) {
    PlayEnter();
    // Hosting an online match: the choices go to the session, which starts it on both sides.
    if (NetHostChose(gMenuCursor)) return;
    gMatch.gameLevel = gMenuCursor;
    rules::SetAppScreen(rules::Playing);
    rules::StartMatch();
  } else if (key == vk::Escape) {
    PlayCancel();
    if (gMatch.versus) {
      GoTo(rules::JamaRate, JamaCursorOf1P());
    } else {
      BackToTitle();
    }
  }
}

void VersusSelectKey(int32_t key) {
  if (key == vk::Up || key == vk::Down) {
    StepCursor(key == vk::Up ? -1 : +1, 4);
  } else if (key == vk::Return || key == kKey5 || key == kNumpad5) {
    PlayEnter();
    gMatch.opponent = key == vk::Return ? gMenuCursor : 5;
    GoTo(rules::JamaRate, JamaCursorOf1P());
  } else if (key == vk::Escape) {
    PlayCancel();
    BackToTitle();
  }
}

// The cursor is column * 6 + row; row r of a column shows the rate 5 - r, and the cursor's row is
// always 5 - that side's rate, so moving it up or down steps the rate.
void JamaRateKey(int32_t key) {
  int32_t column = gMenuCursor >= 6 ? 1 : 0;
  int32_t row = gMenuCursor - 6 * column;
  int32_t& rate = gMatch.players[column].jamaRate;
  if (key == vk::Up && row > 0) {
    ++rate;
    --gMenuCursor;
    PlayCursor();
  } else if (key == vk::Down && row < 5) {
    --rate;
    ++gMenuCursor;
    PlayCursor();
  } else if (key == vk::Left && column == 1) {
    gMenuCursor = JamaCursorOf1P();
    PlayCursor();
  } else if (key == vk::Right && column == 0) {
    gMenuCursor = 11 - gMatch.players[1].jamaRate;
    PlayCursor();
  } else if (key == vk::Return) {
    PlayEnter();
    GoTo(rules::LevelSelect, 0);
  } else if (key == vk::Escape) {
    PlayCancel();
    if (!NetHostBacksOut()) GoTo(rules::VersusSelect, 0);
  }
}

void RankingKey(int32_t key) {
  if (key == vk::Left || key == vk::Right) {
    StepCursor(key == vk::Left ? -1 : +1, rules::kGameLevelCount - 1);
  } else if (key == vk::Return || key == vk::Escape) {
    key == vk::Return ? PlayEnter() : PlayCancel();
    BackToTitle();
  }
}

}  // namespace

void MenuKeyDown(const platform::InputEvent& event) {
  if (std::holds_alternative<platform::MouseMotion>(event) &&
      rules::gAppScreen.load() == rules::ReplayWatch) {
    ReplayWatchMouse();
    return;
  }
  const auto* press = std::get_if<platform::KeyDown>(&event);
  if (press == nullptr) return;
  int32_t key = press->key;
  bool fromJoystick = press->FromJoystick();
  int32_t screen = rules::gAppScreen.load();
  bool capturing = screen == rules::Options && IsBindingItem(gCaptureItem);
  if (fromJoystick && !capturing) {
    key = MenuKeyOfButton(key, press->joystick);
    if (key == kNoKey) return;
    fromJoystick = false;
  }
  switch (screen) {
    case rules::Title:
      TitleKey(key);
      break;
    case rules::LevelSelect:
      LevelSelectKey(key);
      break;
    case rules::VersusSelect:
      VersusSelectKey(key);
      break;
    case rules::JamaRate:
      JamaRateKey(key);
      break;
    case rules::Ranking:
      RankingKey(key);
      break;
    case rules::Options:
      OptionsKey(key, fromJoystick);
      break;
    case rules::HowToPlay:
      HowToPlayKey(key);
      break;
    case rules::ReplayList:
      ReplayListKey(key);
      break;
    case rules::ReplayWatch:
      ReplayWatchKey(key);
      break;
    case rules::NetMode:
    case rules::NetHost:
    case rules::NetJoin:
    case rules::NetLobby:
      NetScreenKey(key);
      break;
    default:
      break;
  }
}

}  // namespace velmora::menus
