/*
 * Paints the flat pictures pixel by pixel from formulas and seeded noise, so each run gives the
 * same result. The two backgrounds start from a gradient, add glows and nebula light read from a
 * quarter-size layer image, and get stars on top. Light is simply added and may pass 1, since the
 * writers clamp. The order of the passes matters: whatever is painted before the vignette is
 * darkened by it, and the dither goes on after the vignette so that it keeps its size.
 */
#include "art/art_pictures.h"

#include <algorithm>
#include <cmath>

#include "art/art_raster.h"

namespace velmora::tools::art {

namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec3 Mix3(glm::vec3 a, glm::vec3 b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Tiny fixed dither (-0.5..0.5 of one 8-bit step) against banding in the dark gradients.
float Dither(int x, int y) { return (Hash01(x, y, 991u) - 0.5f) / 255.0f; }

// Each property of star i comes from its own hash column, so changing one leaves the others alone.
// An aspectY above 1 makes the stars taller, for pictures that are squashed on screen.
void AddStars(Image& img, uint32_t seed, int count, float aspectY, float strength) {
  for (int i = 0; i < count; ++i) {
    float sx = Hash01(i, 1, seed) * img.width;
    float sy = Hash01(i, 2, seed) * img.height;
    // Cubing makes most stars faint: a hash of 0.5 gives only 0.125 of the strength.
    float b = std::pow(Hash01(i, 3, seed), 3.0f) * strength;
    float size = 0.6f + Hash01(i, 4, seed) * 0.9f;
    glm::vec3 tint = Mix3({0.75f, 0.85f, 1.0f}, {1.0f, 0.9f, 0.75f}, Hash01(i, 5, seed));
    // Three pixels each way are enough for round stars: at the largest size, 1.5, the glow has
    // fallen to exp(-4), about 2 %, at that distance.
    for (int y = static_cast<int>(sy) - 3; y <= static_cast<int>(sy) + 3; ++y) {
      for (int x = static_cast<int>(sx) - 3; x <= static_cast<int>(sx) + 3; ++x) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        float dx = x + 0.5f - sx, dy = (y + 0.5f - sy) / aspectY;
        float g = std::exp(-(dx * dx + dy * dy) / (size * size)) * b;
        glm::vec4& p = img.At(x, y);
        p = glm::vec4(glm::vec3(p) + tint * g, 1.0f);
      }
    }
  }
}

// Soft clouds of light: warped fractal noise, strongest near the given centre.
float Nebula(float x, float y, uint32_t seed) {
  // Two noise fields, read at shifted places so that they differ, push the lookup point of the
  // third about, which bends its blobs into wisps.
  float wx = FractalNoise(x * 2.0f, y * 2.0f, 3, seed + 5u);
  float wy = FractalNoise(x * 2.0f + 9.2f, y * 2.0f + 1.7f, 3, seed + 9u);
  float n = FractalNoise(x * 2.6f + wx * 1.6f, y * 2.6f + wy * 1.6f, 5, seed);
  // Noise below 0.42 gives no light at all, which leaves dark gaps between the clouds.
  return SmoothStep(0.42f, 0.85f, n);
}

// The two nebula layers of a picture painted at a quarter of its size (they hold no detail
// finer than that) and read back smoothly: r = first layer, g = second.
Image NebulaLayers(int width, int height, float aspect, uint32_t seed1, uint32_t seed2) {
  constexpr int kStep = 4;
  Image low(width / kStep, height / kStep);
  for (int y = 0; y < low.height; ++y) {
    for (int x = 0; x < low.width; ++x) {
      // Scaling u by the aspect keeps the clouds from being stretched sideways on a wide picture.
      float u = (x + 0.5f) / low.width * aspect, v = (y + 0.5f) / low.height;
      low.At(x, y) = glm::vec4(Nebula(u, v, seed1), Nebula(u + 3.0f, v + 1.0f, seed2), 0.0f, 1.0f);
    }
  }
  return low;
}

// Faint floating blocks on the menu background: rounded squares with a lighter rim, larger
// ones softer; squash is how much the picture is flattened on screen.
void AddFloatingSquares(Image& img, float squash) {
  for (int i = 0; i < 26; ++i) {
    float cx = Hash01(i, 11, 3u) * img.width, cy = Hash01(i, 12, 3u) * img.height;
    // Half the side runs from 18 to 108 pixels; the square favours small blocks.
    float half = 18.0f + std::pow(Hash01(i, 13, 3u), 2.0f) * 90.0f;
    float turn = (Hash01(i, 14, 3u) - 0.5f) * 0.9f;
    float softness = 1.0f + half * 0.06f;
    float strength = 0.05f + 0.07f * Hash01(i, 15, 3u);
    glm::vec3 tint = Mix3({0.45f, 0.35f, 0.95f}, {0.30f, 0.75f, 1.0f}, Hash01(i, 16, 3u));
    // A turned square reaches at most 1.42 times its half side, so 1.6 leaves room for the soft
    // rim. The vertical reach is divided by squash because py is multiplied by it below: 176
    // pixels across become 234 down.
    int reach = static_cast<int>(half * 1.6f + 4), reachY = static_cast<int>(reach / squash);
    for (int y = static_cast<int>(cy) - reachY; y <= static_cast<int>(cy) + reachY; ++y) {
      for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        float px = x + 0.5f - cx, py = (y + 0.5f - cy) * squash;
        // Turns the pixel into the square's own axes, so the distance below can treat it as
        // upright.
        float rx = px * std::cos(turn) + py * std::sin(turn),
              ry = -px * std::sin(turn) + py * std::cos(turn);
        float corner = half * 0.28f;
        glm::vec2 q =
            glm::max(glm::abs(glm::vec2(rx, ry)) - glm::vec2(half - corner), glm::vec2(0.0f));
        float d = glm::length(q) - corner;  // signed distance to the rounded square
        // The fill fades across the outline over one softness width, while the rim peaks exactly
        // on it.
        float fill = std::clamp(0.5f - d / softness, 0.0f, 1.0f) * 0.35f;
        float rim = std::exp(-(d * d) / (softness * softness * 2.0f));
        glm::vec4& p = img.At(x, y);
        p = glm::vec4(glm::vec3(p) + tint * strength * (fill + rim), 1.0f);
      }
    }
  }
}

}  // namespace

