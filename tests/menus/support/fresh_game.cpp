// Each test here starts in a fresh game of the layers it sees, a title on its screen stack.
#include "support/fresh_game.h"

#include "menus/records.h"

namespace {
void PutUpTheTitle() { velmora::menus::Screens(); }
}  // namespace

VELMORA_FRESH_GAME_EACH_TEST(velmora::menus::OwnedGame, PutUpTheTitle);
