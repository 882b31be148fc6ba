#include "platform/backend/sdl_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace velmora::platform {

namespace {

struct Rgb {
  float r, g, b;
};

// Coverage (0..1) of a rounded square of half-size h and corner radius rad centred at (cx, cy),
// at pixel centre (x, y), with one pixel of soft edge.
float RoundedSquare(float x, float y, float cx, float cy, float h, float rad) {
  float dx = std::max(std::abs(x - cx) - (h - rad), 0.0f);
  float dy = std::max(std::abs(y - cy) - (h - rad), 0.0f);
  float d = std::sqrt(dx * dx + dy * dy) - rad;
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// A lit block face: lighter towards the upper left, a soft highlight, a darker rim.
Rgb Shade(Rgb base, float x, float y, float cx, float cy, float h) {
  float u = (x - cx) / h, v = (y - cy) / h;  // -1..1
  float light = 0.85f - 0.25f * (u + v) * 0.5f;
  float rim = std::max(std::abs(u), std::abs(v));
  if (rim > 0.8f) light *= 0.75f;
  float spot = std::exp(-((u + 0.4f) * (u + 0.4f) + (v + 0.4f) * (v + 0.4f)) * 6.0f) * 0.6f;
  auto channel = [&](float c) { return std::clamp(c * light + spot, 0.0f, 1.0f); };
  return {channel(base.r), channel(base.g), channel(base.b)};
}

uint32_t Pack(Rgb c, float alpha) {
  auto byte = [](float f) { return static_cast<uint32_t>(std::lround(f * 255.0f)); };
  return (byte(alpha) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

}  // namespace

std::vector<uint32_t> DrawGameIcon() {
  constexpr float kHalf = 13.5f, kRadius = 6.0f;
  struct Block {
    float cx, cy;
    Rgb colour;
  };
  const Block blocks[] = {{32.0f, 17.0f, {0.93f, 0.22f, 0.20f}},
                          {32.0f, 47.0f, {0.20f, 0.42f, 0.95f}}};
  std::vector<uint32_t> pixels(kIconSize * kIconSize, 0);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      for (const Block& b : blocks) {
        float cover = RoundedSquare(px, py, b.cx, b.cy, kHalf, kRadius);
        if (cover <= 0.0f) continue;
        pixels[y * kIconSize + x] = Pack(Shade(b.colour, px, py, b.cx, b.cy, kHalf), cover);
      }
    }
  }
  return pixels;
}

void SetGameIcon(SDL_Window* window) {
  std::vector<uint32_t> pixels = DrawGameIcon();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace velmora::platform
