/*
 * Builds and destroys the screens layer's records, and hands out references into the installed
 * ones, so writing through a reference changes the shared state at once.
 */
#include "menus/records.h"

#include "menus/game_input.h"
#include "menus/how_to_play.h"
#include "menus/menu_keys.h"
#include "menus/net_play_records.h"
#include "menus/replay_records.h"
#include "menus/screens.h"

namespace velmora::menus {

static_assert(kNoCapture == -1);

Records::Records() : net(std::make_unique<NetPlay>()) {}
// Defined here, where NetPlay and Watching are complete types, as deleting them through unique_ptr
// requires.
Records::~Records() = default;

ScreenStack& Screens() {
  ScreenStack& screens = TheRecords().screens;
  if (screens.Depth() == 0) screens.Push(MakeTitleScreen(0));
  return screens;
}

int32_t& OptionPlayer() { return TheRecords().optionPlayer; }
int32_t& CaptureItem() { return TheRecords().captureItem; }
bool& HowToPlayHint() { return TheRecords().howToPlayHint; }
int32_t& LastCursorX() { return TheRecords().matchInput.lastCursorX; }
int32_t& LastCursorY() { return TheRecords().matchInput.lastCursorY; }

}  // namespace velmora::menus
