// How the generated art reads: the eight kinds stay apart in greyscale (for colour-blind
// players), the all-colour block carries every colour, the emblem outlines triangulate and the
// bodies are closed, so no camera angle looks into a block.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "art/art_blocks.h"
#include "art/art_geometry.h"
#include "art/art_icons.h"

namespace velmora::tools::art {
namespace {

float Grey(glm::vec3 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Mean greyscale difference of two pictures over the pixels either of them covers; a pixel
// that only one covers counts against the matte (key grey for the icons, black for views).
template <typename Pixel>
float MeanGreyDifference(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
  double sum = 0.0;
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].second < 0.5f && b[i].second < 0.5f) continue;
    sum += std::fabs(a[i].first - b[i].first);
    ++count;
  }
  return count ? static_cast<float>(sum / count) : 0.0f;
}

using GreyPixel = std::pair<float, float>;  // grey value, coverage

std::vector<GreyPixel> IconGrey(const std::vector<uint8_t>& sheet, int sheetWidth, int icon) {
  std::vector<GreyPixel> out;
  for (int y = 0; y < 64; ++y) {
    for (int x = icon * 64; x < icon * 64 + 64; ++x) {
      const uint8_t* p = &sheet[(static_cast<size_t>(y) * sheetWidth + x) * 4];
      bool key = p[0] == kKeyGrey && p[1] == kKeyGrey && p[2] == kKeyGrey;
      out.push_back({Grey(glm::vec3(p[0], p[1], p[2]) / 255.0f), key ? 0.0f : 1.0f});
    }
  }
  return out;
}

std::vector<GreyPixel> ViewGrey(const Image& view) {
  std::vector<GreyPixel> out;
  for (const glm::vec4& p : view.pixels) out.push_back({Grey(glm::vec3(p) * p.a), p.a});
  return out;
}

constexpr float kClearlyApart = 0.04f;  // mean difference in 0..1 grey

TEST(ArtLooks, IconsDifferClearlyInGreyscale) {
  int w = 0, h = 0;
  std::vector<uint8_t> sheet = MakeIconSheet(w, h);
  ASSERT_EQ(w, 512);
  ASSERT_EQ(h, 64);
  for (int i = 0; i < kBlockLookCount; ++i) {
    for (int j = i + 1; j < kBlockLookCount; ++j) {
      EXPECT_GT(MeanGreyDifference(IconGrey(sheet, w, i), IconGrey(sheet, w, j)), kClearlyApart)
          << "icons " << i << " and " << j;
    }
  }
}

TEST(ArtLooks, BlocksSeenFromTheGameCameraDifferClearlyInGreyscale) {
  // The game's camera looks down at about 35 degrees from the front.
  std::vector<std::vector<GreyPixel>> views;
  for (int k = 0; k < kBlockLookCount; ++k) {
    views.push_back(ViewGrey(RenderBlockView(static_cast<BlockLook>(k), 72, 0.0f, 35.0f)));
  }
  for (int i = 0; i < kBlockLookCount; ++i) {
    for (int j = i + 1; j < kBlockLookCount; ++j) {
      EXPECT_GT(MeanGreyDifference(views[i], views[j]), kClearlyApart)
          << "blocks " << i << " and " << j;
    }
  }
}

// Hue sector (0..5) of a saturated colour, or -1 for a grey.
int HueSector(glm::vec3 c) {
  float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi - lo < 0.25f) return -1;
  float hue = 0.0f;
  if (hi == c.r)
    hue = std::fmod((c.g - c.b) / (hi - lo) + 6.0f, 6.0f);
  else if (hi == c.g)
    hue = (c.b - c.r) / (hi - lo) + 2.0f;
  else
    hue = (c.r - c.g) / (hi - lo) + 4.0f;
  return static_cast<int>(hue + 0.5f) % 6;
}

