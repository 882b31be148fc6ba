// The in-game frame drawn by the main thread while a real computer-against-computer match runs
// on its player threads (the simulated clock keeps it repeatable; under ThreadSanitizer this
// also checks that the frame reads the match only through its locked copy).
#include <gtest/gtest.h>

#include <mutex>

#include "render/game_scene.h"
#include "render/support/scene_fixture.h"
#include "rules/match_flow.h"
#include "rules/match_lock.h"

namespace velmora::render {
namespace {

using namespace velmora::testing;

TEST_F(SceneTest, FramesFollowARunningDemoMatchOnBothHalves) {
  {
    std::lock_guard<std::mutex> lock(rules::MatchLock());
    rules::gMatch.versus = 1;
    rules::gMatch.opponent = 5;
    rules::SetAppScreen(rules::Playing);
    rules::StartMatch();
    rules::gMatch.demoStart = clock.Now();  // both boards played by the computer
  }
  int left = 0, right = 0, mostBlocks = 0;
  for (int frame = 0; frame < 1500; ++frame) {
    clock.Advance(16);
    DrawFrame();
    const GpuCall present = device->CallsOf(GpuOp::Present).at(0);
    (present.destination.left == 0 ? left : right) += 1;
    mostBlocks = std::max(mostBlocks, device->CountOf(GpuOp::DrawSubset));
  }
  rules::SetAppScreen(rules::Title);
  rules::StopMatchThreads();
  EXPECT_EQ(left, 750);
  EXPECT_EQ(right, 750);
  // 24 s of play: the boards have filled well beyond the falling pair, pivot and stage.
  EXPECT_GT(mostBlocks, 20);
}

}  // namespace
}  // namespace velmora::render
