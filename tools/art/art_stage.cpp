#include "art/art_stage.h"

#include <algorithm>
#include <cmath>

#include "art/art_geometry.h"

namespace velmora::tools::art {

namespace {

constexpr float kAtlas = 512.0f;

// Atlas regions in texels (x, y, width, height).
struct Region {
  float x, y, w, h;
  glm::vec2 Uv(float s, float t) const { return {(x + s * w) / kAtlas, (y + t * h) / kAtlas}; }
};
constexpr Region kTop{0, 0, 256, 256};          // the cap's top with the board tiles
constexpr Region kCapSide{256, 0, 256, 64};     // gold band round the cap
constexpr Region kBodySide{256, 64, 256, 192};  // carved panels of the body
constexpr Region kBaseSide{0, 256, 256, 64};
constexpr Region kFootSide{0, 320, 256, 64};
constexpr Region kStoneShade{256, 256, 32, 256};  // stone from dark (bottom) to lit (top)
constexpr Region kGoldShade{288, 256, 32, 256};

struct Layer {
  glm::vec3 centre, half;
  float radius;
  Region side;
  bool gold;  // bevels in gold instead of stone
  bool mapTop;
};

const Layer kLayers[] = {
    {{0, 0.78f, 0}, {3.55f, 0.22f, 3.55f}, 0.12f, kCapSide, true, true},
    {{0, 0.0f, 0}, {3.2f, 0.62f, 3.2f}, 0.10f, kBodySide, false, false},
    {{0, -0.84f, 0}, {3.75f, 0.3f, 3.75f}, 0.16f, kBaseSide, false, false},
    {{0, -1.3f, 0}, {3.45f, 0.2f, 3.45f}, 0.1f, kFootSide, false, false},
};

// Gives every triangle of [firstFace, end) its own corners and maps them: flat tops onto the top
// region, flat sides onto the layer's side picture, everything curved onto a shade strip by how
// much it faces the light.
void MapLayer(Mesh& mesh, size_t firstFace, const Layer& layer) {
  for (size_t f = firstFace; f < mesh.faces.size(); ++f) {
    Vertex corner[3];
    glm::vec3 mean(0.0f);
    for (int k = 0; k < 3; ++k) {
      corner[k] = mesh.vertices[mesh.faces[f][k]];
      mean += corner[k].normal;
    }
    mean /= 3.0f;
    for (int k = 0; k < 3; ++k) {
      Vertex& v = corner[k];
      glm::vec3 local = v.position - layer.centre;
      if (mean.y > 0.999f && layer.mapTop) {
        float flat = layer.half.x - layer.radius;
        v.uv = kTop.Uv((local.x / flat + 1.0f) * 0.5f, (1.0f - local.z / flat) * 0.5f);
      } else if (std::fabs(mean.y) < 0.001f) {
        bool alongX = std::fabs(mean.z) > std::fabs(mean.x);
        float flat = (alongX ? layer.half.x : layer.half.z) - layer.radius;
        float s = ((alongX ? local.x : local.z) / flat + 1.0f) * 0.5f;
        if ((alongX && mean.z > 0) || (!alongX && mean.x < 0)) s = 1.0f - s;
        float t = 1.0f - (local.y / (layer.half.y - layer.radius) + 1.0f) * 0.5f;
        v.uv = layer.side.Uv(std::clamp(s, 0.0f, 1.0f), std::clamp(t, 0.0f, 1.0f));
      } else {
        float light = 0.5f + 0.5f * v.normal.y;  // 0 facing down .. 1 facing up
        v.uv = (layer.gold ? kGoldShade : kStoneShade)
                   .Uv(0.5f, 1.0f - std::clamp(light, 0.02f, 0.98f));
      }
      mesh.faces[f][k] = mesh.AddVertex(v);
    }
  }
}

// Drops vertices no face uses any more (the welded originals).
void Compact(Mesh& mesh) {
  std::vector<int64_t> remap(mesh.vertices.size(), -1);
  std::vector<Vertex> kept;
  for (auto& face : mesh.faces) {
    for (uint32_t& index : face) {
      if (remap[index] < 0) {
        remap[index] = static_cast<int64_t>(kept.size());
        kept.push_back(mesh.vertices[index]);
      }
      index = static_cast<uint32_t>(remap[index]);
    }
  }
  mesh.vertices = std::move(kept);
}

// Stone and gold as lit by the game's overhead light: sides receive about 60 % of the top.
const glm::vec3 kStone(0.20f, 0.22f, 0.34f);
const glm::vec3 kStoneLight(0.30f, 0.34f, 0.50f);
const glm::vec3 kGold(0.92f, 0.70f, 0.30f);
const glm::vec3 kGlow(0.35f, 0.75f, 1.0f);
constexpr float kSideLight = 0.74f;

glm::vec3 Marble(float x, float y, uint32_t seed) {
  float n = FractalNoise(x, y, 4, seed);
  float vein = std::pow(1.0f - std::fabs(std::sin((x * 0.7f + y * 0.4f + n * 4.0f) * 3.0f)), 12.0f);
  return glm::mix(kStone, kStoneLight, n * 0.6f) + glm::vec3(0.10f, 0.11f, 0.16f) * vein;
}

void FillRegion(Image& img, const Region& r, const auto& paint) {
  for (int y = 0; y < static_cast<int>(r.h); ++y) {
    for (int x = 0; x < static_cast<int>(r.w); ++x) {
      glm::vec3 c = paint((x + 0.5f) / r.w, (y + 0.5f) / r.h);
      img.At(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y) =
          glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1.0f);
    }
  }
}

// The cap's top in stage units: tiles under the nine cells, a glowing seam between them, a
// gold border round the board and a darker marble band outside it.
glm::vec3 PaintTop(float s, float t) {
  float flat = kLayers[0].half.x - kLayers[0].radius;
  float x = (s * 2.0f - 1.0f) * flat, z = (1.0f - t * 2.0f) * flat;
  glm::vec3 c = Marble(x * 1.3f, z * 1.3f, 4u) * 0.8f;
  float edge = std::max(std::fabs(x), std::fabs(z));
  if (edge < 3.0f) {
    float cx = x - 2.0f * std::round(x / 2.0f), cz = z - 2.0f * std::round(z / 2.0f);
    float d = 1.0f - std::max(std::fabs(cx), std::fabs(cz));  // 0 at a seam, 1 at a tile centre
    float bevel = SmoothStep(0.05f, 0.16f, d);
    c = Marble(x * 1.7f + 9.0f, z * 1.7f, 8u) * (0.75f + 0.35f * bevel);
    if (cx < -0.85f + 0.1f || cz > 0.85f - 0.1f) c *= 1.0f + 0.25f * (1.0f - bevel);  // lit rims
    c += kGlow * 0.55f * std::exp(-d * d / 0.0015f);
  }
  float border = std::fabs(edge - 3.12f);
  c = glm::mix(c, kGold * (0.85f + 0.3f * SmoothStep(0.1f, 0.0f, border)),
               SmoothStep(0.1f, 0.06f, border));
  return c;
}

glm::vec3 PaintCapSide(float s, float t) {
  glm::vec3 c = kGold * (0.8f + 0.25f * (1.0f - t));
  float groove = std::fabs(t - 0.5f);
  c *= 1.0f - 0.45f * SmoothStep(0.08f, 0.02f, groove);
  float stud = std::fabs(std::fmod(s * 14.0f, 1.0f) - 0.5f);
  c += glm::vec3(0.25f, 0.2f, 0.1f) * SmoothStep(0.12f, 0.0f, stud) *
       SmoothStep(0.15f, 0.0f, groove);
  return c * kSideLight;
}

glm::vec3 PaintBodySide(float s, float t) {
  glm::vec3 c = Marble(s * 7.0f, t * 2.5f, 15u);
  // three recessed panels, one under each column, with a gem in the middle one
  float px = std::fmod(s * 3.0f, 1.0f);
  float inset = std::min({px, 1.0f - px, t, 1.0f - t});
  if (inset > 0.09f) c *= 0.72f;
  if (inset > 0.07f && inset < 0.09f) c = glm::mix(c, kGold, 0.8f);
  glm::vec2 gem((s - 0.5f) * 3.0f * 1.2f, (t - 0.5f) * 1.6f);
  float diamond = std::fabs(gem.x) + std::fabs(gem.y);
  if (diamond < 0.26f)
    c = glm::mix(kGlow * 0.6f, glm::vec3(0.9f, 1.0f, 1.0f),
                 SmoothStep(0.26f, 0.0f, diamond) * (1.0f - gem.y));
  else
    c += kGlow * 0.35f * std::exp(-(diamond - 0.26f) * 18.0f);
  return c * kSideLight;
}

glm::vec3 PaintPlainSide(float s, float t, bool goldLine) {
  glm::vec3 c = Marble(s * 8.0f + 3.0f, t * 1.5f, 23u) * 0.85f;
  if (goldLine) c = glm::mix(c, kGold, SmoothStep(0.3f, 0.22f, std::fabs(t - 0.5f)) * 0.9f);
  return c * kSideLight * (1.0f - 0.25f * t);
}

}  // namespace

