/*
 * Draws the game's name as an outlined, bevelled logo above a row of blocks and returns it as
 * keyed bytes. Fontconfig supplies the font file, FreeType turns the text into a coverage map, and
 * two distance fields taken from that map drive the glow, shadow, outline and bevel. All layers go
 * into one transparent picture, which meets the menu background only in the last step. Letters,
 * distances and blocks share one vertical stretch factor, so they keep their proportions on
 * screen.
 */
#include "art/art_title.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <limits>

#include "art/art_blocks.h"
#include "art/art_icons.h"
#include "art/art_raster.h"

namespace velmora::tools::art {

namespace {

constexpr int kSize = 1024;
constexpr float kStretch = 4.0f / 3.0f;  // the picture is shown at 768 of its 1024 rows
constexpr float kPi = 3.14159265358979f;

// Glyph coverage of text, centred on (centreX, baselineY), letters drawn kStretch times taller.
std::vector<float> RenderText(const std::string& fontPath, const std::string& text, int pixelWidth,
                              int centreX, int baselineY) {
  std::vector<float> coverage(static_cast<size_t>(kSize) * kSize, 0.0f);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return {};
  }
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelWidth),
                     static_cast<FT_UInt>(pixelWidth * kStretch));
  // Measure first so that the word can be centred.
  long width = 0;
  // Advances and kerning are in 1/64 pixel, FreeType's 26.6 format. Glyph 0 stands for no
  // predecessor, so the first letter gets no kerning.
  FT_UInt previous = 0;
  for (char ch : text) {
    FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)));
    FT_Vector kern{0, 0};
    if (previous) FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) width += kern.x + face->glyph->advance.x;
    previous = glyph;
  }
  // With centreX = 512 (32768 in 1/64 pixel), a word 700 pixels wide (44800) starts at 10368,
  // which is pixel 162.
  long penX = centreX * 64L - width / 2;
  previous = 0;
  for (char ch : text) {
    FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)));
    FT_Vector kern{0, 0};
    if (previous) FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
    penX += kern.x;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
    const FT_Bitmap& bmp = face->glyph->bitmap;
    int left = static_cast<int>(penX / 64) + face->glyph->bitmap_left;
    int top = baselineY - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bmp.rows; ++row) {
      for (unsigned col = 0; col < bmp.width; ++col) {
        int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
        float v = bmp.buffer[row * bmp.pitch + col] / 255.0f;
        float& c = coverage[static_cast<size_t>(y) * kSize + x];
        // Neighbouring glyph boxes may overlap; the maximum keeps a blank corner of one from
        // erasing the other.
        c = std::max(c, v);
      }
    }
    penX += face->glyph->advance.x;
    previous = glyph;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return coverage;
}