TEST(ArtLooks, AllColourBlockCarriesEveryColourAndOthersOne) {
  std::set<int> allHues;
  for (const Material& m : MakeBlock(BlockLook::All).materials)
    allHues.insert(HueSector(m.diffuse));
  allHues.erase(-1);
  EXPECT_GE(allHues.size(), 4u);  // red, yellow, green, cyan/blue ... at a glance "every colour"
  for (BlockLook single : {BlockLook::Red, BlockLook::Green, BlockLook::Blue}) {
    std::set<int> hues;
    for (const Material& m : MakeBlock(single).materials) hues.insert(HueSector(m.diffuse));
    hues.erase(-1);
    EXPECT_LE(hues.size(), 1u);
  }
}

float Area(const std::vector<glm::vec2>& p) {
  float a = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2.0f;
}

TEST(ArtLooks, EmblemCapsTriangulateWithoutGapsOrOverlaps) {
  for (int k = 0; k < kBlockLookCount; ++k) {
    BlockLook look = static_cast<BlockLook>(k);
    for (const ShapePart& part : EmblemOf(look)) {
      if (part.outline.empty()) continue;  // rings are built as strips
      SCOPED_TRACE(k);
      for (const std::vector<glm::vec2>& outline :
           {part.outline, CapOutline(part, EmblemSpecOf(look))}) {
        std::vector<std::array<uint32_t, 3>> tris = Triangulate(outline);
        EXPECT_EQ(tris.size(), outline.size() - 2);
        float sum = 0.0f;
        for (const auto& t : tris) {
          float a = Area({outline[t[0]], outline[t[1]], outline[t[2]]});
          EXPECT_GT(a, 0.0f);
          sum += a;
        }
        EXPECT_NEAR(sum, Area(outline), 1e-4f);
      }
    }
  }
}

// Every edge of a closed, consistently wound surface is walked once each way. Corners are
// compared by position, since faces that meet keep vertices of their own.
void ExpectClosed(const Mesh& mesh) {
  using Point = std::array<float, 3>;
  std::map<std::pair<Point, Point>, int> directed;
  auto at = [&](uint32_t i) {
    const glm::vec3& p = mesh.vertices[i].position;
    return Point{p.x, p.y, p.z};
  };
  for (const auto& f : mesh.faces) {
    for (int k = 0; k < 3; ++k) ++directed[{at(f[k]), at(f[(k + 1) % 3])}];
  }
  int open = 0;
  for (const auto& [edge, count] : directed) {
    auto back = directed.find({edge.second, edge.first});
    if (count != 1 || back == directed.end() || back->second != 1) ++open;
  }
  EXPECT_EQ(open, 0);
}

TEST(ArtLooks, BoxesAreClosedSurfacesWhateverTheirUndersideAndCorners) {
  struct BoxCase {
    int flat, round;
    bool simpleBottom, cutCorners;
    size_t triangles;
  };
  const BoxCase cases[] = {
      {1, 1, true, true, 5 * 14 + 8 + 8},  // the blocks' body
      {1, 1, true, false, 5 * 18 + 12},
      {1, 1, false, true, 6 * 14 + 8},
      {1, 1, false, false, 6 * 18},
      {2, 3, true, true, 5 * 128 + 32},  // only a single bevel facet has corners to cut
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.flat << "/" << c.round << "/" << c.simpleBottom << "/" << c.cutCorners);
    Mesh mesh;
    RoundedBoxSpec form;
    form.half = glm::vec3(0.96f, 0.7f, 0.96f);
    form.radius = 0.24f;
    form.flatSegments = c.flat;
    form.roundSegments = c.round;
    form.simpleBottom = c.simpleBottom;
    form.cutCorners = c.cutCorners;
    AddRoundedBox(mesh, form);
    EXPECT_EQ(mesh.faces.size(), c.triangles);
    ExpectClosed(mesh);
    float lowest = 0.0f;
    for (const Vertex& v : mesh.vertices) lowest = std::min(lowest, v.position.y);
    EXPECT_FLOAT_EQ(lowest, -0.7f);  // the underside keeps the box's full height
  }
  Mesh soft;
  AddSoftBox(soft, glm::vec3(1.0f), glm::vec3(0.2f, 0.04f, 0.04f), 0.6f, 0, nullptr);
  EXPECT_EQ(soft.faces.size(), 12u);
  ExpectClosed(soft);
}

}  // namespace
}  // namespace velmora::tools::art
