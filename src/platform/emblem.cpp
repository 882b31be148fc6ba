/*
 * Draws the emblem by measuring each pixel centre against each block: the signed distance gives
 * the cover, which becomes the alpha, and the shading functions give the colour. Distances are
 * taken in emblem units, so one layout serves every size.
 */
#include "platform/emblem.h"

#include <algorithm>
#include <cmath>

namespace velmora::platform {
namespace {

// Signed distance, in emblem units, from (x, y) to the edge of the rounded square of a block:
// negative inside.
float RoundedSquareDistance(float x, float y, const EmblemBlock& block) {
  // Measured from the inner square of half-size 7.5 that the radius rounds out: 15.5 units right
  // of the centre leaves 8, and less 6 that is 2 outside.
  const float dx = std::max(std::abs(x - block.cx) - (kEmblemHalf - kEmblemRadius), 0.0f);
  const float dy = std::max(std::abs(y - block.cy) - (kEmblemHalf - kEmblemRadius), 0.0f);
  return std::sqrt(dx * dx + dy * dy) - kEmblemRadius;
}

uint32_t Pack(float r, float g, float b, float alpha) {
  // Needs 0..1, or a byte would spill into its neighbour.
  auto byte = [](float f) { return static_cast<uint32_t>(std::lround(f * 255.0f)); };
  return (byte(alpha) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

}  // namespace

float EmblemLight(float u, float v) {
  float light = 0.85f - 0.25f * (u + v) * 0.5f;
  if (std::max(std::abs(u), std::abs(v)) > 0.8f) light *= 0.75f;
  return light;
}

float EmblemHighlight(float u, float v) {
  return std::exp(-((u + 0.4f) * (u + 0.4f) + (v + 0.4f) * (v + 0.4f)) * 6.0f) * 0.6f;
}

std::vector<uint32_t> DrawEmblem(int size) {
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, 0);
  const float unitsPerPixel = kEmblemUnits / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = (x + 0.5f) * unitsPerPixel, py = (y + 0.5f) * unitsPerPixel;
      for (const EmblemBlock& b : kEmblemBlocks) {
        const float d = RoundedSquareDistance(px, py, b) / unitsPerPixel;
        // A pixel centre on the edge gets 0.5, half a pixel further in 1, half a pixel out 0.
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover <= 0.0f) continue;
        const float u = (px - b.cx) / kEmblemHalf, v = (py - b.cy) / kEmblemHalf;
        const float light = EmblemLight(u, v), spot = EmblemHighlight(u, v);
        auto channel = [&](float c) { return std::clamp(c * light + spot, 0.0f, 1.0f); };
        // Replaces rather than blends, so the later block wins a pixel both reach.
        pixels[static_cast<size_t>(y) * size + x] =
            Pack(channel(b.colour.r), channel(b.colour.g), channel(b.colour.b), cover);
      }
    }
  }
  return pixels;
}

}  // namespace velmora::platform
