// Pictures of the game's data in linear float RGBA while they are painted, and their writers.
//
// Painting works on straight (not premultiplied) colour in 0..1; the writers round to 8 bits
// once at the end, so the same painting always gives the same bytes.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace velmora::tools::art {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<glm::vec4> pixels;  // row-major, top row first

  Image() = default;
  Image(int w, int h, glm::vec4 fill = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  glm::vec4& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const glm::vec4& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Bilinear read with clamped edges; x, y in pixel units (pixel centres at +0.5).
  glm::vec4 Sample(float x, float y) const;
  // "Over" composite of a straight-alpha colour onto the pixel.
  void BlendOver(int x, int y, glm::vec4 colour);
};

// The key grey of the title picture and the icon sheet: the game's texture loader turns every
// texel of exactly this colour transparent.
inline constexpr uint8_t kKeyGrey = 128;

// 8-bit channels, RGBA order, rounded and clamped.
std::vector<uint8_t> ToRgba8(const Image& image);

// Writers; each returns false when the file cannot be written.
bool SavePng(const Image& image, const std::string& path, bool withAlpha);
bool SaveJpg(const Image& image, const std::string& path, int quality);
// Uncompressed 32-bit A8R8G8B8 DDS (one level, no mipmaps) with alpha.
bool SaveDds(const Image& image, const std::string& path);
// Writes an RGB image whose pixels are given as 8-bit RGBA bytes (alpha ignored).
bool SavePngBytes(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path);

// Value noise and fractal noise in 0..1, the same on every run for the same seed.
float Hash01(int x, int y, uint32_t seed);
float ValueNoise(float x, float y, uint32_t seed);
float FractalNoise(float x, float y, int octaves, uint32_t seed);
float SmoothStep(float edge0, float edge1, float x);

}  // namespace velmora::tools::art