// Exact squared distance transform of one line (lower envelope of parabolas), sample spacing
// `step` in output units.
void DistanceLine(std::vector<float>& f, float step) {
  const size_t n = f.size();
  // v holds the sample indices of the parabolas on the envelope, and z[k] the position from which
  // parabola k is the lowest; the extra entry of z is the end marker.
  std::vector<float> d(n), z(n + 1);
  std::vector<size_t> v(n);
  size_t k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<float>::infinity();
  z[1] = std::numeric_limits<float>::infinity();
  auto pos = [&](size_t q) { return static_cast<float>(q) * step; };
  for (size_t q = 1; q < n; ++q) {
    float s;
    while (true) {
      size_t p = v[k];
      // s is where the parabolas of q and p cross. If that is not past the start of p's stretch, p
      // is nowhere the lowest and is dropped. With f = {0, 1e12, 1e12} and step 1, sample 2
      // removes sample 1 and the result is {0, 1, 4}.
      s = ((f[q] + pos(q) * pos(q)) - (f[p] + pos(p) * pos(p))) / (2.0f * (pos(q) - pos(p)));
      if (s > z[k] || k == 0) break;
      --k;
    }
    if (s <= z[k]) {
      v[0] = q;
      z[0] = -std::numeric_limits<float>::infinity();
      z[1] = std::numeric_limits<float>::infinity();
      k = 0;
      continue;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = std::numeric_limits<float>::infinity();
  }
  k = 0;
  // Positions only rise, so k never has to go back and the pass takes linear time.
  for (size_t q = 0; q < n; ++q) {
    while (z[k + 1] < pos(q)) ++k;
    float dq = pos(q) - pos(v[k]);
    d[q] = dq * dq + f[v[k]];
  }
  f = d;
}

// Distance in on-screen pixels from each texel to the nearest texel where inside() holds; rows
// are closer together on screen, so vertical steps count 3/4.
std::vector<float> DistanceTo(const std::vector<float>& coverage, bool inside) {
  // Large but finite: subtracting two infinite samples in DistanceLine would give NaN.
  const float kFar = 1e12f;
  std::vector<float> grid(coverage.size());
  for (size_t i = 0; i < coverage.size(); ++i)
    grid[i] = ((coverage[i] >= 0.5f) == inside) ? 0.0f : kFar;
  std::vector<float> line(kSize);
  // Squared distances add up per axis, so a pass over the columns and then one over the rows gives
  // the two-dimensional distance. The root must wait until both are done. Four rows count as 3
  // pixels.
  for (int x = 0; x < kSize; ++x) {
    for (int y = 0; y < kSize; ++y) line[y] = grid[static_cast<size_t>(y) * kSize + x];
    DistanceLine(line, 1.0f / kStretch);
    for (int y = 0; y < kSize; ++y) grid[static_cast<size_t>(y) * kSize + x] = line[y];
  }
  for (int y = 0; y < kSize; ++y) {
    std::copy_n(grid.begin() + static_cast<long>(y) * kSize, kSize, line.begin());
    DistanceLine(line, 1.0f);
    std::copy_n(line.begin(), kSize, grid.begin() + static_cast<long>(y) * kSize);
  }
  for (float& g : grid) g = std::sqrt(g);
  return grid;
}

// Colour inside the letters at (x, y), t = 0 at their top to 1 at the baseline: gold that warms
// towards orange at the foot, a glossy band across the upper half and a bevel lit from the
// upper left along the edges (inside = distance to the letters' outside).
glm::vec3 LetterFill(const std::vector<float>& inside, int x, int y, float t) {
  glm::vec3 fill = glm::mix(glm::vec3(1.0f, 0.96f, 0.70f), glm::vec3(1.0f, 0.62f, 0.12f), t);
  fill = glm::mix(fill, glm::vec3(0.93f, 0.36f, 0.06f), SmoothStep(0.6f, 1.0f, t));
  if (t < 0.46f) fill = glm::mix(fill, glm::vec3(1.0f), 0.25f * SmoothStep(0.1f, 0.46f, t));
  // Depth is capped at 8 so that the slope is zero deep inside a stroke and its centre line shows
  // no crease.
  auto depth = [&](int xx, int yy) {
    xx = std::clamp(xx, 0, kSize - 1);
    yy = std::clamp(yy, 0, kSize - 1);
    return std::min(inside[static_cast<size_t>(yy) * kSize + xx], 8.0f);
  };
  float gx = depth(x + 1, y) - depth(x - 1, y), gy = depth(x, y + 1) - depth(x, y - 1);
  // Positive where depth grows to the right and downwards, that is on upper left edges. At a
  // straight left edge gx = 2 and gy = 0 give 0.7, which adds up to 0.245 of white; a right edge
  // gives -0.7 and darkens instead.
  float bevel = std::clamp(-(gx * -0.7f + gy * -0.7f) * 0.5f, -1.0f, 1.0f);
  float edgeZone = 1.0f - SmoothStep(2.0f, 8.0f, inside[static_cast<size_t>(y) * kSize + x]);
  return glm::clamp(fill * (1.0f - 0.35f * edgeZone * std::max(0.0f, -bevel)) +
                        glm::vec3(0.35f * edgeZone * std::max(0.0f, bevel)),
                    0.0f, 1.0f);
}

void PaintLogo(Image& layer, const std::vector<float>& cover, int top, int bottom) {
  std::vector<float> outside = DistanceTo(cover, true);
  std::vector<float> inside = DistanceTo(cover, false);
  const float kOutline = 7.0f, kShadowDrop = 9.0f;
  // Shadow distance: the same field read a few rows higher (it falls down and to the right).
  const int shadowRows = static_cast<int>(kShadowDrop * kStretch), shadowCols = 6;
  // The glow fades out within 60 screen pixels of the letters: only those rows are painted.
  const int margin = static_cast<int>(80 * kStretch);
  for (int y = std::max(0, top - margin); y < std::min(kSize, bottom + margin); ++y) {
    for (int x = 0; x < kSize; ++x) {
      size_t i = static_cast<size_t>(y) * kSize + x;
      int sy = std::max(0, y - shadowRows), sx = std::max(0, x - shadowCols);
      // Reading 12 rows up and 6 columns left moves the shadow 9 screen pixels down and 6 to the
      // right.
      float ds = outside[static_cast<size_t>(sy) * kSize + sx];
      glm::vec4 px(0.0f);
      float shadow = 0.7f * std::exp(-std::pow(std::max(0.0f, ds - kOutline), 2.0f) / 90.0f);
      float glow =
          0.45f * std::exp(-std::pow(std::max(0.0f, outside[i] - kOutline), 2.0f) / 500.0f);
      // Source-over with unmultiplied colour, hence the division by the new alpha. The calls below
      // run from the back layer to the front, so their order decides what covers what.
      auto over = [&](glm::vec3 c, float a) {
        float outA = a + px.a * (1.0f - a);
        if (outA > 0.0f) px = glm::vec4((c * a + glm::vec3(px) * px.a * (1.0f - a)) / outA, outA);
      };
      over({1.0f, 0.55f, 0.12f}, glow);
      over({0.02f, 0.0f, 0.05f}, shadow);
      // The + 0.5 centres a one pixel soft edge on the outline: alpha is 1 at distance 6.5, 0.5 at
      // 7 and 0 at 7.5. The two narrower layers leave a gold ring between about 3.5 and 5 pixels.
      over({0.10f, 0.03f, 0.16f}, std::clamp(kOutline + 0.5f - outside[i], 0.0f, 1.0f));
      over({0.98f, 0.80f, 0.42f},
           std::clamp(kOutline - 2.0f + 0.5f - outside[i], 0.0f, 1.0f) * 0.9f);
      over({0.10f, 0.03f, 0.16f}, std::clamp(kOutline - 3.5f + 0.5f - outside[i], 0.0f, 1.0f));
      if (cover[i] > 0.0f) {
        float t = std::clamp((y - top) / static_cast<float>(bottom - top), 0.0f, 1.0f);
        over(LetterFill(inside, x, y, t), cover[i]);
      }
      layer.At(x, y) = px;
    }
  }
}

// The seven playable blocks in a gentle arc under the name, each turned a little differently.
void PaintBlocks(Image& layer) {
  constexpr int kCell = 124;
  for (int k = 0; k < 7; ++k) {
    float yaw = 18.0f + 10.0f * k;
    Mesh mesh = MakeBlock(static_cast<BlockLook>(k));
    int w = kCell, h = static_cast<int>(kCell * kStretch);
    Raster raster(w, h, 3);
    RasterCamera cam;
    float a = yaw * kPi / 180.0f, pitch = 28.0f * kPi / 180.0f;
    cam.eye =
        glm::vec3(std::sin(a) * std::cos(pitch), std::sin(pitch), -std::cos(a) * std::cos(pitch)) *
        10.0f;
    cam.halfHeight = 1.7f;
    cam.stretchY = kStretch;
    raster.DrawMesh(mesh, glm::mat4(1.0f), cam, {0, 0, w, h});
    Image view = raster.Resolve();
    float offset = static_cast<float>(k) - 3.0f;
    // Steps of 130 leave 6 columns between pictures 124 wide. The outermost blocks sit 3 * 3 * 7 =
    // 63 rows lower than the middle one.
    int left = kSize / 2 - w / 2 + static_cast<int>(offset * 130.0f);
    int top = 548 + static_cast<int>(offset * offset * 7.0f);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        glm::vec4 c = view.At(x, y);
        layer.BlendOver(left + x, top + y, c);
      }
    }
  }
}

}  // namespace

std::string FindLogoFont() {
  std::string path;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return path;
  // Fontconfig needs both substitutions before matching. The match is the nearest installed face,
  // so it need not be the one named.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // file points into match, so the path is copied before that pattern is destroyed.
    path = reinterpret_cast<const char*>(file);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

std::vector<uint8_t> MakeTitlePicture(const Image& menuBackground) {
  std::string font = FindLogoFont();
  if (font.empty()) return {};
  constexpr int kBaseline = 430;
  std::vector<float> cover = RenderText(font, "Velmora", 176, kSize / 2, kBaseline);
  if (cover.empty()) return {};
  Image layer(kSize, kSize, glm::vec4(0.0f));
  // The capitals' height is taken as 0.73 of the pixel size, 171 rows, so the letters' gradient
  // starts at row 259.
  PaintLogo(layer, cover, kBaseline - static_cast<int>(176 * 0.73f * kStretch), kBaseline);
  // Must follow the logo: PaintLogo overwrites the texels of its rows, while the blocks are
  // blended over what is there.
  PaintBlocks(layer);
  return KeyOut(layer, menuBackground);
}

}  // namespace velmora::tools::art
