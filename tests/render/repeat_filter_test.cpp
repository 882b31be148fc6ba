// Frames left out when they would draw what the screen shows, on the recording device.
#include "render/repeat_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/recording_device.h"

namespace velmora::render {
namespace {

// One frame as the screens make one: a clear, a sprite, a text, a present of all of it or of a
// half (versus).
struct FrameSpec {
  int spriteX = 0;
  std::string text = "PAUSE";
  int half = -1;  // -1 all of it, 0 the left half, 1 the right
  uint8_t vertexByte = 0;
  bool drawBeforeClear = false;
  uint32_t stageValueAfter = 0;  // set after the draws when not 0
  enum { Nothing, Forget, Load } before = Nothing;
};

struct FilterCase {
  std::string name;
  std::vector<FrameSpec> frames;
  std::vector<bool> drawn;
};

class RepeatFilterTest : public ::testing::Test {
 protected:
  RepeatFilterTest() {
    auto device = std::make_unique<RecordingDevice>();
    recording_ = device.get();
    filter_ = std::make_unique<RepeatFilter>(std::move(device));
    filter_->Configure(1024, 768, true);
    texture_ = filter_->LoadTexture("data/titlebg.png", 0).texture;
    font_ = filter_->CreateFont(30, 0, 600, false, "Face");
    buffer_ = filter_->CreateBuffer(16);
  }

  // Whether the frame reached the device and was presented.
  bool Draw(const FrameSpec& f) {
    if (f.before == FrameSpec::Forget) filter_->Forget();
    if (f.before == FrameSpec::Load) filter_->LoadTexture("data/mask.png", 0);
    const int presentsBefore = recording_->CountOf(GpuOp::Present);
    const Rect whole{0, 0, 1024, 768};
    if (f.drawBeforeClear) filter_->DrawText(font_, "OVER", whole, 0, 0xFFFFFFFFu);
    const uint8_t vertices[16] = {f.vertexByte};
    filter_->WriteBuffer(buffer_, vertices, sizeof vertices);
    filter_->Clear(0);
    filter_->BeginScene();
    filter_->BeginSprites();
    filter_->DrawSprite(texture_, Rect{0, 0, 64, 64},
                        PixelRect{float(f.spriteX), 0.0f, f.spriteX + 64.0f, 64.0f}, 0xFFFFFFFFu);
    filter_->EndSprites();
    filter_->DrawText(font_, f.text, whole, 0, 0xFFFFFFFFu);
    if (f.stageValueAfter) filter_->SetStageState(0, kStageColorOp, f.stageValueAfter);
    filter_->EndScene();
    const Rect source{256, 0, 768, 768};
    const Rect half = f.half == 0 ? Rect{0, 0, 512, 768} : Rect{512, 0, 1024, 768};
    if (f.half < 0) {
      filter_->Present(nullptr, nullptr);
    } else {
      filter_->Present(&source, &half);
    }
    const bool presented = recording_->CountOf(GpuOp::Present) > presentsBefore;
    EXPECT_EQ(filter_->TakePresented(), presented);
    return presented;
  }

  RecordingDevice* recording_ = nullptr;
  std::unique_ptr<RepeatFilter> filter_;
  GpuHandle texture_ = 0, font_ = 0, buffer_ = 0;
};

TEST_F(RepeatFilterTest, LeavesOutOnlyFramesTheScreenAlreadyShows) {
  FrameSpec moved, relabelled, rewritten, left, right, forget, load, overDrawn, stateAfter;
  moved.spriteX = 3;
  relabelled.text = "PAUSE ";
  rewritten.vertexByte = 1;
  left.half = 0;
  right.half = 1;
  forget.before = FrameSpec::Forget;
  load.before = FrameSpec::Load;
  overDrawn.drawBeforeClear = true;
  stateAfter.stageValueAfter = 4;
  const FrameSpec same;
  const FilterCase cases[] = {
      {"the same frame again", {same, same, same}, {true, false, false}},
      {"a sprite that moved", {same, moved, moved, same}, {true, true, false, true}},
      {"a text that changed", {same, relabelled}, {true, true}},
      {"a buffer written with other bytes", {same, rewritten, rewritten}, {true, true, false}},
      {"versus halves, each the same as its last",
       {left, right, left, right},
       {true, true, false, false}},
      {"a whole frame over the halves", {left, right, same, left}, {true, true, true, true}},
      {"the window lost its picture", {same, forget}, {true, true}},
      {"a load in between", {same, load}, {true, true}},
      {"a frame that draws before its clear", {same, overDrawn, overDrawn}, {true, true, true}},
      {"state left behind begins the next frame",
       {stateAfter, stateAfter, stateAfter},
       {true, true, false}},
  };
  for (const FilterCase& c : cases) {
    filter_->Forget();
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(Draw(c.frames[i]), c.drawn[i]) << c.name << ", frame " << i;
    }
  }
}

// A frame that builds on the back buffer gets the frame left out before it drawn first, so the
// back buffer holds what it would have held.
TEST_F(RepeatFilterTest, AFrameDrawnOverTheLastGetsTheLeftOutFrameFirst) {
  FrameSpec overDrawn;
  overDrawn.drawBeforeClear = true;
  Draw(FrameSpec{});
  Draw(FrameSpec{});
  recording_->ClearCalls();
  Draw(overDrawn);
  EXPECT_EQ(recording_->CountOf(GpuOp::Present), 2);
  EXPECT_EQ(recording_->CountOf(GpuOp::Clear), 2);
  EXPECT_EQ(recording_->Texts(), (std::vector<std::string>{"PAUSE", "OVER", "PAUSE"}));
}

// What the device draws when a frame is played through is what the screen asked for, in order,
// with the state of the frames before it.
TEST_F(RepeatFilterTest, PlaysTheFrameThroughWithItsState) {
  const platform::Mat4 world = platform::MatrixTranslation(1.0f, 2.0f, 3.0f);
  filter_->SetTransform(TransformKind::World, world);
  Draw(FrameSpec{});
  recording_->ClearCalls();
  Draw(FrameSpec{});  // left out
  FrameSpec moved;
  moved.spriteX = 9;
  Draw(moved);
  const std::vector<GpuCall> sprites = recording_->CallsOf(GpuOp::DrawSprite);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].spriteDestination.left, 9.0f);
  EXPECT_EQ(sprites[0].texture, "data/titlebg.png");
  const std::vector<GpuCall> transforms = recording_->CallsOf(GpuOp::SetTransform);
  ASSERT_EQ(transforms.size(), 1u);
  EXPECT_EQ(transforms[0].matrix, world);
}

}  // namespace
}  // namespace velmora::render