Mesh MakeStage() {
  Mesh mesh;
  Material m;
  m.name = "StageStone";
  m.diffuse = glm::vec4(1.0f);
  m.specular = glm::vec3(0.0f);
  m.power = 0.0f;
  m.texture = kStageTexture;
  uint32_t material = mesh.AddMaterial(m);
  for (const Layer& layer : kLayers) {
    size_t first = mesh.faces.size();
    RoundedBoxSpec box;
    box.centre = layer.centre;
    box.half = layer.half;
    box.radius = layer.radius;
    box.roundSegments = 1;
    box.flatSegments = 1;
    box.cutCorners = true;
    box.material = material;
    AddRoundedBox(mesh, box);
    MapLayer(mesh, first, layer);
  }
  Compact(mesh);
  return mesh;
}

Image MakeStageTexture() {
  Image img(static_cast<int>(kAtlas), static_cast<int>(kAtlas), glm::vec4(kStone * 0.5f, 1.0f));
  FillRegion(img, kTop, PaintTop);
  FillRegion(img, kCapSide, PaintCapSide);
  FillRegion(img, kBodySide, PaintBodySide);
  FillRegion(img, kBaseSide, [](float s, float t) { return PaintPlainSide(s, t, true); });
  FillRegion(img, kFootSide, [](float s, float t) { return PaintPlainSide(s, t, false); });
  FillRegion(img, kStoneShade,
             [](float, float t) { return kStoneLight * (0.25f + 0.85f * (1.0f - t)); });
  FillRegion(img, kGoldShade, [](float, float t) { return kGold * (0.3f + 0.85f * (1.0f - t)); });
  return img;
}

