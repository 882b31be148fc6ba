/*
 * Shrinks an RGBA image to half size by averaging blocks of four texels; feeding each result back
 * in until both sides are 1 gives a whole chain.
 */
#include "render/gl/gl_mip_chain.h"

#include <algorithm>

namespace velmora::render::gl {

MipLevel HalveLevel(int width, int height, const uint8_t* rgba) {
  MipLevel out;
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.rgba.resize(size_t(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    // The clamp takes effect when the height is 1: both rows are then row 0, counted twice.
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    const uint8_t* row0 = rgba + size_t(y0) * width * 4;
    const uint8_t* row1 = rgba + size_t(y1) * width * 4;
    uint8_t* dest = &out.rgba[size_t(y) * out.width * 4];
    for (int x = 0; x < out.width; ++x) {
      const size_t x0 = size_t(std::min(2 * x, width - 1)) * 4;
      const size_t x1 = size_t(std::min(2 * x + 1, width - 1)) * 4;
      for (int c = 0; c < 4; ++c) {
        // Adding 2 before the division rounds to nearest: a sum of 6 gives 2, not 1.
        const unsigned sum = unsigned(row0[x0 + c]) + row0[x1 + c] + row1[x0 + c] + row1[x1 + c];
        dest[size_t(x) * 4 + c] = uint8_t((sum + 2) / 4);
      }
    }
  }
  return out;
}

}  // namespace velmora::render::gl
