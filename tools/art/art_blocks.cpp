#include "art/art_blocks.h"

#include <algorithm>
#include <cmath>

#include "art/art_image.h"

namespace velmora::tools::art {

namespace {

constexpr float kPi = 3.14159265358979f;
const char* const kRamp = "data/shadow.png";

struct Palette {
  const char* name;
  glm::vec3 body;
  glm::vec3 emblem;
};

// Body and emblem colours. The emblem is lighter than a dark body and darker than a light one,
// so that it reads in greyscale as well as in colour.
const Palette kPalettes[kBlockLookCount] = {
    {"Red", {0.86f, 0.12f, 0.10f}, {1.00f, 0.66f, 0.52f}},
    {"Green", {0.16f, 0.66f, 0.16f}, {0.72f, 1.00f, 0.56f}},
    {"Blue", {0.14f, 0.26f, 0.88f}, {0.62f, 0.76f, 1.00f}},
    {"Yellow", {0.96f, 0.76f, 0.08f}, {0.56f, 0.24f, 0.02f}},
    {"Mizu", {0.36f, 0.70f, 0.94f}, {0.90f, 0.97f, 1.00f}},
    {"White", {0.90f, 0.90f, 0.92f}, {0.40f, 0.43f, 0.54f}},
    {"All", {0.30f, 0.31f, 0.36f}, {0.92f, 0.92f, 0.96f}},
    {"Jama", {0.33f, 0.30f, 0.28f}, {0.80f, 0.44f, 0.16f}},
};

// Replaces every convex corner of a counter-clockwise polygon by an arc of the given radius.
std::vector<glm::vec2> RoundCorners(const std::vector<glm::vec2>& poly, float radius,
                                    int segments) {
  std::vector<glm::vec2> out;
  size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 p = poly[i], a = poly[(i + n - 1) % n], b = poly[(i + 1) % n];
    glm::vec2 u1 = glm::normalize(a - p), u2 = glm::normalize(b - p);
    float turn = (p - a).x * (b - p).y - (p - a).y * (b - p).x;
    if (turn <= 0.0f) {  // concave corner stays sharp
      out.push_back(p);
      continue;
    }
    float half = std::acos(std::clamp(glm::dot(u1, u2), -1.0f, 1.0f)) / 2.0f;
    float d = radius / std::tan(half);
    glm::vec2 centre = p + glm::normalize(u1 + u2) * (radius / std::sin(half));
    glm::vec2 t1 = p + u1 * d, t2 = p + u2 * d;
    float a1 = std::atan2(t1.y - centre.y, t1.x - centre.x);
    float a2 = std::atan2(t2.y - centre.y, t2.x - centre.x);
    float delta = a2 - a1;
    while (delta <= 0.0f) delta += 2.0f * kPi;
    for (int k = 0; k <= segments; ++k) {
      float t = a1 + delta * k / segments;
      out.push_back(centre + glm::vec2(std::cos(t), std::sin(t)) * radius);
    }
  }
  return out;
}

std::vector<glm::vec2> Regular(int corners, float radius, float startDegrees, glm::vec2 offset) {
  std::vector<glm::vec2> p;
  for (int i = 0; i < corners; ++i)
    p.push_back(Polar(radius, startDegrees + 360.0f * i / corners) + offset);
  return p;
}

std::vector<glm::vec2> Star(int points, float outer, float inner) {
  std::vector<glm::vec2> p;
  for (int i = 0; i < points * 2; ++i)
    p.push_back(Polar(i % 2 ? inner : outer, 90.0f + 180.0f * i / points));
  return p;
}

// A plus of two bars, turned by degrees.
std::vector<glm::vec2> Plus(float halfWidth, float length, float degrees) {
  const float w = halfWidth, l = length;
  std::vector<glm::vec2> p = {{w, -w}, {l, -w}, {l, w},   {w, w},   {w, l},   {-w, l},
                              {-w, w}, {-l, w}, {-l, -w}, {-w, -w}, {-w, -l}, {w, -l}};
  float a = degrees * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
  for (glm::vec2& v : p) v = {v.x * c - v.y * s, v.x * s + v.y * c};
  return p;
}

// A band that follows waves of water, thick by 2 * halfWidth. The crests and troughs are its
// only corners, so a few points carry the whole wave.
std::vector<glm::vec2> WaveBand(float y0, float halfWidth) {
  constexpr int kSteps = 3;
  std::vector<glm::vec2> lower, upper;
  for (int i = 0; i <= kSteps; ++i) {
    float x = -0.96f + 1.92f * i / kSteps;
    float y = y0 + (i % 2 ? -0.16f : 0.16f);
    lower.push_back({x, y - halfWidth});
    upper.push_back({x, y + halfWidth});
  }
  std::vector<glm::vec2> p = lower;
  for (int i = kSteps; i >= 0; --i) p.push_back(upper[i]);
  return p;
}

// Shading ramp coordinate of a body vertex: the top stays as lit, the sides brighten towards
// the top, the upper bevels catch a highlight and the underside falls into shadow.
void ShadeBody(Vertex& v) {
  const glm::vec3& n = v.normal;
  float side = 1.0f - std::fabs(n.y);
  float u = 0.5f + side * (0.2f + 0.08f * v.position.y / kBlockHalf);
  if (n.y > 0.15f && n.y < 0.985f) u += 0.17f * std::sin(kPi * (n.y - 0.15f) / 0.835f);
  if (n.y < -0.05f) u -= 0.18f * -n.y;
  v.uv = {std::clamp(u, 0.03f, 0.97f), 0.5f};
}

float Noise3(glm::vec3 p) {
  // Sum of two value-noise layers on planes that cut the block; smooth across face seams.
  return 0.6f * ValueNoise(p.x * 3.1f + p.z * 1.7f, p.y * 3.3f - p.z * 0.9f, 7u) +
         0.4f * ValueNoise(p.z * 5.9f - p.y * 2.3f, p.x * 6.1f + p.y * 1.1f, 19u);
}

// Rough stone: the surface is pushed in and out, its normal follows the bumps and the ramp
// mottles it darker and lighter. The body has few vertices, so each one is pushed hard enough
// to read as a hewn facet.
void RoughStone(Vertex& v) {
  constexpr float kAmp = 0.09f, kEps = 0.01f;
  glm::vec3 p = v.position;
  float h = Noise3(p);
  glm::vec3 grad((Noise3(p + glm::vec3(kEps, 0, 0)) - h) / kEps,
                 (Noise3(p + glm::vec3(0, kEps, 0)) - h) / kEps,
                 (Noise3(p + glm::vec3(0, 0, kEps)) - h) / kEps);
  glm::vec3 tangentGrad = grad - v.normal * glm::dot(grad, v.normal);
  v.position += v.normal * (kAmp * (h - 0.5f));
  v.normal = glm::normalize(v.normal - tangentGrad * (kAmp * 2.4f));
  ShadeBody(v);
  float mottle = ValueNoise(p.x * 7.0f + p.y * 3.0f, p.z * 7.0f - p.y * 5.0f, 31u);
  v.uv.x = std::clamp(v.uv.x - 0.05f + 0.3f * (mottle - 0.5f) + 0.14f * (h - 0.5f), 0.03f, 0.97f);
}

Material MakeMaterial(const std::string& name, glm::vec3 colour, float specular, float power) {
  Material m;
  m.name = name;
  m.diffuse = glm::vec4(colour, 1.0f);
  m.specular = glm::vec3(specular);
  m.power = power;
  m.texture = kRamp;
  return m;
}

}  // namespace

