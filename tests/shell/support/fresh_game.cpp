// Each test here starts in a fresh game, a title on its screen stack.
#include "support/fresh_game.h"

#include "shell/game.h"

namespace {
void PutUpTheTitle() { velmora::menus::Screens(); }
}  // namespace

VELMORA_FRESH_GAME_EACH_TEST(velmora::shell::Game, PutUpTheTitle);
