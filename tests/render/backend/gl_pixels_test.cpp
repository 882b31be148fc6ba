// The real OpenGL device off screen: what reaches the presented image.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/d3dx_math.h"
#include "platform/sim_clock.h"
#include "render/game_scene.h"
#include "render/gl/gl_device.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "render/support/fixture_files.h"
#include "rules/game_state.h"

// Mesa's software rasteriser runs its own worker threads in a library that ThreadSanitizer does
// not see into, so its locking inside the driver looks like races. Only the driver is excused.
extern "C" const char* __tsan_default_suppressions() { return "race:swrast_dri.so\n"; }

// The same driver, fontconfig's process-wide configuration and assimp's .x parser when it gives
// up on a broken file keep small allocations that the game cannot free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libfontconfig.so\nleak:libassimp.so\n";
}

namespace velmora::render {
namespace {

using velmora::testing::FixtureFolder;
using velmora::testing::FlatColour;
using velmora::testing::InFolder;

struct Picture {
  std::vector<uint32_t> argb;
  int width = 0;
  int height = 0;
  uint32_t At(int x, int y) const { return argb[size_t(y) * width + x]; }
};

Picture Presented(Renderer& renderer) {
  Picture picture;
  EXPECT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &picture.argb,
                                                           &picture.width, &picture.height));
  return picture;
}

bool Start(Renderer& renderer, int width, int height,
           gl::EdgeSmoothing smoothing = gl::EdgeSmoothing::Off) {
  return renderer.CreateDevice(gl::OffscreenGlDevice::Create(
                                   width, height, gl::OffscreenGlDevice::Show::No, smoothing),
                               width, height, true) == 1;
}

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

TEST(GlPixels, ASpriteOfOneSourceTexelFillsTheBackBufferAtEveryScale) {
  FixtureFolder folder("sprite");
  // Cyan modulated by yellow: green.
  ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "mask.png", 4, 4, 0xFF00FFFF));
  InFolder in(folder.Path());
  for (const int width : {1024, 512}) {
    Renderer renderer;
    ASSERT_TRUE(Start(renderer, width, width * 3 / 4));
    int w, h;
    ASSERT_EQ(renderer.LoadTexture("data\\mask.png", &w, &h, 0), 0);
    renderer.ClearScreen(0xFF000000);
    renderer.BeginDraw();
    renderer.BeginSprites();
    renderer.DrawSprite(0, {0, 0, 1024, 768}, {0, 0, 1, 1}, 0xFFFFFF00);
    renderer.EndSprites();
    renderer.EndDraw();
    renderer.PresentFrame(nullptr, nullptr);
    const Picture picture = Presented(renderer);
    ASSERT_EQ(picture.width, width);
    const auto notGreen = std::count_if(picture.argb.begin(), picture.argb.end(),
                                        [](uint32_t t) { return t != 0xFF00FF00u; });
    EXPECT_EQ(notGreen, 0) << width;
    renderer.ReleaseAll();
  }
}

// Text takes its colour where the glyphs cover and leaves what is behind it between them.
TEST(GlPixels, TextIsItsColourOverWhatIsBehind) {
  Renderer renderer;
  ASSERT_TRUE(Start(renderer, 512, 384));
  ASSERT_EQ(renderer.LoadFont(0, 40, 0, 600, false, "Rockwell Extra Bold"), 1);
  renderer.ClearScreen(0xFF0000FF);
  renderer.BeginDraw();
  renderer.DrawString(0, "TEXT", {0, 0, 1024, 768}, kTextLeft, 0xFF00FF00);
  renderer.EndDraw();
  renderer.PresentFrame(nullptr, nullptr);
  const Picture picture = Presented(renderer);
  int green = 0, behind = 0, red = 0;
  for (uint32_t p : picture.argb) {
    green += Channel(p, 8) > 200 && Channel(p, 0) < 50;
    behind += p == 0xFF0000FFu;
    red += Channel(p, 16) > 8;
  }
  EXPECT_GT(green, 100);
  EXPECT_GT(behind, int(picture.argb.size()) / 2);
  EXPECT_EQ(red, 0);
  renderer.ReleaseAll();
}

// The pixels of one drawing of the text, as a mask of where it is not black.
std::vector<bool> Coverage(const Picture& p) {
  std::vector<bool> covered(p.argb.size());
  for (size_t i = 0; i < p.argb.size(); ++i) covered[i] = (p.argb[i] & 0xFFFFFF) != 0;
  return covered;
}

