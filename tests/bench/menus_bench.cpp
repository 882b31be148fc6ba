// The cost of one menu frame (the options page rebuilds all of its texts on every idle pass) on
// the recording device, and of one in-game key press from the in-game input to the moved pair.

#include <benchmark/benchmark.h>

#include <memory>

#include "menus/game_input.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/screen.h"
#include "menus/screens.h"
#include "platform/sim_clock.h"
#include "render/recording_device.h"
#include "render/renderer.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "shell/game.h"

namespace {

using namespace velmora;

render::RecordingDevice* InstallRecordingRenderer() {
  auto device = std::make_unique<render::RecordingDevice>();
  render::RecordingDevice* recording = device.get();
  render::gRenderer.CreateDevice(std::move(device), 1024, 768, true);
  int w = 0, h = 0;
  for (const char* path : {"data/shadow.png", "data/mask.png", "data/titlebg.png", "data/title.png",
                           "data/blIcons.png"}) {
    render::gRenderer.LoadTexture(path, &w, &h, 0);
  }
  render::gRenderer.LoadFont(0, 30, 0, 600, false, "Rockwell Extra Bold");
  render::gRenderer.LoadFont(1, 40, 0, 600, false, "Rockwell Extra Bold");
  return recording;
}

// The menu of the screen value over the title (the title alone for Title).
void ShowMenu(int32_t screen) {
  menus::ScreenStack& stack = menus::Screens();
  stack.Reset(menus::MakeTitleScreen(0));
  if (screen == rules::Options) stack.Push(menus::MakeOptionsScreen(0));
  if (screen == rules::Ranking) stack.Push(menus::MakeRankingScreen(0));
}

void BM_MenuFrame(benchmark::State& state) {
  velmora::shell::Game game;  // a fresh game, as the program starts
  render::RecordingDevice* device = InstallRecordingRenderer();
  ShowMenu(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    device->ClearCalls();
    menus::Screens().Draw();
  }
  state.counters["texts"] = static_cast<double>(device->CountOf(render::GpuOp::DrawText));
  render::gRenderer.ReleaseAll();
}
BENCHMARK(BM_MenuFrame)
    ->ArgName("screen")
    ->Arg(rules::Title)
    ->Arg(rules::Options)
    ->Arg(rules::Ranking);

// A left and a right move of 1P's pair, each through the start guard and the camera-relative
// command, then the tick that applies both (the cell tests and the move sounds' events).
void BM_MoveKeyPair(benchmark::State& state) {
  platform::SimClock clock;
  platform::SetGameClock(&clock);
  velmora::shell::Game game;  // a fresh game, as the program starts
  menus::Screens().Push(menus::MakeMatchScreen());
  rules::Match().versus = 0;
  rules::Match().matchStartTime = clock.Now();
  clock.Advance(2000);
  rules::Piece& piece = rules::Match().players[0].piece;
  piece.block[0] = {0, 10, 1};
  piece.block[1] = {1, 10, 1};
  for (auto _ : state) {
    menus::Screens().HandleInput(platform::KeyDown{'D'});
    menus::Screens().HandleInput(platform::KeyDown{'A'});
    rules::PlayEvents(rules::StepMatch(menus::NextTickCommands()));
    benchmark::DoNotOptimize(piece.block[0].x);
  }
  platform::SetGameClock(nullptr);
}
BENCHMARK(BM_MoveKeyPair);

}  // namespace
