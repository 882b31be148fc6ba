// Building blocks of the game's models: rounded boxes and raised emblems on flat faces.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "art/art_mesh.h"

namespace velmora::tools::art {

// A flat face seen from outside: right and up span it, normal points out of the model.
struct FaceFrame {
  glm::vec3 centre{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 normal{0.0f, 0.0f, -1.0f};
  glm::vec3 ToWorld(glm::vec2 p, float lift) const {
    return centre + right * p.x + up * p.y + normal * lift;
  }
};

// The top face and the four side faces of an axis box centred on the origin with the given half
// extents; side faces are upright (their up is +y), the top face's up is +z.
std::vector<FaceFrame> BoxFaceFrames(glm::vec3 half, bool withTop, bool withSides);

struct RoundedBoxSpec {
  glm::vec3 centre{0.0f};
  glm::vec3 half{1.0f};
  float radius = 0.2f;
  int flatSegments = 1;   // subdivisions of each face's flat part
  int roundSegments = 3;  // facets between a face and the 45 degree line of its edges
  bool withBottom = true;
  // The underside as one flat fan over the sides' lower rim instead of a rounded face of its
  // own: the camera rarely sees it, but it may pitch far enough to, so it is never left open.
  bool simpleBottom = false;
  // With one round segment: each corner of the box is one triangle between the three bevels
  // instead of three quads round a point; it reads the same at the size the game draws blocks.
  bool cutCorners = false;
  uint32_t material = 0;
  // Called for every vertex once its position and normal are set; sets uv (and may move it).
  std::function<void(Vertex&)> finish;
};

void AddRoundedBox(Mesh& mesh, const RoundedBoxSpec& form);

// A plain box of 12 triangles whose corner normals lean towards the corner by `soften` (0 = flat
// faces, 1 = every corner normal along its diagonal), so that thin bars and knots light as if
// rounded at no cost in triangles.
void AddSoftBox(Mesh& mesh, glm::vec3 centre, glm::vec3 half, float soften, uint32_t material,
                const std::function<void(Vertex&)>& finish);

// One raised piece of an emblem, in the emblem's unit square (about -1..1 each way).
struct ShapePart {
  std::vector<glm::vec2> outline;  // simple polygon, counter-clockwise; empty for a ring
  float ringOuter = 0.0f;          // ring: radii of the annulus
  float ringInner = 0.0f;
  bool smoothWalls = false;  // outline approximates a curve: walls shade smoothly
  int materialSlot = 0;      // index into the materials handed to AddEmblem
  int ringSegments = 8;      // ring: corners of its polygons
  // A wheel: one raised outline whose cap is cut into `slices` coloured sectors round a hub of
  // radius hubRadius (emblem material, the slot after the sectors'); sector i takes material
  // slot materialSlot + i and an equal share of the outline's edges.
  int slices = 0;
  float hubRadius = 0.0f;
};

struct EmblemSpec {
  float scale = 0.55f;    // unit square to face units
  float height = 0.05f;   // how far the cap stands off the face
  float chamfer = 0.03f;  // inward slope of the walls at the cap
  float sink = 0.0f;      // walls start this far under the face (rough faces)
  float uBase = 0.34f;    // shading ramp at the foot of the walls (the crease)
  float uTop = 0.66f;     // at the cap's rim (a highlight)
  float uCap = 0.56f;
  float uSideLift = 0.19f;  // added on upright faces, which the overhead light leaves darker
  // False: each piece is a thin plate lying `height` over the face, its cap only, with no walls
  // or chamfer. The walls of a mark a few hundredths high are under a pixel at the size the game
  // draws blocks, and cost two triangles for every point of the outline.
  bool raised = true;
};

void AddEmblem(Mesh& mesh, const FaceFrame& face, const std::vector<ShapePart>& parts,
               const std::vector<uint32_t>& materials, const EmblemSpec& form);

// The outline of a part's cap: the outline moved inward by the chamfer (in unit units).
std::vector<glm::vec2> CapOutline(const ShapePart& part, const EmblemSpec& form);

// Ear-clipping triangulation of a simple counter-clockwise polygon; index triples.
std::vector<std::array<uint32_t, 3>> Triangulate(const std::vector<glm::vec2>& polygon);

// Point on a circle, angle in degrees counter-clockwise from +x.
glm::vec2 Polar(float radius, float degrees);

}  // namespace velmora::tools::art
