// Placement of strings with the text format flags, on a font whose every character is 10
// pixels wide and whose lines are 20 high.
#include "render/text_layout.h"

#include <gtest/gtest.h>

namespace velmora::render {
namespace {

FontMetrics TenWide() {
  FontMetrics metrics;
  metrics.advance.fill(10);
  metrics.lineHeight = 20;
  metrics.ascent = 15;
  return metrics;
}

struct Case {
  const char* text;
  uint32_t format;
  int firstX;
  int firstBaseline;
  int height;
};

TEST(TextLayout, AlignsLinesAndTheBlockByTheFormatFlags) {
  const Rect rect{100, 50, 300, 250};  // 200 wide, 200 tall
  const Case cases[] = {
      {"ABCD", kTextLeft | kTextTop, 100, 65, 20},
      {"ABCD", kTextCenter, 180, 65, 20},
      {"ABCD", kTextRight, 260, 65, 20},
      {"ABCD", kTextBottom, 100, 245, 20},
      {"ABCD", kTextCenter | kTextVCenter, 180, 155, 20},
      {"AB\nCDEF", kTextCenter | kTextVCenter, 190, 145, 40},
      {"AB\r\nCD", kTextBottom, 100, 225, 40},
      {"AB\nCD", kTextSingleLine, 100, 65, 20},
  };
  for (const Case& c : cases) {
    const TextPlacement placement = LayoutText(c.text, rect, c.format, TenWide());
    ASSERT_FALSE(placement.glyphs.empty()) << c.text;
    EXPECT_EQ(placement.glyphs[0].penX, c.firstX) << c.text << " " << c.format;
    EXPECT_EQ(placement.glyphs[0].baseline, c.firstBaseline) << c.text << " " << c.format;
    EXPECT_EQ(placement.height, c.height) << c.text << " " << c.format;
  }
}

TEST(TextLayout, EachLineIsCentredOnItsOwn) {
  const TextPlacement placement =
      LayoutText("PRESS RETURN\nEND", {0, 0, 512, 768}, kTextCenter, TenWide());
  // "END" starts where a 30-pixel line is centred in 512, on the second line.
  const PlacedGlyph& e = placement.glyphs[11];
  EXPECT_EQ(e.character, 'E');
  EXPECT_EQ(e.penX, (512 - 30) / 2);
  EXPECT_EQ(e.baseline, 20 + 15);
  // Spaces move the pen but draw nothing.
  EXPECT_EQ(placement.glyphs[5].character, 'R');
  EXPECT_EQ(placement.glyphs[5].penX, (512 - 120) / 2 + 60);
}

TEST(TextLayout, TextWiderThanItsRectangleOverhangsBothSidesWhenCentred) {
  const TextPlacement placement = LayoutText("ABCDEFGHIJ", {0, 0, 50, 20}, kTextCenter, TenWide());
  EXPECT_EQ(placement.glyphs[0].penX, -25);
}

}  // namespace
}  // namespace velmora::render
