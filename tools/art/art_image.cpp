/*
 * Holds the float image the art tools paint on, writes it out as PNG, JPG or DDS, and supplies the
 * repeatable noise for textures. Colours are straight alpha, nominally 0 to 1, and are clamped and
 * rounded to bytes only on saving, by ToRgba8. PNG and JPG then share SaveSurface, while SaveDds
 * lays out its file byte by byte. The noise functions build on Hash01 and keep no state, so equal
 * arguments give equal results.
 */
#include "art/art_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora::tools::art {

Image::Image(int w, int h, glm::vec4 fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

glm::vec4 Image::Sample(float x, float y) const {
  // Pixel centres lie at half units: (0.5, 0.5) returns pixel (0, 0) exactly, and (1.0, 0.5) an
  // even mix of the first two in the row. Floor, unlike a plain cast, keeps tx between 0 and 1
  // left of the first centre too. Beyond the border the edge pixels repeat; the image must not be
  // empty.
  float fx = x - 0.5f;
  float fy = y - 0.5f;
  int x0 = static_cast<int>(std::floor(fx));
  int y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0;
  float ty = fy - y0;
  auto clampX = [&](int v) { return std::clamp(v, 0, width - 1); };
  auto clampY = [&](int v) { return std::clamp(v, 0, height - 1); };
  glm::vec4 a = At(clampX(x0), clampY(y0));
  glm::vec4 b = At(clampX(x0 + 1), clampY(y0));
  glm::vec4 c = At(clampX(x0), clampY(y0 + 1));
  glm::vec4 d = At(clampX(x0 + 1), clampY(y0 + 1));
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

void Image::BlendOver(int x, int y, glm::vec4 colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  glm::vec4& dst = At(x, y);
  float a = std::clamp(colour.a, 0.0f, 1.0f);
  // Straight-alpha "over": half coverage on half coverage gives 0.5 + 0.5 * 0.5 = 0.75, and the
  // new colour weighs 0.5 / 0.75, two thirds. With no coverage at all there is nothing to divide
  // by, so the pixel is cleared.
  float outA = a + dst.a * (1.0f - a);
  if (outA <= 0.0f) {
    dst = glm::vec4(0.0f);
    return;
  }
  glm::vec3 rgb = (glm::vec3(colour) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
  dst = glm::vec4(rgb, outA);
}

std::vector<uint8_t> ToRgba8(const Image& image) {
  std::vector<uint8_t> out(image.pixels.size() * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    for (int c = 0; c < 4; ++c) {
      float v = std::clamp(image.pixels[i][c], 0.0f, 1.0f);
      out[i * 4 + c] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
  }
  return out;
}

namespace {

bool SaveSurface(std::vector<uint8_t>& bytes, int width, int height, bool alpha,
                 const std::string& path, int jpgQuality) {
  int channels = alpha ? 4 : 3;
  Uint32 format = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
  // The surface uses the bytes in place, so the vector must outlive it; freeing the surface leaves
  // them alone. A jpgQuality of 0 selects PNG.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), width, height,
                                                            channels * 8, width * channels, format);
  if (surface == nullptr) return false;
  int rc = jpgQuality > 0 ? IMG_SaveJPG(surface, path.c_str(), jpgQuality)
                          : IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  return rc == 0;
}

std::vector<uint8_t> DropAlpha(const std::vector<uint8_t>& rgba) {
  // Colours are copied as they are, not blended, so a transparent pixel shows whatever colour it
  // holds.
  std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
  for (size_t i = 0; i < rgba.size() / 4; ++i) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return rgb;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Lowest byte first on any machine, as DDS wants: 124 becomes 7C 00 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool SavePng(const Image& image, const std::string& path, bool withAlpha) {
  std::vector<uint8_t> rgba = ToRgba8(image);
  if (withAlpha) return SaveSurface(rgba, image.width, image.height, true, path, 0);
  std::vector<uint8_t> rgb = DropAlpha(rgba);
  return SaveSurface(rgb, image.width, image.height, false, path, 0);
}

bool SavePngBytes(const std::vector<uint8_t>& rgba, int width, int height,
                  const std::string& path) {
  std::vector<uint8_t> rgb = DropAlpha(rgba);
  return SaveSurface(rgb, width, height, false, path, 0);
}

bool SaveJpg(const Image& image, const std::string& path, int quality) {
  std::vector<uint8_t> rgb = DropAlpha(ToRgba8(image));
  return SaveSurface(rgb, image.width, image.height, false, path, quality);
}

bool SaveDds(const Image& image, const std::string& path) {
  constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8, kPixelFormat = 0x1000;
  constexpr uint32_t kAlphaPixels = 0x1, kRgb = 0x40, kTextureCap = 0x1000;
  std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
  // The header's own size, without the four magic bytes. The fields up to the reserved block take
  // 72 bytes, the pixel format 32 and the caps with the rest 20, so a field added or dropped here
  // shifts all the pixels.
  PutU32(out, 124);
  PutU32(out, kCaps | kHeight | kWidth | kPitch | kPixelFormat);
  PutU32(out, static_cast<uint32_t>(image.height));
  PutU32(out, static_cast<uint32_t>(image.width));
  PutU32(out, static_cast<uint32_t>(image.width) * 4);  // bytes per row
  PutU32(out, 0);                                       // depth
  PutU32(out, 0);                                       // mipmap count
  for (int i = 0; i < 11; ++i) PutU32(out, 0);
  PutU32(out, 32);  // pixel format record size
  PutU32(out, kRgb | kAlphaPixels);
  PutU32(out, 0);  // no FourCC
  PutU32(out, 32);
  // Bit masks for red, green, blue and alpha; they have to agree with the byte order written
  // below.
  PutU32(out, 0x00FF0000);
  PutU32(out, 0x0000FF00);
  PutU32(out, 0x000000FF);
  PutU32(out, 0xFF000000);
  PutU32(out, kTextureCap);
  for (int i = 0; i < 4; ++i) PutU32(out, 0);  // caps2..4, reserved
  std::vector<uint8_t> rgba = ToRgba8(image);
  for (size_t i = 0; i < rgba.size(); i += 4) {  // little-endian A8R8G8B8: B, G, R, A
    out.push_back(rgba[i + 2]);
    out.push_back(rgba[i + 1]);
    out.push_back(rgba[i]);
    out.push_back(rgba[i + 3]);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The file is closed first so that this happens even after a short write, and a failed close
  // counts too, since buffered data may only reach the disk then.
  return std::fclose(file) == 0 && ok;
}

float Hash01(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps, so negative coordinates and large products are well defined.
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 24 bits fit a float exactly; both 0 and 1 can occur.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float SmoothStep(float edge0, float edge1, float x) {
  // The edges must differ. With edge0 above edge1 the curve falls instead of rising.
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

float ValueNoise(float x, float y, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x));
  int y0 = static_cast<int>(std::floor(y));
  float tx = x - x0;
  float ty = y - y0;
  // Easing the weights makes the slope zero at the lattice lines, so the cells join without
  // creases.
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  float a = Hash01(x0, y0, seed), b = Hash01(x0 + 1, y0, seed);
  float c = Hash01(x0, y0 + 1, seed), d = Hash01(x0 + 1, y0 + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float FractalNoise(float x, float y, int octaves, uint32_t seed) {
  float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    // Each octave has its own seed and a shifted, slightly more than doubled scale, so the
    // lattices do not line up.
    sum += ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u) * amplitude;
    norm += amplitude;
    x = x * 2.03f + 17.1f;
    y = y * 2.03f + 5.3f;
    amplitude *= 0.5f;
  }
  // Dividing by the summed weights, 0.875 for three octaves, keeps the result within 0 to 1.
  // octaves must be at least 1.
  return sum / norm;
}

}  // namespace velmora::tools::art
