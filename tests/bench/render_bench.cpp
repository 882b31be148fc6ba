// Frame times of the in-game scene on the real OpenGL device off screen at 1024 x 768, with
// the game's own data/ (run velmora-bench in the build folder). Each iteration waits for the
// frame to finish, so the figures are whole frames, not just the time to queue them.
#include <benchmark/benchmark.h>

#include "platform/backend/gl_device.h"
#include "platform/sim_clock.h"
#include "render/game_scene.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "render/sample_boards.h"
#include "rules/game_state.h"

namespace velmora::render {
namespace {

// The game's Renderer with every resource, made once for all the benchmarks of the run.
bool DeviceReady() {
  static const bool ready = [] {
    if (!gRenderer.CreateDevice(platform::OffscreenGlDevice::Create(1024, 768), 1024, 768, true)) {
      return false;
    }
    LoadGameResources(gRenderer);
    return true;
  }();
  return ready;
}

void EmptyFrame(benchmark::State& state) {
  if (!DeviceReady()) {
    state.SkipWithError("no off-screen OpenGL device");
    return;
  }
  for (auto _ : state) {
    gRenderer.ClearScreen(0);
    gRenderer.BeginDraw();
    gRenderer.EndDraw();
    gRenderer.PresentFrame(nullptr, nullptr);
    platform::OffscreenGlDevice::Finish(gRenderer.Device());
  }
}

void GameFrame(benchmark::State& state, bool versus) {
  if (!DeviceReady()) {
    state.SkipWithError("no off-screen OpenGL device");
    return;
  }
  platform::SimClock clock(1000000);
  platform::SetGameClock(&clock);
  rules::ResetProgramState();
  rules::gMatch.versus = versus;
  rules::gSettings.players[0].Marker = 1;
  rules::gSettings.players[1].Marker = 1;
  SampleBoard board;
  board.deleting = versus;
  board.sinceDelete = versus ? 450 : 5000;  // bubbles swinging round the deleted cells
  board.pendingJama = 50;
  FillSampleBoard(rules::gMatch, 0, board, clock.Now());
  FillSampleBoard(rules::gMatch, 1, board, clock.Now());
  ResetGameScene();
  for (auto _ : state) {
    DrawGameFrame();
    platform::OffscreenGlDevice::Finish(gRenderer.Device());
  }
  platform::SetGameClock(nullptr);
  rules::ResetProgramState();
}

void BM_EmptyFrame(benchmark::State& state) { EmptyFrame(state); }
void BM_GameFrameSingle(benchmark::State& state) { GameFrame(state, false); }
void BM_GameFrameVersus(benchmark::State& state) { GameFrame(state, true); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameSingle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameVersus)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::render