Mesh MakePivotFrame() {
  Mesh mesh;
  Material m;
  m.name = "PivotGold";
  m.diffuse = glm::vec4(1.0f, 0.86f, 0.42f, 1.0f);
  m.emissive = glm::vec3(0.30f, 0.24f, 0.08f);
  m.specular = glm::vec3(0.8f);
  m.power = 30.0f;
  m.texture = "data/shadow.png";
  uint32_t material = mesh.AddMaterial(m);
  constexpr float kCorner = 0.53f, kThick = 0.036f, kArm = 0.2f;
  auto shade = [](Vertex& v) {
    float u = 0.56f + 0.12f * v.normal.y;
    if (v.normal.y > 0.2f && v.normal.y < 0.98f) u += 0.12f;
    v.uv = {std::clamp(u, 0.05f, 0.95f), 0.5f};
  };
  // Each bracket is three bars and a knot of 12 triangles: at 1.92 times this size a bar is a
  // couple of pixels thick, so softened normals read as rounding.
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec3 s(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f);
    glm::vec3 at = s * kCorner;
    for (int axis = 0; axis < 3; ++axis) {
      glm::vec3 half(kThick);
      half[axis] = kArm;
      glm::vec3 centre = at;
      centre[axis] -= s[axis] * (kArm - kThick);
      AddSoftBox(mesh, centre, half, 0.6f, material, shade);
    }
    AddSoftBox(mesh, at, glm::vec3(kThick * 1.45f), 1.0f, material, shade);
  }
  return mesh;
}

}  // namespace velmora::tools::art
