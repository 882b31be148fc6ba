/*
 * Packs RGBA bytes into ARGB words, and clears texels matching such a word in place.
 */
#include "render/image.h"

namespace velmora::render {

Colour TexelAt(const Image& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 4;
  // Bytes 10 20 30 FF give 0xFF102030.
  return (Colour{image.rgba[at + 3]} << 24) | (Colour{image.rgba[at]} << 16) |
         (Colour{image.rgba[at + 1]} << 8) | Colour{image.rgba[at + 2]};
}

void ApplyColourKey(Image& image, Colour key) {
  if (key == 0) return;
  const uint8_t r = (key >> 16) & 0xFF;
  const uint8_t g = (key >> 8) & 0xFF;
  const uint8_t b = key & 0xFF;
  const uint8_t a = key >> 24;
  // An empty image or a trailing partial texel is left alone.
  for (size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
    uint8_t* t = &image.rgba[at];
    // Key 0xFF000000 clears opaque black but not black with alpha 0xFE.
    if (t[0] == r && t[1] == g && t[2] == b && t[3] == a) t[0] = t[1] = t[2] = t[3] = 0;
  }
}

}  // namespace velmora::render
