// Decoded pictures on their way to the drawing device, and the small rules every loader of the
// game's files shares. Pure code: the decoders that need SDL live in the platform back end.
#pragma once

#include <cstdint>
#include <vector>

#include "render/render_types.h"

namespace velmora::render {

// width x height texels, top row first, four bytes per texel in the order R, G, B, A.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// The texel at (x, y) as an ARGB word.
Colour TexelAt(const Image& image, int x, int y);

// Every texel equal to key (all four channels) becomes transparent black. key 0 = no key.
void ApplyColourKey(Image& image, Colour key);

}  // namespace velmora::render
