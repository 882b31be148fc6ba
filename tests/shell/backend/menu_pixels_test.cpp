// The options page on the real OpenGL device off screen, with the game's own pictures and fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/support/menu_fixture.h"
#include "platform/clock.h"
#include "render/gl/gl_device.h"
#include "render/notice.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "rules/game_state.h"

// Mesa's software rasteriser runs worker threads that ThreadSanitizer does not see into, and it
// keeps allocations of its own; only the driver is excused.
extern "C" const char* __tsan_default_suppressions() { return "race:swrast_dri.so\n"; }

namespace velmora::menus {
namespace {

// Mean of the red, green and blue channels over a box of the presented picture, 0..255.
double MeanBrightness(const std::vector<uint32_t>& argb, int width, int left, int top, int right,
                      int bottom) {
  double sum = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      uint32_t c = argb[size_t(y) * width + x];
      sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    }
  }
  return sum / (3.0 * (right - left) * (bottom - top));
}

constexpr int kWidth = 1024, kHeight = 768;

// The game's resources on an off-screen device; Draw draws the screen and reads back what was
// presented.
class MenuPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r.CreateDevice(render::gl::OffscreenGlDevice::Create(kWidth, kHeight), kWidth,
                             kHeight, true),
              1);
    render::LoadGameResources(r);
  }
  void TearDown() override { r.ReleaseAll(); }
  std::vector<uint32_t> Draw() {
    menus::Screens().Draw();
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    EXPECT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(r.Device(), &argb, &w, &h));
    return argb;
  }
  render::Renderer& r = render::gRenderer;
};

// The row under the cursor is lit: its band is clearly brighter than when the cursor is on the
// next row, and the next row's band darker again.
TEST_F(MenuPixels, TheOptionsRowUnderTheCursorIsLit) {
  testing::ShowScreen(rules::Options);
  auto draw = [&](int32_t cursor) {
    testing::MenuCursor() = cursor;
    return Draw();
  };
  // Item 5 ("RIGHT") spans 384..448, item 6 ("DOWN") 448..512; the band right of the values
  // holds no text.
  const std::vector<uint32_t> onFive = draw(5), onSix = draw(6);
  const double fiveLit = MeanBrightness(onFive, kWidth, 380, 390, 500, 442);
  const double fiveDark = MeanBrightness(onSix, kWidth, 380, 390, 500, 442);
  const double sixLit = MeanBrightness(onSix, kWidth, 380, 454, 500, 506);
  const double sixDark = MeanBrightness(onFive, kWidth, 380, 454, 500, 506);
  EXPECT_GT(fiveLit, fiveDark + 15);
  EXPECT_GT(sixLit, sixDark + 15);
}

// A pad's notice shows over the title screen in its band at the top, in its own warm colour.
TEST_F(MenuPixels, APadsNoticeShowsAtTheTopOfTheScreen) {
  testing::ShowScreen(rules::Title);
  // Texels of the notice's colour: strong red and green, little blue.
  auto warm = [&](const std::vector<uint32_t>& argb) {
    int n = 0;
    for (int y = 6; y < 46; ++y) {
      for (int x = 300; x < 724; ++x) {
        const uint32_t c = argb[size_t(y) * kWidth + x];
        n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 180 && (c & 0xFF) < 150;
      }
    }
    return n;
  };
  const int without = warm(Draw());
  render::PostNotice("JOYSTICK 1 CONNECTED", platform::Now());
  const std::vector<uint32_t> shown = Draw();
  EXPECT_GT(warm(shown), without + 500) << "without the notice " << without;
}

}  // namespace
}  // namespace velmora::menus
