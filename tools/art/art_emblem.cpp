/*
 * Turns the emblem described in platform/emblem.h into desktop icons, as PNG files in several
 * sizes and one scalable SVG. The PNG path takes pixels from DrawEmblem, converts them with
 * ToImage and saves them. The SVG path writes rectangles and gradients as text, with colours and
 * opacities sampled from the platform's light and highlight functions. WriteDesktopIcons drives
 * both paths and collects the files that failed.
 */
#include "art/art_emblem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "art/art_image.h"
#include "platform/emblem.h"

namespace velmora::tools::art {
namespace {

using platform::EmblemColour;
using platform::kEmblemHalf;
using platform::kEmblemRadius;

// Multiplies each channel by the light and rounds it to a byte: 0.5 at light 1.2 becomes 0.6, then
// 153, written as 99. The clamp keeps a bright light from pushing a channel past two hex digits.
std::string Hex(EmblemColour c, float light) {
  auto byte = [&](float f) {
    const float v = std::clamp(f * light, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * 255.0f));
  };
  // Exactly room for the hash, six digits and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// SVG places a rectangle by its upper-left corner, so the centre is converted: cx 20 with half 8
// gives x 12 and width 16.
std::string Rect(float cx, float cy, float half, float radius, const std::string& fill) {
  return "  <rect x=\"" + Number(cx - half) + "\" y=\"" + Number(cy - half) + "\" width=\"" +
         Number(2 * half) + "\" height=\"" + Number(2 * half) + "\" rx=\"" + Number(radius) +
         "\" fill=\"" + fill + "\"/>\n";
}

// Straight-alpha 0xAARRGGBB pixels as a picture for the PNG writer.
Image ToImage(const std::vector<uint32_t>& argb, int size) {
  Image image(size, size, glm::vec4(0.0f));
  // Pixels keep their index, so argb must not hold more than size x size values.
  for (size_t i = 0; i < argb.size(); ++i) {
    const uint32_t p = argb[i];
    // For example 0x80FF4000 becomes red 1, green about 0.25, blue 0 and alpha about 0.5. The
    // value is unsigned, so the shift by 24 leaves the alpha alone without a mask.
    image.pixels[i] = glm::vec4((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24) / 255.0f;
  }
  return image;
}

}  // namespace

// The same shading as the pixels: the face's light is sampled at its upper-left and lower-right
// corners for a gradient, the rim (the outer tenth of each half) is the darker light, and the
// highlight is a white glow that fades as the pixels' one does (the gradient's radius is 0.9 of
// a block's half-size, where the pixels' glow has all but gone).
std::string EmblemSvg() {
  const float rim = 0.8f;
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
      "viewBox=\"0 0 64 64\">\n  <defs>\n";
  int index = 0;
  for (const platform::EmblemBlock& b : platform::kEmblemBlocks) {
    const std::string id = std::to_string(index++);
    svg += "    <linearGradient id=\"face" + id +
           "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n"
           "      <stop offset=\"0\" stop-color=\"" +
           Hex(b.colour, platform::EmblemLight(-rim, -rim)) +
           "\"/>\n"
           "      <stop offset=\"1\" stop-color=\"" +
           Hex(b.colour, platform::EmblemLight(rim, rim)) + "\"/>\n    </linearGradient>\n";
  }
  // Gradient coordinates run from 0 to 1 across the block, while the highlight function takes -1
  // to 1: the centre 0.3 is 2 * 0.3 - 1 = -0.4. The middle stop lies 0.45 from there along the
  // diagonal, hence the factor 0.7071 on each axis. Being relative to the shape, one gradient
  // serves every block.
  svg +=
      "    <radialGradient id=\"spot\" cx=\"0.3\" cy=\"0.3\" r=\"0.45\">\n"
      "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"" +
      Number(platform::EmblemHighlight(-0.4f, -0.4f)) +
      "\"/>\n"
      "      <stop offset=\"0.5\" stop-color=\"#ffffff\" stop-opacity=\"" +
      Number(platform::EmblemHighlight(-0.4f + 0.45f * 0.7071f, -0.4f + 0.45f * 0.7071f)) +
      "\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n"
      "    </radialGradient>\n  </defs>\n";
  // Restarted so that the second pass over the same blocks arrives at the same face ids.
  index = 0;
  for (const platform::EmblemBlock& b : platform::kEmblemBlocks) {
    const std::string id = std::to_string(index++);
    const float inner = kEmblemHalf * rim;
    // Later shapes cover earlier ones: the dark rim at full size, the lit face inside it, then the
    // glow. The glow needs the full-size rectangle, or its centre and radius would shrink with the
    // face.
    svg += Rect(b.cx, b.cy, kEmblemHalf, kEmblemRadius,
                Hex(b.colour, platform::EmblemLight(1.0f, 1.0f)));
    svg += Rect(b.cx, b.cy, inner, 1.0f, "url(#face" + id + ")");
    svg += Rect(b.cx, b.cy, kEmblemHalf, kEmblemRadius, "url(#spot)");
  }
  svg += "</svg>\n";
  return svg;
}

std::vector<std::string> WriteDesktopIcons(const std::string& outDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> failures;
  std::error_code error;
  for (int size : kDesktopIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path folder = fs::path(outDir) / name / "apps";
    // The error code keeps this from throwing. A folder that could not be made shows up as a
    // failed save below, and the loop goes on to the next size.
    fs::create_directories(folder, error);
    const std::string path = (folder / "velmora.png").string();
    if (!SavePng(ToImage(platform::DrawEmblem(size), size), path, true)) failures.push_back(path);
  }
  const fs::path scalable = fs::path(outDir) / "scalable" / "apps";
  fs::create_directories(scalable, error);
  const std::string svgPath = (scalable / "velmora.svg").string();
  std::ofstream svg(svgPath, std::ios::binary);
  svg << EmblemSvg();
  // Flushing forces buffered text out while the result can still be seen. A failed open or write
  // leaves the stream in a failed state, so this one test covers those as well.
  if (!svg.flush()) failures.push_back(svgPath);
  return failures;
}

}  // namespace velmora::tools::art