Image MakeShadowRamp() {
  Image img(256, 8);
  for (int x = 0; x < 256; ++x) {
    // The texel is half the factor because the game doubles it: factor 1 gives 127.5, rounded to
    // 128. Rounding to whole 8-bit steps here means the writer has nothing left to round. The
    // brightest texel is 252.
    float v = std::round(RampFactor((x + 0.5f) / 256.0f) * 127.5f) / 255.0f;
    for (int y = 0; y < 8; ++y) img.At(x, y) = glm::vec4(v, v, v, 1.0f);
  }
  return img;
}

Image MakeMask() { return Image(8, 8, glm::vec4(1.0f)); }

Image MakeBubble() {
  constexpr int kSize = 128;
  // Pixels outside the bubble keep this pale colour with zero alpha, so filtering at the rim does
  // not blend in a dark fringe.
  Image img(kSize, kSize, glm::vec4(0.85f, 0.95f, 1.0f, 0.0f));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Picture coordinates with +y up on screen (the file's rows are shown bottom first).
      float px = (x + 0.5f) / kSize * 2.0f - 1.0f;
      float py = (y + 0.5f) / kSize * 2.0f - 1.0f;
      // r is 1 on the rim, which leaves a clear margin of almost 4 pixels to the picture's edge.
      float r = std::sqrt(px * px + py * py) / 0.94f;
      // One unit of r is 0.94 * 64 = 60.16 pixels, the same as kSize * 0.47, so the edge fades
      // over exactly one pixel.
      float edge = std::clamp((1.0f - r) * kSize * 0.47f, 0.0f, 1.0f);  // anti-aliased rim
      if (edge <= 0.0f) continue;
      // The fourth power keeps the film colours near the rim: halfway out it is only 0.06.
      float rim = std::pow(std::clamp(r, 0.0f, 1.0f), 4.0f);
      float angle = std::atan2(py, px);
      // Thin-film colours sliding round the rim.
      glm::vec3 film(0.5f + 0.5f * std::cos(angle * 1.0f + 0.0f),
                     0.5f + 0.5f * std::cos(angle + 2.1f), 0.5f + 0.5f * std::cos(angle + 4.2f));
      glm::vec3 colour = Mix3({0.86f, 0.97f, 1.0f}, Mix3(film, glm::vec3(1.0f), 0.55f), rim);
      float alpha = 0.38f + 0.62f * rim;
      float hx = px + 0.36f, hy = py - 0.40f;  // main highlight, upper left as shown
      float high = std::exp(-(hx * hx * 1.3f + hy * hy * 2.2f) / 0.025f);
      float lx = px - 0.42f, ly = py + 0.46f;  // small reflection, lower right
      float low = std::exp(-(lx * lx + ly * ly) / 0.012f) * 0.55f;
      float h = std::min(1.0f, high + low);
      colour = Mix3(colour, glm::vec3(1.0f), h);
      // The edge factor comes last, so the highlights are cut off at the rim too.
      alpha = std::min(1.0f, alpha + h * 0.9f) * edge;
      img.At(x, y) = glm::vec4(colour, alpha);
    }
  }
  return img;
}