const std::vector<BlockInfo>& BlockFiles() {
  static const std::vector<BlockInfo> files = {
      {"red.x", BlockLook::Red},       {"green.x", BlockLook::Green}, {"blue.x", BlockLook::Blue},
      {"yellow.x", BlockLook::Yellow}, {"mizu.x", BlockLook::Mizu},   {"white.x", BlockLook::White},
      {"all.x", BlockLook::All},       {"jama.x", BlockLook::Jama}};
  return files;
}

// Outlines are kept to a dozen or so points: a block is drawn about 30 pixels wide, and every
// point costs three triangles on each of the five faces.
std::vector<ShapePart> EmblemOf(BlockLook look) {
  ShapePart part;
  switch (look) {
    case BlockLook::Red:
      part.ringOuter = 0.94f;
      part.ringInner = 0.54f;
      part.smoothWalls = true;
      part.ringSegments = 8;
      return {part};
    case BlockLook::Green:
      part.outline = RoundCorners(Regular(3, 1.12f, 90.0f, {0.0f, -0.14f}), 0.16f, 2);
      return {part};
    case BlockLook::Blue:
      part.outline =
          RoundCorners({{0.74f, 0.0f}, {0.0f, 1.04f}, {-0.74f, 0.0f}, {0.0f, -1.04f}}, 0.1f, 1);
      return {part};
    case BlockLook::Yellow:
      part.outline = Star(5, 1.1f, 0.47f);
      return {part};
    case BlockLook::Mizu: {
      ShapePart lower = part;
      part.outline = WaveBand(0.36f, 0.15f);
      lower.outline = WaveBand(-0.3f, 0.15f);
      return {part, lower};
    }
    case BlockLook::White:
      part.outline = Plus(0.24f, 0.98f, 0.0f);
      return {part};
    case BlockLook::All:
      // Six coloured sectors, one per kind, round a light hub.
      part.outline = Regular(12, 1.0f, 90.0f, {0.0f, 0.0f});
      part.smoothWalls = true;
      part.slices = 6;
      part.hubRadius = 0.3f;
      return {part};
    case BlockLook::Jama:
      part.outline = Plus(0.25f, 1.0f, 45.0f);
      return {part};
  }
  return {};
}

