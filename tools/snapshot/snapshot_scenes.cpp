#include "snapshot/snapshot_scenes.h"

#include <vector>

#include "platform/program_state.h"
#include "platform/sim_clock.h"
#include "render/game_scene.h"
#include "render/gl/gl_device.h"
#include "rules/game_state.h"
#include "snapshot/sample_boards.h"
#include "snapshot/snapshot_png.h"

namespace velmora::tools {

namespace {

// Sets up the match of one scene at the clock's current time. False for an unknown name.
bool SetUpScene(const std::string& scene, uint32_t now) {
  platform::ResetProgramState();
  rules::MatchState& match = rules::gMatch;
  rules::gSettings.players[0].Marker = 1;
  rules::gSettings.players[1].Marker = 1;
  tools::SampleBoard board;
  if (scene == "single" || scene == "pause") {
    match.versus = 0;
    board.pendingJama = 13;
    tools::FillSampleBoard(match, 0, board, now);
    match.paused = scene == "pause";
    return true;
  }
  if (scene == "versus" || scene == "over") {
    match.versus = 1;
    board.deleting = scene == "versus";
    board.sinceDelete = scene == "versus" ? 420 : 5000;
    board.pendingJama = 50;
    tools::FillSampleBoard(match, 0, board, now);
    board.pendingJama = 7;
    board.filledLevels = 10;
    tools::FillSampleBoard(match, 1, board, now);
    match.players[1].camera.eye = {-40.0f, 45.0f, 30.0f};
    if (scene == "over") {
      match.over = 1;
      match.overTime = now - 1500;
      match.winner = 1;
    }
    return true;
  }
  return false;
}

}  // namespace

bool SnapshotScene(render::Renderer& renderer, const std::string& scene,
                   const std::string& outDir) {
  // The pause text blinks on the first half of every second; the clock starts there.
  platform::SimClock clock(1000000);
  platform::SetGameClock(&clock);
  const bool known = SetUpScene(scene, clock.Now());
  bool ok = false;
  if (known) {
    // Versus frames alternate between the players: two frames fill both halves.
    render::DrawGameFrame();
    render::DrawGameFrame();
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    ok = render::gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &argb, &width, &height) &&
         WritePng(outDir + "/" + scene + ".png", argb, width, height);
  }
  platform::SetGameClock(nullptr);
  platform::ResetProgramState();
  return ok;
}

}  // namespace velmora::tools