TEST(GlPixels, AShadowSitsTwoLayoutUnitsLeftAndDownOfItsText) {
  for (const int width : {1024, 2048}) {
    Renderer renderer;
    ASSERT_TRUE(Start(renderer, width, width * 3 / 4));
    ASSERT_EQ(renderer.LoadFont(0, 40, 0, 600, false, "Rockwell Extra Bold"), 1);
    const Rect rect{300, 300, 1024, 768};
    auto draw = [&](bool shadowOnly) {
      renderer.ClearScreen(0xFF000000);
      renderer.BeginDraw();
      if (shadowOnly) {
        // The text itself fully transparent, so only its shadow shows.
        renderer.DrawShadowedString(0, "SHADOW", rect, kTextLeft, 0x00FFFFFF, 0xFFFFFFFF, 2);
      } else {
        renderer.DrawString(0, "SHADOW", rect, kTextLeft, 0xFFFFFFFF);
      }
      renderer.EndDraw();
      renderer.PresentFrame(nullptr, nullptr);
      return Presented(renderer);
    };
    const Picture text = draw(false);
    const Picture shadow = draw(true);
    const int shift = 2 * width / 1024;
    const std::vector<bool> t = Coverage(text), s = Coverage(shadow);
    int compared = 0, mismatched = 0;
    for (int y = 0; y + shift < text.height; ++y) {
      for (int x = shift; x < text.width; ++x) {
        const bool a = t[size_t(y) * text.width + x];
        const bool b = s[size_t(y + shift) * text.width + x - shift];
        compared += a;
        mismatched += a != b;
      }
    }
    EXPECT_GT(compared, 200) << width;
    EXPECT_EQ(mismatched, 0) << width;
    renderer.ReleaseAll();
  }
}

// A shadowed text has a dark rim on every side, so it reads on a background of its own colour:
// above and right of the letters, where the shadow (down and left) never falls, the pixels are
// darker than the sky behind.
TEST(GlPixels, ShadowedTextHasADarkRimOnEverySide) {
  for (const int width : {640, 1024}) {
    Renderer renderer;
    ASSERT_TRUE(Start(renderer, width, width * 3 / 4));
    ASSERT_EQ(renderer.LoadFont(0, 40, 0, 600, false, "Rockwell Extra Bold"), 1);
    constexpr uint32_t kSky = 0xFF202050;
    renderer.ClearScreen(kSky);
    renderer.BeginDraw();
    renderer.DrawShadowedString(0, "LOSE...", {300, 300, 1024, 768}, kTextLeft, 0xFF3050FF,
                                0xFF000000, 2);
    renderer.EndDraw();
    renderer.PresentFrame(nullptr, nullptr);
    const Picture p = Presented(renderer);
    auto isText = [](uint32_t c) { return Channel(c, 0) > 0xC0 && Channel(c, 16) < 0x80; };
    auto isDark = [](uint32_t c) { return Channel(c, 0) < 0x28 && Channel(c, 8) < 0x18; };
    int top = p.height, right = -1;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (!isText(p.At(x, y))) continue;
        top = std::min(top, y);
        right = std::max(right, x);
      }
    }
    ASSERT_LT(top, p.height) << width;
    int darkAbove = 0, darkRight = 0;
    for (int x = 0; x < p.width; ++x) darkAbove += isDark(p.At(x, top - 1));
    for (int y = 0; y < p.height; ++y) darkRight += isDark(p.At(right + 1, y));
    EXPECT_GT(darkAbove, 3) << width;
    EXPECT_GT(darkRight, 3) << width;
    renderer.ReleaseAll();
  }
}

// A board with one block of every kind on the floor, each kind a cube of its own flat colour;
// drawn with and without smoothed edges.
class BoardPixels : public ::testing::TestWithParam<gl::EdgeSmoothing> {
 protected:
  void SetUp() override {
    const FlatColour colours[8] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                   {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0.15f, 0.15f, 0.15f}};
    const char* names[8] = {"red", "green", "blue", "yellow", "mizu", "white", "all", "jama"};
    for (int k = 0; k < 8; ++k) {
      velmora::testing::WriteCubeX(folder.Path() / "data" / (std::string(names[k]) + ".x"),
                                   colours[k]);
    }
    // A white shading ramp and mask; the stage, pivot and background pictures stay missing.
    ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "shadow.png", 8, 1, ~0u));
    ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "mask.png", 2, 2, ~0u));
    in = std::make_unique<InFolder>(folder.Path());
    platform::SetGameClock(&clock);
    ASSERT_TRUE(Start(gRenderer, 1024, 768, GetParam()));
    ASSERT_EQ(gl::OffscreenGlDevice::Samples(gRenderer.Device()) > 1,
              GetParam() == gl::EdgeSmoothing::On);
    LoadGameResources(gRenderer);
    const uint32_t now = clock.Now();
    rules::Match().matchStartTime = now - 60000;
    for (rules::PlayerState& p : rules::Match().players) {
      p.lastDeleteTime = now - 60000;
      for (auto& column : p.arriveTime)
        for (auto& level : column)
          for (uint32_t& t : level) t = now - 60000;
    }
  }
  void TearDown() override {
    gRenderer.ReleaseAll();
    platform::SetGameClock(nullptr);
    in.reset();
  }
  // Where the centre of cell (x, 0, z) lands on the 1024 x 768 picture for player p's camera.
  static std::pair<int, int> Project(int p, int x, int z) {
    const rules::Camera& camera = rules::Match().players[p].camera;
    const platform::Mat4 view =
        platform::MatrixLookAtLH(camera.eye, camera.target, rules::Match().cameraUp);
    const platform::Vec3 ndc = platform::Vec3TransformCoord(
        platform::Vec3(2.0f * x, 0.0f, 2.0f * z),
        platform::MatrixMultiply(view, gRenderer.CurrentView().projection));
    return {int((ndc.x + 1.0f) * 512.0f), int((1.0f - ndc.y) * 384.0f)};
  }

  FixtureFolder folder{"board"};
  std::unique_ptr<InFolder> in;
  platform::SimClock clock{1000500};
};

