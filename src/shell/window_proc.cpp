#include "shell/window_proc.h"

#include "menus/game_input.h"
#include "menus/menu_keys.h"
#include "menus/rank_in.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "rules/game_state.h"

namespace velmora::shell {

namespace {

ScreenHandlers gHandlers = GameScreenHandlers();

// The key code that stands for a mouse-button-down message, or 0 for any other message.
int32_t ButtonKey(uint32_t message) {
  switch (message) {
    case platform::msg::LButtonDown:
      return platform::vk::LButton;
    case platform::msg::RButtonDown:
      return platform::vk::RButton;
    case platform::msg::MButtonDown:
      return platform::vk::MButton;
    default:
      return 0;
  }
}

MessageHandler HandlerOfScreen(int32_t screen) {
  switch (screen) {
    case rules::Playing:
      return gHandlers.game;
    case rules::RankIn:
      return gHandlers.rankIn;
    default:
      return gHandlers.menu;
  }
}

}  // namespace

ScreenHandlers GameScreenHandlers() {
  return {menus::HandleGameInput, menus::RankInKeyDown, menus::MenuKeyDown};
}

void SetScreenHandlers(const ScreenHandlers& handlers) { gHandlers = handlers; }

int64_t MainWindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::msg::Destroy:
      platform::RequestQuit(0);
      return 0;
    case platform::msg::Close:
      // The window itself stays until shutdown has released what was drawn on it; destroying it
      // here means ending the program.
      return SendMessage(platform::msg::Destroy, 0, 0);
    case platform::msg::Paint:
      return 0;
    default:
      break;
  }
  if (int32_t key = ButtonKey(message)) {
    SendMessage(platform::msg::KeyDown, static_cast<platform::WParam>(key), 0);
    return 0;
  }
  // A key held since the match ended (or since the screen was left) repeats for the old screen
  // only: it neither leaves the game-over screen nor types on the rank-in screen.
  if (message == platform::msg::KeyDown && (lParam & platform::kJoystickFlag) == 0 &&
      platform::KeyStale(static_cast<int32_t>(wParam))) {
    return 0;
  }
  if (MessageHandler handler = HandlerOfScreen(rules::gAppScreen.load())) {
    handler(message, wParam, lParam);
  }
  return 0;
}

}  // namespace velmora::shell
