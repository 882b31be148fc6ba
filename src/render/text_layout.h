// Placement of a string in a rectangle with the game's text format flags: left, centre or
// right per line; top, vertical centre or bottom for the block of lines; '\n' breaks a line
// unless kTextSingleLine is given. Pure code shared by the font back end and its tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "render/render_types.h"

namespace velmora::render {

// Pixel metrics of one font: the pen advance of every byte value, the height of a line and
// the distance from a line's top to its baseline.
struct FontMetrics {
  std::array<int, 256> advance{};
  int lineHeight = 0;
  int ascent = 0;
};

struct PlacedGlyph {
  unsigned char character = 0;
  int penX = 0;      // where the glyph's pen position starts
  int baseline = 0;  // y of the baseline of its line
};

struct TextPlacement {
  std::vector<PlacedGlyph> glyphs;
  int top = 0;     // top of the first line
  int height = 0;  // lines x lineHeight
};

TextPlacement LayoutText(const std::string& text, const Rect& rect, uint32_t format,
                         const FontMetrics& metrics);

}  // namespace velmora::render