// Which flat colour a pixel shows: each channel either full on, off, or (jama) dim.
bool Shows(uint32_t pixel, int kind) {
  const int r = Channel(pixel, 16), g = Channel(pixel, 8), b = Channel(pixel, 0);
  const bool expect[8][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                             {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 0}};
  if (kind == rules::Jama) return r > 20 && r < 120 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
  const int c[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    if (expect[kind - 1][i] ? c[i] < 200 : c[i] > 40) return false;
  }
  return true;
}

TEST_P(BoardPixels, EachBlockKindShowsItsColourWhereItsCellProjects) {
  for (int k = 1; k <= 8; ++k) {
    rules::Match().players[0].board.cells[(k - 1) % 3][0][(k - 1) / 3] = k;
  }
  rules::Match().versus = 0;
  DrawGameFrame();
  Picture picture;
  ASSERT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(gRenderer.Device(), &picture.argb,
                                                           &picture.width, &picture.height));
  for (int k = 1; k <= 8; ++k) {
    const auto [px, py] = Project(0, (k - 1) % 3, (k - 1) / 3);
    ASSERT_TRUE(px >= 0 && px < 1024 && py >= 0 && py < 768) << k;
    // The point falls on the first row below the seam of two blocks, which smoothing blends:
    // there the block's own colour may be a row or two above it.
    bool shown = Shows(picture.At(px, py), k);
    for (int up = 1; up <= 2 && GetParam() == gl::EdgeSmoothing::On; ++up) {
      shown = shown || Shows(picture.At(px, py - up), k);
    }
    EXPECT_TRUE(shown) << "kind " << k << " at " << px << "," << py << " shows " << std::hex
                       << picture.At(px, py);
  }
  // The empty ninth cell shows the background, not a block.
  const auto [ex, ey] = Project(0, 2, 2);
  EXPECT_FALSE(Shows(picture.At(ex, ey), rules::Red));
}

TEST_P(BoardPixels, InVersusEachHalfKeepsItsLastImageWhileTheOtherIsDrawn) {
  rules::Match().versus = 1;
  rules::Match().players[0].board.cells[1][0][1] = rules::Red;
  rules::Match().players[1].board.cells[1][0][1] = rules::Blue;
  std::vector<Picture> frames;
  for (int i = 0; i < 3; ++i) {
    DrawGameFrame();
    frames.push_back(Picture{});
    ASSERT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(
        gRenderer.Device(), &frames.back().argb, &frames.back().width, &frames.back().height));
  }
  auto filled = [](const Picture& p, int left) {
    int lit = 0;
    for (int y = 0; y < 768; ++y)
      for (int x = left; x < left + 512; ++x) lit += (p.At(x, y) & 0xFFFFFF) != 0;
    return lit > 512 * 768 * 9 / 10;
  };
  auto half = [](const Picture& p, int left) {
    std::vector<uint32_t> out;
    for (int y = 0; y < 768; ++y)
      for (int x = left; x < left + 512; ++x) out.push_back(p.At(x, y));
    return out;
  };
  // Frame 1 is player 1 (right half); the left half has not been presented yet.
  EXPECT_TRUE(filled(frames[0], 512));
  EXPECT_FALSE(filled(frames[0], 0));
  EXPECT_TRUE(filled(frames[1], 0));
  EXPECT_TRUE(filled(frames[1], 512));
  EXPECT_EQ(half(frames[1], 512), half(frames[0], 512));  // kept while player 0 was drawn
  EXPECT_EQ(half(frames[2], 0), half(frames[1], 0));      // kept while player 1 was drawn
  // Each half shows its own board: the middle of the window's halves.
  const auto [x0, y0] = Project(0, 1, 1);
  EXPECT_TRUE(Shows(frames[2].At(x0 - 256, y0), rules::Red));
  const auto [x1, y1] = Project(1, 1, 1);
  EXPECT_TRUE(Shows(frames[2].At(x1 - 256 + 512, y1), rules::Blue));
}

INSTANTIATE_TEST_SUITE_P(Smoothing, BoardPixels,
                         ::testing::Values(gl::EdgeSmoothing::Off, gl::EdgeSmoothing::On),
                         [](const ::testing::TestParamInfo<gl::EdgeSmoothing>& smoothing) {
                           return smoothing.param == gl::EdgeSmoothing::On ? "Smoothed" : "Sharp";
                         });

}  // namespace
}  // namespace velmora::render
