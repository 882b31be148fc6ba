// The game's emblem: a falling pair of rounded blocks, red over blue, on a clear ground. The
// window icon, the desktop's icons at every size and the scalable icon are all drawn from the
// one description here.
//
// Pure drawing, any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::platform {

// The emblem is laid out on a square kEmblemUnits wide; each block is a rounded square of
// half-size kEmblemHalf and corner radius kEmblemRadius around its centre.
constexpr float kEmblemUnits = 64.0f;
constexpr float kEmblemHalf = 13.5f;
constexpr float kEmblemRadius = 6.0f;

struct EmblemColour {
  float r, g, b;  // 0..1
};
struct EmblemBlock {
  float cx, cy;  // centre, in emblem units from the top left
  EmblemColour colour;
};
inline constexpr EmblemBlock kEmblemBlocks[] = {{32.0f, 17.0f, {0.93f, 0.22f, 0.20f}},
                                                {32.0f, 47.0f, {0.20f, 0.42f, 0.95f}}};

// The shading of a face at offsets u, v (-1..1 across the block, right and down): lighter
// towards the upper left, a darker rim, plus a soft highlight added on top.
float EmblemLight(float u, float v);
float EmblemHighlight(float u, float v);

// size x size pixels (size > 0), top row first, each 0xAARRGGBB with straight alpha; the edges
// are smoothed over one pixel.
std::vector<uint32_t> DrawEmblem(int size);

}  // namespace velmora::platform
