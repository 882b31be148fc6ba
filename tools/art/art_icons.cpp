/*
 * Draws blocks with the software renderer and packs them into an opaque icon sheet in which one
 * exact grey stands for the background. MakeIconSheet renders each look, grows its coverage into a
 * dark rim, and copies it into its own cell of a float image. KeyOut then turns the whole sheet
 * into bytes, and is the one place that decides which texels are background.
 */
#include "art/art_icons.h"

#include <algorithm>
#include <cmath>

#include "art/art_raster.h"

namespace velmora::tools::art {

namespace {

constexpr int kIcon = 64;
constexpr float kPi = 3.14159265358979f;

// Coverage grown by radius pixels (a round brush), for the rim around a silhouette.
std::vector<float> Dilate(const Image& art, float radius) {
  std::vector<float> out(art.pixels.size(), 0.0f);
  // The brush fades out over one pixel, centred on the radius. At radius 1.6 a fully covered pixel
  // gives 1 to a neighbour one step away, 0.69 diagonally, 0.1 two steps away and nothing beyond.
  int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= art.width || sy >= art.height) continue;
          float fall = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)),
                                  0.0f, 1.0f);
          best = std::max(best, art.At(sx, sy).a * fall);
        }
      }
      out[static_cast<size_t>(y) * art.width + x] = best;
    }
  }
  return out;
}

}  // namespace

Image RenderBlockView(BlockLook look, int size, float yawDegrees, float pitchDegrees) {
  Mesh mesh = MakeBlock(look);
  Raster raster(size, size, 4);
  RasterCamera cam;
  float yaw = yawDegrees * kPi / 180.0f, pitch = pitchDegrees * kPi / 180.0f;
  // At yaw 0 and pitch 0 the eye is on the -z side; yaw swings it towards +x and pitch lifts it.
  // The sheet's 32 and 27 degrees put it at about (4.7, 4.5, -7.6).
  cam.eye = glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                      -std::cos(yaw) * std::cos(pitch)) *
            10.0f;
  cam.target = glm::vec3(0.0f);
  cam.halfHeight = 1.68f;
  raster.DrawMesh(mesh, glm::mat4(1.0f), cam, {0, 0, size, size});
  return raster.Resolve();
}

std::vector<uint8_t> KeyOut(const Image& art, glm::vec3 matte) {
  return KeyOut(art, Image(art.width, art.height, glm::vec4(matte, 1.0f)));
}

std::vector<uint8_t> KeyOut(const Image& art, const Image& matte) {
  // Both images are read with the same index, so matte must be as large as art.
  std::vector<uint8_t> out(art.pixels.size() * 4);
  for (size_t i = 0; i < art.pixels.size(); ++i) {
    glm::vec4 p = art.pixels[i];
    uint8_t rgb[3] = {kKeyGrey, kKeyGrey, kKeyGrey};
    // Coverage that would round to 0 in 8 bits counts as none. Anything above it becomes opaque.
    if (p.a * 255.0f >= 0.5f) {
      glm::vec3 c = glm::mix(glm::vec3(matte.pixels[i]), glm::vec3(p), std::clamp(p.a, 0.0f, 1.0f));
      for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
      // A drawn texel that happens to land on the key would read as background, so its blue goes
      // up by one step.
      if (rgb[0] == kKeyGrey && rgb[1] == kKeyGrey && rgb[2] == kKeyGrey) rgb[2] = kKeyGrey + 1;
    }
    out[i * 4] = rgb[0];
    out[i * 4 + 1] = rgb[1];
    out[i * 4 + 2] = rgb[2];
    out[i * 4 + 3] = 255;
  }
  return out;
}

std::vector<uint8_t> MakeIconSheet(int& width, int& height) {
  width = kIcon * kBlockLookCount;
  height = kIcon;
  Image sheet(width, height, glm::vec4(0.0f));
  const glm::vec3 rim(0.04f, 0.04f, 0.09f);
  for (int k = 0; k < kBlockLookCount; ++k) {
    Image icon = RenderBlockView(static_cast<BlockLook>(k), kIcon, 32.0f, 27.0f);
    // Each icon is grown by itself, before it is copied, so its rim cannot spill into the next
    // cell.
    std::vector<float> outline = Dilate(icon, 1.6f);
    for (int y = 0; y < kIcon; ++y) {
      for (int x = 0; x < kIcon; ++x) {
        glm::vec4 c = icon.At(x, y);
        float o = outline[static_cast<size_t>(y) * kIcon + x];
        glm::vec3 rgb = glm::mix(rim, glm::vec3(c), c.a);
        sheet.At(k * kIcon + x, y) = glm::vec4(rgb, std::max(o, c.a));
      }
    }
  }
  // The matte is the rim colour itself, so a rim texel with even slight coverage comes out as the
  // full (10, 10, 23), with no grey fringe.
  return KeyOut(sheet, rim);
}

}  // namespace velmora::tools::art
