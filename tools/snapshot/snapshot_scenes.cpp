/*
 * Draws one in-game picture off screen and writes it as a PNG, from either a made-up match or a
 * moment of a replay. SnapshotScene fills the running game's match record through SetUpScene and
 * draws it with DrawGameFrame, while SnapshotReplay rebuilds a match into a local record and hands
 * that to DrawShownFrame. Both finish in ReadPresented, which reads the picture back from the
 * device, so the drawing has to come first.
 */
#include "snapshot/snapshot_scenes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/sim_clock.h"
#include "render/game_scene.h"
#include "render/gl/gl_device.h"
#include "render/records.h"
#include "replay/replay_track.h"
#include "rules/game_state.h"
#include "snapshot/sample_boards.h"
#include "snapshot/snapshot_png.h"

namespace velmora::tools {

namespace {

// Sets up the match of one scene at the clock's current time. False for an unknown name.
bool SetUpScene(const std::string& scene, uint32_t now) {
  rules::MatchState& match = rules::Match();
  rules::Config().players[0].Marker = 1;
  rules::Config().players[1].Marker = 1;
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
    // The same board description serves both players, so player 1 keeps the deletion settings
    // chosen above and differs only in pending jama and height.
    board.pendingJama = 7;
    board.filledLevels = 10;
    tools::FillSampleBoard(match, 1, board, now);
    match.players[1].camera.eye = {-40.0f, 45.0f, 30.0f};
    if (scene == "over") {
      match.over = 1;
      // Unsigned subtraction, so now must be at least 1500; the scene clock's 1000000 gives
      // 998500.
      match.overTime = now - 1500;
      match.winner = 1;
    }
    return true;
  }
  return false;
}

bool ReadPresented(render::Renderer& renderer, const std::string& path) {
  std::vector<uint32_t> argb;
  int width = 0, height = 0;
  // A failed read-back stops here, before a file is written.
  return render::gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &argb, &width, &height) &&
         WritePng(path, argb, width, height);
}

}  // namespace

bool SnapshotReplay(render::Renderer& renderer, const std::string& file, double seconds,
                    const std::string& outDir) {
  std::string bytes;
  replay::Track track;
  replay::ReadError error;
  // The track is opened only once the whole file has been read. An empty error text is reported
  // below as a missing file.
  if (platform::ReadWholeFile(file, platform::FileKind::kReplay, bytes, &error.what) !=
          platform::ReadResult::kRead ||
      !track.Open(bytes, &error)) {
    std::fprintf(stderr, "velmora-snapshot: cannot read the replay %s: %s\n", file.c_str(),
                 error.what.empty() ? "there is no such file" : error.what.c_str());
    return false;
  }
  // Clamping before the conversion keeps the value in range for uint32_t: 90.5 s into a 60000 ms
  // track shows its end, 60000.
  const double ms = std::clamp(seconds * 1000.0, 0.0, static_cast<double>(track.Length()));
  const uint32_t t = static_cast<uint32_t>(ms);
  rules::MatchState shown;
  uint32_t hiscore = 0;
  int32_t markers[2] = {0, 0};
  track.MatchAt(t, shown, &hiscore, markers);
  render::ResetGameScene();
  // Both passes draw the same moment t, so the two halves of a versus picture agree.
  for (int frame = 0; frame < 2; ++frame) {
    render::DrawShownFrame(shown, hiscore, markers, track.header().startClock + t, nullptr);
  }
  return ReadPresented(renderer, outDir + "/replay.png");
}

bool SnapshotScene(render::Renderer& renderer, const std::string& scene,
                   const std::string& outDir) {
  // The pause text blinks on the first half of every second; the clock starts there.
  platform::SimClock clock(1000000);
  platform::SetGameClock(&clock);
  // Each scene is drawn in a game of its own, gone when the scene is written.
  render::OwnedGame game;
  const bool known = SetUpScene(scene, clock.Now());
  bool ok = false;
  if (known) {
    // Versus frames alternate between the players: two frames fill both halves.
    render::DrawGameFrame();
    render::DrawGameFrame();
    ok = ReadPresented(renderer, outDir + "/" + scene + ".png");
  }
  // The clock is a local of this function, so the game must let go of it before the return, for an
  // unknown scene too.
  platform::SetGameClock(nullptr);
  return ok;
}

}  // namespace velmora::tools
