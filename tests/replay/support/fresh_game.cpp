// Each test here starts in a fresh game of the layers it sees.
#include "support/fresh_game.h"

#include "rules/records.h"

VELMORA_FRESH_GAME_EACH_TEST(velmora::rules::OwnedGame);
