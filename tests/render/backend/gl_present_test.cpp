// Presents of the real OpenGL device off screen: the back buffer keeps the frame it presented
// (whatever the device does to avoid copying it), and opaque drawing looks as blended drawing.
#include <gtest/gtest.h>

#include "render/gl/gl_device.h"
#include "render/renderer.h"
#include "render/support/fixture_files.h"

namespace velmora::render {
namespace {

using velmora::testing::FixtureFolder;
using velmora::testing::InFolder;

constexpr int kWidth = 64, kHeight = 48;

class Presents : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"white.png", "clear.png"}) {
      ASSERT_TRUE(velmora::testing::WritePng(folder_.Path() / "data" / name, 4, 4, 0xFFFFFFFF));
    }
    in_ = std::make_unique<InFolder>(folder_.Path());
    ASSERT_EQ(renderer_.CreateDevice(render::gl::OffscreenGlDevice::Create(kWidth, kHeight), kWidth,
                                     kHeight, true),
              1);
    int w, h;
    ASSERT_EQ(renderer_.LoadTexture("data\\white.png", &w, &h, 0), 0);
    ASSERT_EQ(renderer_.LoadTexture("data\\clear.png", &w, &h, 0xFFFFFFFFu), 1);  // all clear
  }
  void TearDown() override { renderer_.ReleaseAll(); }

  void Sprite(TextureId texture, const Rect& destination, Colour colour) {
    renderer_.BeginDraw();
    renderer_.BeginSprites();
    renderer_.DrawSprite(texture, destination, {0, 0, 4, 4}, colour);
    renderer_.EndSprites();
    renderer_.EndDraw();
  }
  std::vector<uint32_t> Presented() {
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    EXPECT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(renderer_.Device(), &argb, &w, &h));
    return argb;
  }
  uint32_t At(const std::vector<uint32_t>& argb, int x, int y) {
    return argb[size_t(y) * kWidth + x];
  }

  FixtureFolder folder_{"presents"};
  std::unique_ptr<InFolder> in_;
  Renderer renderer_;
};

// Halves of the screen in the game's 1024 x 768 units.
constexpr Rect kLeft{0, 0, 512, 768}, kRight{512, 0, 1024, 768};

