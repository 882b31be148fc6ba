/*
 * Splits a text into lines, places the block of lines vertically in the rectangle, then moves a
 * pen along each line to place its glyphs. LayoutText needs the line count from SplitLines first,
 * because bottom and centre placement start from the block's height, while each line's own width
 * decides where its pen starts.
 */
#include "render/text_layout.h"

#include <string_view>

namespace velmora::render {

namespace {

std::vector<std::string_view> SplitLines(const std::string& text, bool singleLine) {
  std::vector<std::string_view> lines;
  std::string_view rest(text);
  while (true) {
    // With npos the whole rest becomes the last line, so an empty text still gives one line and a
    // trailing '\n' adds an empty one.
    const size_t end = singleLine ? std::string_view::npos : rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

int LineWidth(std::string_view line, const FontMetrics& metrics) {
  int width = 0;
  for (unsigned char c : line) width += metrics.advance[c];
  return width;
}

}  // namespace

TextPlacement LayoutText(const std::string& text, const Rect& rect, uint32_t format,
                         const FontMetrics& metrics) {
  TextPlacement placement;
  const std::vector<std::string_view> lines = SplitLines(text, (format & kTextSingleLine) != 0);
  placement.height = static_cast<int>(lines.size()) * metrics.lineHeight;
  if (format & kTextBottom) {
    placement.top = rect.bottom - placement.height;
  } else if (format & kTextVCenter) {
    // Two lines of 20 in a rectangle from 0 to 100 start at (100 - 40) / 2 = 30.
    placement.top = rect.top + (rect.bottom - rect.top - placement.height) / 2;
  } else {
    placement.top = rect.top;
  }
  int lineTop = placement.top;
  for (std::string_view line : lines) {
    const int width = LineWidth(line, metrics);
    int penX = rect.left;
    if (format & kTextRight) {
      penX = rect.right - width;
    } else if (format & kTextCenter) {
      penX = rect.left + (rect.right - rect.left - width) / 2;
    }
    for (unsigned char c : line) {
      if (c != ' ') placement.glyphs.push_back({c, penX, lineTop + metrics.ascent});
      penX += metrics.advance[c];
    }
    lineTop += metrics.lineHeight;
  }
  return placement;
}

}  // namespace velmora::render
