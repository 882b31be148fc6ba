// The in-game frame drawn between the ticks of a real computer-against-computer match, as the
// main loop draws it: the ticks that time has brought run, then a frame (the simulated clock
// keeps it repeatable).
#include <gtest/gtest.h>

#include <algorithm>

#include "render/game_scene.h"
#include "render/support/scene_fixture.h"
#include "rules/commands.h"
#include "rules/match_flow.h"
#include "rules/support/run_ticks.h"

namespace velmora::render {
namespace {

using namespace velmora::testing;

TEST_F(SceneTest, FramesFollowARunningDemoMatchOnBothHalves) {
  rules::Match().versus = 1;
  rules::Match().opponent = 5;
  rules::SetAppScreen(rules::Playing);
  rules::StartMatch();
  rules::Match().demoStart = clock.Now();  // both boards played by the computer
  // Nobody touches a key: the computer players give their boards' commands themselves.
  auto noInput = [] { return rules::TickCommands{}; };
  int left = 0, right = 0, mostBlocks = 0;
  for (int frame = 0; frame < 1500; ++frame) {
    RunTicksUntil(clock, clock.Now() + 16, noInput);
    DrawFrame();
    const GpuCall present = device->CallsOf(GpuOp::Present).at(0);
    (present.destination.left == 0 ? left : right) += 1;
    mostBlocks = std::max(mostBlocks, device->CountOf(GpuOp::DrawSubset));
  }
  rules::SetAppScreen(rules::Title);
  EXPECT_EQ(left, 750);
  EXPECT_EQ(right, 750);
  // 24 s of play: the boards have filled well beyond the falling pair, pivot and stage.
  EXPECT_GT(mostBlocks, 20);
}

}  // namespace
}  // namespace velmora::render
