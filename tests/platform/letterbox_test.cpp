// Fitting the game's picture into windows of other shapes, and the cursor on it.
#include "platform/letterbox.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

struct FitCase {
  int pictureW, pictureH, windowW, windowH;
  Letterbox placed;
};

TEST(Letterbox, KeepsTheShapeAndCentresWithBars) {
  const FitCase cases[] = {
      {1024, 768, 1024, 768, {0, 0, 1024, 768, 1.0}},          // a window of the picture's size
      {1024, 768, 1920, 1080, {240, 0, 1680, 1080, 1.40625}},  // wide desktop: bars at the sides
      {1024, 768, 1280, 1024, {0, 32, 1280, 992, 1.25}},       // 5:4 desktop: bars above and below
      {1024, 768, 2048, 1536, {0, 0, 2048, 1536, 2.0}},
      {1536, 1152, 800, 600, {0, 0, 800, 600, 800.0 / 1536}},  // scaled down
      // An odd spare row or column goes to the bottom or right bar.
      {1024, 768, 1024, 769, {0, 0, 1024, 768, 1.0}},
      {1024, 768, 1280, 1025, {0, 32, 1280, 992, 1.25}},
      {1024, 768, 1600, 1201, {0, 0, 1600, 1200, 1600.0 / 1024}},
      {1024, 768, 1025, 768, {0, 0, 1024, 768, 1.0}},
      {1024, 768, 0, 600, {}},
      {0, 768, 1024, 768, {}},
  };
  for (const FitCase& c : cases) {
    const Letterbox got = FitToWindow(c.pictureW, c.pictureH, c.windowW, c.windowH);
    EXPECT_EQ(got, c.placed) << c.windowW << "x" << c.windowH << ": " << got.left << "," << got.top
                             << "-" << got.right << "," << got.bottom << " x" << got.scale;
  }
}

// The cursor reads the picture pixel under it on every window shape, at the picture's corners and
// outside it; the points the game puts the cursor on (the middle, the corner) read back unchanged.
TEST(Letterbox, CursorMapsThroughTheSameFit) {
  struct Window {
    int w, h;
  };
  for (const Window window : {Window{1024, 768}, Window{1024, 769}, Window{1280, 1025},
                              Window{1600, 1201}, Window{1920, 1080}}) {
    const Letterbox box = FitToWindow(1024, 768, window.w, window.h);
    SCOPED_TRACE(::testing::Message() << window.w << "x" << window.h);
    EXPECT_EQ(WindowToPicture(box, {box.left, box.top}).x, 0);
    EXPECT_EQ(WindowToPicture(box, {box.left, box.top}).y, 0);
    EXPECT_EQ(WindowToPicture(box, {box.right - 1, box.bottom - 1}).x, 1023);
    EXPECT_EQ(WindowToPicture(box, {box.right - 1, box.bottom - 1}).y, 767);
    EXPECT_LT(WindowToPicture(box, {box.left - 1, box.top - 1}).x, 0);
    EXPECT_LT(WindowToPicture(box, {box.left - 1, box.top - 1}).y, 0);
    for (const CursorPoint p : {CursorPoint{0, 0}, CursorPoint{512, 384}}) {
      const CursorPoint back = WindowToPicture(box, PictureToWindow(box, p));
      EXPECT_EQ(back.x, p.x);
      EXPECT_EQ(back.y, p.y);
    }
  }
}

}  // namespace
}  // namespace velmora::platform
