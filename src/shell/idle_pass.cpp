#include "shell/idle_pass.h"

#include <mutex>

#include "menus/how_to_play.h"
#include "menus/menu_screens.h"
#include "menus/net_play.h"
#include "menus/rank_in.h"
#include "menus/replay_screens.h"
#include "render/game_scene.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/match_lock.h"
#include "shell/input_devices.h"
#include "shell/input_handler.h"

namespace velmora::shell {

void IdlePass() {
  gInputDevices.Poll(HandleInputEvent);
  // The online session, if any: what arrived, what is due, what the keys asked for.
  menus::NetUpdate();
  switch (rules::gAppScreen.load()) {
    case rules::Playing:
      if (menus::HowToPlayOverPause()) {
        menus::DrawHowToPlayScreen();
      } else {
        render::DrawGameFrame();
      }
      break;
    case rules::ReplayWatch:
      menus::DrawReplayWatch();
      break;
    case rules::RankIn:
      menus::DrawRankInScreen();
      break;
    default:
      menus::DrawMenuScreen();
      break;
  }
  // Read again: the poll or the frame may have left the title. On the title this tick only runs
  // the attract timer, which starts the demonstration once the title has been idle long enough.
  if (rules::gAppScreen.load() == rules::Title) {
    std::lock_guard<std::mutex> lock(rules::MatchLock());
    rules::PlayerTick(0);
  }
}

}  // namespace velmora::shell
