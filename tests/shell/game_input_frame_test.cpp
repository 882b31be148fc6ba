// A key press travels from the shell's input handler to the screen within one idle pass: the
// pass that takes the event runs the match tick that applies it before it draws, so its frame
// already shows the effect.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/support/draw_fixture.h"
#include "render/game_scene.h"
#include "render/resources.h"
#include "rules/match_flow.h"
#include "shell/idle_pass.h"
#include "shell/input_handler.h"

namespace velmora::rules {
namespace {

class KeyToFrame : public testing::DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    render::gRenderer.ReleaseAll();
    auto device = std::make_unique<render::RecordingDevice>();
    device_ = device.get();
    ASSERT_EQ(render::gRenderer.CreateDevice(std::move(device), 1024, 768, true), 1);
    render::LoadGameResources(render::gRenderer);
  }
  // World x of every draw of the mesh loaded from path in the last frame.
  std::vector<float> WorldXOf(const char* path) const {
    std::vector<float> xs;
    for (const render::GpuCall& c : device_->CallsOf(render::GpuOp::DrawSubset)) {
      if (c.mesh == path) xs.push_back(c.matrix[3][0]);
    }
    return xs;
  }
};

TEST_F(KeyToFrame, AMoveKeyShowsInTheNextGameFrame) {
  Match().versus = 0;
  testing::ShowScreen(Playing);
  Match().matchStartTime = clock_.Now();
  clock_.Advance(2500);
  Match().now = clock_.Now();  // the match clock is at the present, as in a match under way
  // A red-blue pair in the middle of the floor; the queue holds other colours, so every red
  // and blue block drawn belongs to the falling pair (or to its landing marker).
  Piece& piece = Match().players[0].piece;
  piece.block[0] = {1, 12, 1};
  piece.block[1] = {2, 12, 1};
  piece.colour[0] = Red;
  piece.colour[1] = Blue;
  for (Piece& next : Match().players[0].queue) next.colour[0] = next.colour[1] = Green;

  device_->ClearCalls();
  render::DrawGameFrame();
  std::vector<float> before = WorldXOf("data\\red.x");
  ASSERT_FALSE(before.empty());

  shell::HandleInputEvent(platform::KeyDown{'A'});  // 1P's left: one cell toward -x
  // The next pass of the main loop, one tick later: it plays the tick, then draws.
  clock_.Advance(kTickMs);
  device_->ClearCalls();
  shell::IdlePass();
  std::vector<float> after = WorldXOf("data\\red.x");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_FLOAT_EQ(after[i], before[i] - 2.0f) << i;
}

TEST_F(KeyToFrame, AMouseClickReachesTheMenuBeforeTheNextMenuFrame) {
  testing::ShowScreen(Title);
  shell::HandleInputEvent(platform::KeyDown{platform::vk::Down});
  device_->ClearCalls();
  menus::Screens().Draw();
  EXPECT_EQ(device_->Texts().back(), "VS MODE");
  // The left button stands for key code 1: nothing on the title, but bound as 1P's swap.
  shell::HandleInputEvent(platform::MouseDown{platform::vk::LButton, {512, 384}});
  EXPECT_EQ(testing::MenuCursor(), 1);
  testing::ShowScreen(Playing);
  Match().matchStartTime = clock_.Now();
  clock_.Advance(2500);
  Match().now = clock_.Now();
  Piece& piece = Match().players[0].piece;
  piece.block[0] = {0, 12, 1};
  piece.block[1] = {1, 12, 1};
  shell::HandleInputEvent(platform::MouseDown{platform::vk::LButton, {512, 384}});
  Run(kTickMs);  // the swap is applied at the next tick
  EXPECT_EQ(piece.block[0].x, 1);
  EXPECT_EQ(piece.block[1].x, 0);
}

}  // namespace
}  // namespace velmora::rules
