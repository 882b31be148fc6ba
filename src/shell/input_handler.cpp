#include "shell/input_handler.h"

#include "menus/game_input.h"
#include "menus/menu_keys.h"
#include "menus/rank_in.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "rules/game_state.h"

namespace velmora::shell {

namespace {

ScreenHandlers gHandlers = GameScreenHandlers();

ScreenHandler HandlerOfScreen(int32_t screen) {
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

void HandleInputEvent(const platform::InputEvent& event) {
  if (std::holds_alternative<platform::CloseRequested>(event)) {
    // The window itself stays until shutdown has released what was drawn on it; closing it means
    // ending the program.
    platform::RequestQuit(0);
    return;
  }
  if (const auto* button = std::get_if<platform::MouseDown>(&event)) {
    HandleInputEvent(platform::KeyDown{button->button});
    return;
  }
  // The window keeps its own size and the screens read the keyboard as keys: these reach no
  // screen.
  if (std::holds_alternative<platform::FocusGained>(event) ||
      std::holds_alternative<platform::WindowResized>(event) ||
      std::holds_alternative<platform::TextInput>(event)) {
    return;
  }
  // A key held since the match ended (or since the screen was left) repeats for the old screen
  // only: it neither leaves the game-over screen nor types on the rank-in screen.
  if (const auto* press = std::get_if<platform::KeyDown>(&event)) {
    if (!press->FromJoystick() && platform::KeyStale(press->key)) return;
  }
  if (ScreenHandler handler = HandlerOfScreen(rules::gAppScreen.load())) handler(event);
}

}  // namespace velmora::shell
