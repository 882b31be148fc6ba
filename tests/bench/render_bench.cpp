// Frame times of the in-game scene on the real OpenGL device off screen at 1024 x 768, with
// the game's own data/ (run velmora-bench in the build folder). Each iteration waits for the
// frame to finish, so the figures are whole frames, not just the time to queue them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string_view>

#include "platform/sim_clock.h"
#include "render/game_scene.h"
#include "render/gl/gl_device.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "shell/game.h"
#include "snapshot/sample_boards.h"

namespace velmora::render {
namespace {

// The game's Renderer with every resource, made once for all the benchmarks of the run.
// Processor time of the whole process, every thread: the driver's fill threads as well as ours.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Reports the processor time of all threads per frame beside the wall and main-thread times.
class AllThreads {
 public:
  explicit AllThreads(benchmark::State& state) : state_(state), start_(ProcessCpuMs()) {}
  ~AllThreads() {
    if (state_.iterations() > 0) {
      state_.counters["all_threads_ms"] = (ProcessCpuMs() - start_) / double(state_.iterations());
    }
  }

 private:
  benchmark::State& state_;
  double start_;
};

// VELMORA_BENCH_SMOOTHING=on draws the frame benchmarks with smoothed (multisampled) edges.
bool DeviceReady() {
  static const bool ready = [] {
    const char* smoothing = std::getenv("VELMORA_BENCH_SMOOTHING");
    using render::gl::EdgeSmoothing;
    using render::gl::OffscreenGlDevice;
    if (!gRenderer.CreateDevice(
            OffscreenGlDevice::Create(1024, 768, OffscreenGlDevice::Show::No,
                                      smoothing && std::string_view(smoothing) == "on"
                                          ? EdgeSmoothing::On
                                          : EdgeSmoothing::Off),
            1024, 768, true)) {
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
  AllThreads cpu(state);
  for (auto _ : state) {
    gRenderer.ClearScreen(0);
    gRenderer.BeginDraw();
    gRenderer.EndDraw();
    gRenderer.PresentFrame(nullptr, nullptr);
    render::gl::OffscreenGlDevice::Finish(gRenderer.Device());
  }
}

// The device ready and the game's clock set to clock, with the program's records fresh; false
// (the benchmark skipped) without an off-screen device.
bool ReadyForFrames(benchmark::State& state, platform::SimClock& clock) {
  if (!DeviceReady()) {
    state.SkipWithError("no off-screen OpenGL device");
    return false;
  }
  platform::SetGameClock(&clock);
  return true;
}

void GameFrame(benchmark::State& state, bool versus) {
  platform::SimClock clock(1000000);
  velmora::shell::Game game;  // a fresh game, as the program starts
  if (!ReadyForFrames(state, clock)) return;
  rules::Match().versus = versus;
  rules::Config().players[0].Marker = 1;
  rules::Config().players[1].Marker = 1;
  tools::SampleBoard board;
  board.deleting = versus;
  board.sinceDelete = versus ? 450 : 5000;  // bubbles swinging round the deleted cells
  board.pendingJama = 50;
  tools::FillSampleBoard(rules::Match(), 0, board, clock.Now());
  tools::FillSampleBoard(rules::Match(), 1, board, clock.Now());
  AllThreads cpu(state);
  for (auto _ : state) {
    DrawGameFrame();
    render::gl::OffscreenGlDevice::Finish(gRenderer.Device());
  }
  platform::SetGameClock(nullptr);
}

// Start-up of the drawing side: a fresh device, every resource of the game, and one frame
// through both programs, as the game does before its first frame shows.
void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    Renderer renderer;
    if (!renderer.CreateDevice(render::gl::OffscreenGlDevice::Create(1024, 768), 1024, 768, true)) {
      state.SkipWithError("no off-screen OpenGL device");
      return;
    }
    benchmark::DoNotOptimize(LoadGameResources(renderer));
    renderer.ClearScreen(0);
    renderer.BeginDraw();
    renderer.DrawVertexModel(kBackgroundQuad, platform::Mat4(1.0f));
    renderer.DrawString(kSmallFont, "0123", Rect{0, 0, 200, 40}, 0, 0xFFFFFFFFu);
    renderer.EndDraw();
    renderer.PresentFrame(nullptr, nullptr);
    render::gl::OffscreenGlDevice::Finish(renderer.Device());
  }
}

// The parts of start-up on a fresh device each: what the device alone costs (context, buffers,
// programs), then each kind of resource the game loads.
enum class StartUpPart { Device, Meshes, Textures, Fonts };

void LoadPart(GpuDevice& device, StartUpPart part) {
  constexpr const char* kMeshes[] = {"data/red.x",   "data/green.x", "data/blue.x", "data/yellow.x",
                                     "data/mizu.x",  "data/white.x", "data/all.x",  "data/jama.x",
                                     "data/stage.x", "data/cen.x"};
  constexpr const char* kImages[] = {"data/bg.jpg",     "data/bubble.dds",  "data/shadow.png",
                                     "data/mask.png",   "data/titlebg.png", "data/title.png",
                                     "data/blIcons.png"};
  if (part == StartUpPart::Meshes) {
    for (const char* path : kMeshes) {
      LoadedMesh mesh;
      benchmark::DoNotOptimize(device.LoadMesh(path, &mesh));
    }
  }
  if (part == StartUpPart::Textures) {
    for (const char* path : kImages) benchmark::DoNotOptimize(device.LoadTexture(path, 0));
  }
  if (part == StartUpPart::Fonts) {
    benchmark::DoNotOptimize(device.CreateFont(30, 0, 600, false, "Rockwell Extra Bold"));
    benchmark::DoNotOptimize(device.CreateFont(40, 0, 600, false, "Rockwell Extra Bold"));
  }
}

void StartUpPartBench(benchmark::State& state, StartUpPart part) {
  for (auto _ : state) {
    std::unique_ptr<GpuDevice> device = render::gl::OffscreenGlDevice::Create(1024, 768);
    if (!device || !device->Configure(1024, 768, true)) {
      state.SkipWithError("no off-screen OpenGL device");
      return;
    }
    LoadPart(*device, part);
    render::gl::OffscreenGlDevice::Finish(device.get());
  }
}

void BM_StartUpDevice(benchmark::State& state) { StartUpPartBench(state, StartUpPart::Device); }
void BM_StartUpMeshes(benchmark::State& state) { StartUpPartBench(state, StartUpPart::Meshes); }
void BM_StartUpTextures(benchmark::State& state) { StartUpPartBench(state, StartUpPart::Textures); }
void BM_StartUpFonts(benchmark::State& state) { StartUpPartBench(state, StartUpPart::Fonts); }

void BM_EmptyFrame(benchmark::State& state) { EmptyFrame(state); }

// A whole frame presented as the game presents it in a window: the back buffer into the
// presented image and that into the window's own buffer, then the swap. BM_EmptyFrame stops
// short of the window; the difference is what showing a frame costs. Its own device, made last
// of the run (it takes the GL context over from the renderer's).
void BM_PresentWindowed(benchmark::State& state) {
  std::unique_ptr<GpuDevice> device =
      gl::OffscreenGlDevice::Create(1024, 768, gl::OffscreenGlDevice::Show::OnHiddenWindow);
  if (!device || !device->Configure(1024, 768, true)) {
    state.SkipWithError("no off-screen OpenGL device");
    return;
  }
  AllThreads cpu(state);
  for (auto _ : state) {
    device->Clear(0xFF204060u);
    device->BeginScene();
    device->EndScene();
    device->Present(nullptr, nullptr);
    gl::OffscreenGlDevice::Finish(device.get());
  }
}
// What the main thread does for one frame of a versus match at 60 frames a second: the three or
// four ticks of the match that 16.7 ms bring (two computer players playing, as in the demo), then
// the frame (draw:0, the ticks alone). The benchmark's CPU time is the main thread's.
void BM_VersusFrameMainThread(benchmark::State& state) {
  const bool draw = state.range(0) != 0;
  platform::SimClock clock(1000000);
  velmora::shell::Game game;  // a fresh game, as the program starts
  if (!ReadyForFrames(state, clock)) return;
  rules::Match().random.Seed(7);
  rules::Match().versus = 1;
  rules::Match().opponent = 3;
  rules::SetAppScreen(rules::Playing);
  rules::StartMatch();
  rules::Match().demoStart = clock.Now();
  const auto none = [] { return rules::TickCommands{}; };
  // Half a minute into the match, with blocks on both boards.
  for (int i = 0; i < 30 * 60; ++i) {
    clock.Advance(i % 3 == 0 ? 16 : 17);
    rules::RunDueSteps(clock.Now(), none);
  }
  AllThreads cpu(state);
  int frame = 0;
  for (auto _ : state) {
    clock.Advance(frame++ % 3 == 0 ? 16 : 17);
    rules::RunDueSteps(clock.Now(), none);
    if (!draw) continue;
    DrawGameFrame();
    render::gl::OffscreenGlDevice::Finish(gRenderer.Device());
  }
  platform::SetGameClock(nullptr);
}

void BM_GameFrameSingle(benchmark::State& state) { GameFrame(state, false); }
void BM_GameFrameVersus(benchmark::State& state) { GameFrame(state, true); }

BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpDevice)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpMeshes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpTextures)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpFonts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameSingle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameVersus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersusFrameMainThread)->ArgName("draw")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWindowed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::render
