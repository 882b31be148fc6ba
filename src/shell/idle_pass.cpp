#include "shell/idle_pass.h"

#include "menus/game_input.h"
#include "menus/how_to_play.h"
#include "platform/clock.h"
#include "menus/menu_screens.h"
#include "menus/net_play.h"
#include "menus/rank_in.h"
#include "menus/replay_screens.h"
#include "render/game_scene.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "shell/input_devices.h"
#include "shell/window_proc.h"

namespace velmora::shell {

void IdlePass() {
  gInputDevices.Poll(MainWindowProc);
  // The online session, if any: what arrived, what is due, what the keys asked for.
  menus::NetUpdate();
  switch (rules::gAppScreen.load()) {
    case rules::Playing:
      // The match plays the ticks that time has brought since the last pass, then is drawn.
      rules::RunDueSteps(platform::Now(), menus::NextTickCommands);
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
  // Read again: the poll or the frame may have left the title. The attract timer starts the
  // demonstration once the title has been idle long enough.
  rules::RunTitleTimer(platform::Now());
}

}  // namespace velmora::shell
