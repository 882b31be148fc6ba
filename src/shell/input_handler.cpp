#include "shell/input_handler.h"

#include "menus/screen.h"
#include "platform/keys.h"
#include "platform/quit.h"

namespace velmora::shell {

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
  menus::Screens().HandleInput(event);
}

}  // namespace velmora::shell
