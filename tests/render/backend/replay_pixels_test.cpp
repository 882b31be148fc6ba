// A frame of a live match and the same frame drawn from its replay, on the real OpenGL device off
// screen with the game's own data: the same pixels, during drop animations, a deletion, the
// chain and level texts, pending jama and the match-over layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/sim_clock.h"
#include "render/game_scene.h"
#include "render/gl/gl_device.h"
#include "render/records.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "replay/recorder.h"
#include "replay/replay_track.h"
#include "rules/game_state.h"

namespace velmora::render {
namespace {

namespace fs = std::filesystem;

std::vector<uint32_t> TwoFrames(const std::function<void()>& draw) {
  ResetGameScene();
  draw();
  draw();  // a versus frame fills one half; the second fills the other
  std::vector<uint32_t> argb;
  int w = 0, h = 0;
  EXPECT_TRUE(gl::OffscreenGlDevice::ReadPresented(gRenderer.Device(), &argb, &w, &h));
  return argb;
}

// A board in the middle of things at clock now: a stack, blocks still dropping, a deletion
// marked, a chain and a level change just shown, jama waiting.
void FillBoard(rules::PlayerState& p, uint32_t now, int seed) {
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z)
      for (int h = 0; h < 4 + (x + z + seed) % 5; ++h) {
        p.board.cells[x][h][z] = 1 + (x * 7 + h * 3 + z + seed) % 8;
        p.arriveTime[x][h][z] = now - 90000;
      }
  p.arriveTime[1][3][1] = now + 240;  // still dropping
  p.arriveTime[0][3][2] = now - 60;   // landing
  p.deleteMark[2][1][0] = 1;
  p.deleteMark[2][2][0] = 1;
  p.piece.block[0] = {1, 15, 1};
  p.piece.block[1] = {2, 15, 1};
  p.piece.colour[0] = rules::Red;
  p.piece.colour[1] = rules::Yellow;
  for (int q = 0; q < rules::kNextQueueLength; ++q) {
    p.queue[q].colour[0] = 1 + (q + seed) % 6;
    p.queue[q].colour[1] = 1 + (q * 2 + seed) % 6;
  }
  p.level = 3 + seed;
  p.levelUpTime = now - 700;
  p.chainCount = 3;
  p.chainDeleted = 11;
  p.lastDeleteTime = now - 400;
  p.pendingJama = 23 + seed * 30;
  p.camera.eye =
      seed == 0 ? platform::Vec3{3.0f, 55.0f, -47.0f} : platform::Vec3{-40.0f, 45.0f, 30.0f};
}

TEST(ReplayPixels, AFrameFromTheReplayIsTheLiveFramePixelForPixel) {
  const fs::path folder =
      fs::temp_directory_path() / ("velmora-replay-pixels-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const struct {
    const char* what;
    bool versus;
    bool over;
  } cases[] = {{"single", false, false}, {"versus", true, false}, {"versus over", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedGame game;  // each case in a fresh game
    platform::SimClock clock(1000250);
    platform::SetGameClock(&clock);
    ASSERT_EQ(gRenderer.CreateDevice(gl::OffscreenGlDevice::Create(1024, 768), 1024, 768, true), 1);
    LoadGameResources(gRenderer);
    const uint32_t now = clock.Now();
    rules::MatchState& match = rules::Match();
    match.versus = c.versus ? 1 : 0;
    match.gameLevel = rules::Hard;
    match.matchStartTime = now - 61000;
    match.score = 123450;
    rules::Config().players[0].Marker = 1;
    FillBoard(match.players[0], now, 0);
    FillBoard(match.players[1], now, 1);
    if (c.over) {
      match.over = 1;
      match.overTime = now - 400;
      match.winner = 0;
    }
    // Recorded as the game records it: the match starts, is shown once, and is left.
    replay::RecorderOptions options;
    options.folder = folder.string();
    options.hiscore = [](int32_t) { return 987654u; };
    std::string file;
    {
      replay::Recorder recorder(options);
      recorder.MatchStarted(match);
      recorder.Shown(match);
      if (!c.over) recorder.MatchLeft();
      recorder.Flush();
      ASSERT_FALSE(recorder.Written().empty());
      ASSERT_EQ(
          platform::ReadWholeFile(recorder.Written().back(), platform::FileKind::kReplay, file),
          platform::ReadResult::kRead);
      fs::remove(recorder.Written().back());
    }
    replay::Track track;
    replay::ReadError error;
    ASSERT_TRUE(track.Open(file, &error)) << error.what;
    // Now and a little later, while the blocks go on dropping and the texts blink.
    std::vector<std::vector<uint32_t>> frames;
    for (uint32_t later : {0u, 130u, 260u}) {
      SCOPED_TRACE(later);
      clock.RunUntil(now + later);
      // The live HUD shows the ranking's top score (0 here); the recorder was told 987654.
      const std::vector<uint32_t> live = TwoFrames([] { DrawGameFrame(); });
      rules::MatchState shown;
      uint32_t hiscore = 0;
      int32_t markers[2] = {};
      const uint32_t t = now + later - match.matchStartTime;
      track.MatchAt(std::min(t, track.Length()), shown, &hiscore, markers);
      EXPECT_EQ(hiscore, c.versus ? 0u : 987654u) << "only single mode shows the high score";
      hiscore = 0;  // what the live frame shows with an empty ranking
      const std::vector<uint32_t> replayed =
          TwoFrames([&] { DrawShownFrame(shown, hiscore, markers, now + later, nullptr); });
      ASSERT_EQ(live.size(), replayed.size());
      size_t differing = 0;
      for (size_t i = 0; i < live.size(); ++i) differing += live[i] != replayed[i];
      EXPECT_EQ(differing, 0u);
      frames.push_back(live);
    }
    EXPECT_TRUE(frames[0] != frames[1] && frames[1] != frames[2]) << "nothing moved on screen";
    gRenderer.ReleaseAll();
    platform::SetGameClock(nullptr);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace velmora::render
