#include "shell/idle_pass.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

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
#include "shell/input_handler.h"

namespace velmora::shell {

namespace {

// VELMORA_INPUT_LOG=FILE: a line for every frame that shows a pair a person has just moved, with
// the wall-clock time it was drawn (CLOCK_REALTIME nanoseconds), so that a test which sent the key
// can tell how long the key took to reach the picture.
class InputLog {
 public:
  InputLog() {
    if (const char* path = std::getenv("VELMORA_INPUT_LOG")) file_ = std::fopen(path, "a");
  }
  ~InputLog() {
    if (file_ != nullptr) std::fclose(file_);
  }
  InputLog(const InputLog&) = delete;
  InputLog& operator=(const InputLog&) = delete;

  bool On() const { return file_ != nullptr; }
  void FrameShowsMove() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    std::fprintf(file_, "moved-frame-ns=%lld\n",
                 static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = nullptr;
};

InputLog& TheInputLog() {
  static InputLog log;
  return log;
}

}  // namespace

void IdlePass() {
  gInputDevices.Poll(HandleInputEvent);
  // The online session, if any: what arrived, what is due, what the keys asked for.
  menus::NetUpdate();
  switch (rules::gAppScreen.load()) {
    case rules::Playing:
      // The match plays the ticks that time has brought since the last pass, then is drawn.
    {
      const uint32_t movesBefore = rules::gMatch.movesApplied;
      rules::RunDueSteps(platform::Now(), menus::NextTickCommands);
      if (menus::HowToPlayOverPause()) {
        menus::DrawHowToPlayScreen();
      } else {
        render::DrawGameFrame();
        if (rules::gMatch.movesApplied != movesBefore && TheInputLog().On())
          TheInputLog().FrameShowsMove();
      }
      break;
    }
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
