// The smaller levels of a texture's mip chain, made on the CPU at load time. A software GL
// driver builds each level of glGenerateMipmap by drawing it, which made loading the game's
// large images take most of start-up; a box filter here costs a few milliseconds.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::render::gl {

struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width x height, R, G, B, A bytes, top row first
};

// Level n + 1 of level n: max(1, size / 2) each way, every texel the rounded mean of the 2 x 2
// texels it covers; an odd last row or column is left out, as a box filter does.
MipLevel HalveLevel(int width, int height, const uint8_t* rgba);

}  // namespace velmora::render::gl