Image MakeBackdrop() {
  constexpr int kW = 1024, kH = 768;
  Image img(kW, kH);
  Image nebula = NebulaLayers(kW, kH, 1.33f, 41u, 77u);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
      glm::vec4 layers = nebula.Sample(u * nebula.width, v * nebula.height);
      // The sky brightens down to 65 % of the height, and the next line darkens it again towards
      // the bottom.
      glm::vec3 c = Mix3({0.015f, 0.02f, 0.07f}, {0.04f, 0.06f, 0.16f}, SmoothStep(0.0f, 0.65f, v));
      c = Mix3(c, {0.012f, 0.015f, 0.05f}, SmoothStep(0.65f, 1.0f, v));
      // The factor 1.33 turns u into units of the picture's height, so the glow round this centre
      // is circular.
      float dx = (u - 0.5f) * 1.33f, dy = v - 0.58f;
      float glow = std::exp(-(dx * dx + dy * dy) / 0.09f);
      c += glm::vec3(0.05f, 0.08f, 0.17f) * glow;
      float n1 = layers.r, n2 = layers.g;
      c +=
          glm::vec3(0.16f, 0.06f, 0.22f) * n1 * 0.55f + glm::vec3(0.02f, 0.14f, 0.18f) * n2 * 0.45f;
      float vignette = 1.0f - 0.55f * SmoothStep(0.35f, 0.95f, std::sqrt(dx * dx + dy * dy * 1.4f));
      c = c * vignette + glm::vec3(Dither(x, y));
      img.At(x, y) = glm::vec4(c, 1.0f);
    }
  }
  // Stars are added after the vignette, so they stay equally bright towards the corners.
  AddStars(img, 5u, 420, 1.0f, 0.55f);
  return img;
}

Image MakeMenuBackground() {
  constexpr int kS = 1024;
  constexpr float kSquash = 0.75f;  // shown at 768 of 1024 rows: paint shapes 4/3 as tall
  Image img(kS, kS);
  Image nebula = NebulaLayers(kS, kS, 1.33f, 123u, 124u);
  for (int y = 0; y < kS; ++y) {
    for (int x = 0; x < kS; ++x) {
      float u = (x + 0.5f) / kS, v = (y + 0.5f) / kS;
      float diag = 0.6f * u + 0.4f * v;
      glm::vec3 c = Mix3({0.05f, 0.03f, 0.14f}, {0.02f, 0.05f, 0.16f}, diag);
      // Measured as shown on screen, where the height is squashed, so the glow looks round there.
      float dx = (u - 0.5f) * 1.33f, dy = (v - 0.42f) * kSquash;
      c += glm::vec3(0.10f, 0.07f, 0.22f) * std::exp(-(dx * dx + dy * dy) / 0.12f);
      c += glm::vec3(0.10f, 0.04f, 0.14f) * nebula.Sample(u * nebula.width, v * nebula.height).r *
           0.35f;
      img.At(x, y) = glm::vec4(c, 1.0f);
    }
  }
  AddFloatingSquares(img, kSquash);
  AddStars(img, 9u, 260, 1.0f / kSquash, 0.45f);
  // The vignette needs a second pass because it must also darken the squares and stars. At the
  // corners it leaves about 40 % of the light.
  for (int y = 0; y < kS; ++y) {
    for (int x = 0; x < kS; ++x) {
      float dx = (x + 0.5f) / kS - 0.5f, dy = ((y + 0.5f) / kS - 0.5f);
      float vignette = 1.0f - 0.6f * SmoothStep(0.3f, 0.85f, std::sqrt(dx * dx + dy * dy) * 1.2f);
      glm::vec4& p = img.At(x, y);
      p = glm::vec4(glm::vec3(p) * vignette + glm::vec3(Dither(x, y)), 1.0f);
    }
  }
  return img;
}

}  // namespace velmora::tools::art
