// Each test here starts in a fresh game of the layers it sees.
#include "support/fresh_game.h"

#include "platform/records.h"

VELMORA_FRESH_GAME_EACH_TEST(velmora::platform::OwnedGame);