TEST_F(Presents, DrawingWithoutAClearAfterAWholePresentAddsToThePresentedFrame) {
  renderer_.ClearScreen(0xFF000000u);
  Sprite(0, kLeft, 0xFFFFFFFFu);
  renderer_.PresentFrame(nullptr, nullptr);
  Sprite(0, kRight, 0xFF00FF00u);
  renderer_.PresentFrame(nullptr, nullptr);
  std::vector<uint32_t> argb = Presented();
  EXPECT_EQ(At(argb, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(At(argb, kWidth - 5, 5), 0xFF00FF00u);
  // Presenting again with nothing drawn shows the same frame; a clear then replaces all of it.
  renderer_.PresentFrame(nullptr, nullptr);
  EXPECT_EQ(Presented(), argb);
  renderer_.ClearScreen(0xFF0000FFu);
  renderer_.PresentFrame(nullptr, nullptr);
  argb = Presented();
  EXPECT_EQ(At(argb, 5, 5), 0xFF0000FFu);
  EXPECT_EQ(At(argb, kWidth - 5, 5), 0xFF0000FFu);
}

TEST_F(Presents, APartPresentedAfterAWholePresentComesFromTheFrameLastDrawn) {
  renderer_.ClearScreen(0xFF000000u);
  Sprite(0, kLeft, 0xFFFF0000u);
  renderer_.PresentFrame(nullptr, nullptr);
  // Nothing drawn since: the right half of the back buffer (black) goes to the left.
  renderer_.PresentFrame(&kLeft, &kRight);
  const std::vector<uint32_t> argb = Presented();
  EXPECT_EQ(At(argb, 5, 5), 0xFF000000u);
  EXPECT_EQ(At(argb, kWidth - 5, 5), 0xFF000000u);
}

struct SpriteCase {
  TextureId texture;
  Colour colour;
  uint32_t expected;  // over a red back buffer
};

TEST_F(Presents, SpritesReplaceBlendOrLeaveWhatIsBehindByTheirAlpha) {
  for (const SpriteCase c :
       {SpriteCase{0, 0xFF00FF00u, 0xFF00FF00u}, SpriteCase{0, 0x8000FF00u, 0xFF7F8000u},
        SpriteCase{1, 0xFF00FF00u, 0xFFFF0000u}}) {
    renderer_.ClearScreen(0xFFFF0000u);
    Sprite(c.texture, {0, 0, 1024, 768}, c.colour);
    renderer_.PresentFrame(nullptr, nullptr);
    const uint32_t got = At(Presented(), kWidth / 2, kHeight / 2);
    for (const int shift : {16, 8, 0}) {
      EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1)
          << std::hex << c.colour << " texture " << c.texture;
    }
  }
}

// A sprite over the whole screen first after a clear (the menus' background) is kept once it
// begins two frames running and copied in after that: every frame must look drawn afresh, with
// what is drawn over the backdrop in its own frame's place only.
TEST_F(Presents, AWholeScreenSpriteBackdropLooksDrawnAfreshEachFrame) {
  struct Frame {
    Colour clear;
    TextureId backdrop;
    Colour backdropColour;
    int markX;  // a small white sprite drawn over it, in layout units
  };
  const Frame frames[] = {
      {0xFF000000u, 0, 0xFF2040C0u, 64},  {0xFF000000u, 0, 0xFF2040C0u, 64},
      {0xFF000000u, 0, 0xFF2040C0u, 320}, {0xFF000000u, 0, 0xFF2040C0u, 640},
      {0xFF000000u, 0, 0xFF40C020u, 640}, {0xFF000000u, 0, 0xFF40C020u, 64},
      {0xFF000000u, 0, 0x8040C020u, 64},  {0xFF000000u, 0, 0x8040C020u, 64},
      {0xFFFF0000u, 0, 0x8040C020u, 64},  {0xFFFF0000u, 1, 0xFF40C020u, 320},
      {0xFFFF0000u, 1, 0xFF40C020u, 640}, {0xFF000000u, 0, 0xFF2040C0u, 64},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    const Frame& f = frames[i];
    renderer_.ClearScreen(f.clear);
    renderer_.BeginDraw();
    renderer_.BeginSprites();
    renderer_.DrawSprite(f.backdrop, {0, 0, 1024, 768}, {0, 0, 4, 4}, f.backdropColour);
    renderer_.DrawSprite(0, {f.markX, 0, f.markX + 64, 64}, {0, 0, 4, 4}, 0xFFFFFFFFu);
    renderer_.EndSprites();
    renderer_.EndDraw();
    renderer_.PresentFrame(nullptr, nullptr);
    const std::vector<uint32_t> argb = Presented();
    // The backdrop as it blends over the clear, away from every mark.
    const int a = int(f.backdropColour >> 24);
    auto blend = [&](int shift) {
      const int top = f.backdrop == 1 ? 0 : int((f.backdropColour >> shift) & 0xFF);
      const int behind = int((f.clear >> shift) & 0xFF);
      return f.backdrop == 1 ? behind : (top * a + behind * (255 - a)) / 255;
    };
    const uint32_t ground = At(argb, kWidth / 2, kHeight - 4);
    for (const int shift : {16, 8, 0}) {
      EXPECT_NEAR(int((ground >> shift) & 0xFF), blend(shift), 1) << "frame " << i;
    }
    for (const int markX : {64, 320, 640}) {
      const int x = (markX + 32) * kWidth / 1024;
      EXPECT_EQ(At(argb, x, 1) == 0xFFFFFFFFu, markX == f.markX)
          << "frame " << i << " mark " << markX;
    }
  }
}

}  // namespace
}  // namespace velmora::render