EmblemSpec EmblemSpecOf(BlockLook look) {
  EmblemSpec form;
  form.scale = look == BlockLook::All ? 0.66f : 0.56f;
  if (look == BlockLook::Jama) {  // the mark is buried in the rough stone at its foot
    form.sink = 0.05f;
    form.height = 0.07f;
    form.uCap = 0.5f;
    form.uTop = 0.58f;
  } else {
    // A plate just clear of the face, far enough over it for the depth buffer to keep the two
    // apart at the camera's distance.
    form.raised = false;
    form.height = 0.008f;
  }
  return form;
}

Mesh MakeBlock(BlockLook look) {
  const Palette& pal = kPalettes[static_cast<int>(look)];
  const bool jama = look == BlockLook::Jama;
  Mesh mesh;
  uint32_t body = mesh.AddMaterial(MakeMaterial(std::string(pal.name) + "Body", pal.body,
                                                jama ? 0.04f : 0.45f, jama ? 6.0f : 28.0f));
  RoundedBoxSpec box;
  box.half = glm::vec3(kBlockHalf);
  box.radius = jama ? 0.13f : 0.24f;
  box.flatSegments = 1;
  box.roundSegments = 1;
  box.simpleBottom = true;
  box.cutCorners = true;
  box.material = body;
  box.finish = jama ? RoughStone : ShadeBody;
  AddRoundedBox(mesh, box);

  std::vector<uint32_t> emblemMaterials;
  if (look == BlockLook::All) {
    for (int i = 0; i < 6; ++i) {
      emblemMaterials.push_back(mesh.AddMaterial(
          MakeMaterial(std::string("AllFacet") + kPalettes[i].name,
                       glm::mix(kPalettes[i].body, glm::vec3(1.0f), 0.12f), 0.6f, 36.0f)));
      mesh.materials[emblemMaterials.back()].emissive = kPalettes[i].body * 0.22f;
    }
  }
  emblemMaterials.push_back(mesh.AddMaterial(MakeMaterial(
      std::string(pal.name) + "Emblem", pal.emblem, jama ? 0.08f : 0.6f, jama ? 8.0f : 36.0f)));
  EmblemSpec form = EmblemSpecOf(look);
  for (const FaceFrame& face : BoxFaceFrames(glm::vec3(kBlockHalf), true, true)) {
    AddEmblem(mesh, face, EmblemOf(look), emblemMaterials, form);
  }
  return mesh;
}

}  // namespace velmora::tools::art
