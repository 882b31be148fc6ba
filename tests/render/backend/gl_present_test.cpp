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

}  // namespace
}  // namespace velmora::render
