// Fitting the game's picture into windows of other shapes.
#include "render/present_fit.h"

#include <gtest/gtest.h>

namespace velmora::render {
namespace {

TEST(PresentFit, KeepsTheShapeAndCentresWithBars) {
  struct Case {
    int imageW, imageH, windowW, windowH;
    Rect placed;
  };
  const Case cases[] = {
      {1024, 768, 1024, 768, {0, 0, 1024, 768}},      // a window of the back buffer's size
      {1024, 768, 1920, 1080, {240, 0, 1680, 1080}},  // wide desktop: bars left and right
      {1024, 768, 1280, 1024, {0, 32, 1280, 992}},    // 5:4 desktop: bars above and below
      {1536, 1152, 800, 600, {0, 0, 800, 600}},       // scaled down
      {1024, 768, 0, 600, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitToWindow(c.imageW, c.imageH, c.windowW, c.windowH), c.placed)
        << c.windowW << "x" << c.windowH;
  }
}

}  // namespace
}  // namespace velmora::render
