/*
 * Builds model parts straight into a caller's Mesh: boxes with bevelled or softly lit edges, and
 * flat or raised marks laid on faces. AddEmblem sends a mark to the ring, wheel or plain plate
 * code, which raises walls from an outline to its inset copy and then covers the top. Outlines run
 * counter-clockwise in the emblem's unit square, FaceFrame turns them into 3D points, and the
 * triangles come out clockwise seen from outside. No state is kept between calls; each helper
 * notes the vertex count before it adds a block and works out its indices from there.
 */
#include "art/art_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora::tools::art {

namespace {

constexpr float kPi = 3.14159265358979f;

// Grid coordinates along one axis of a rounded box face: the round part is sampled by equal
// angles so that the facets of the bevel are even.
std::vector<float> AxisGrid(float half, float radius, int flat, int round) {
  // Gives flat + 2 * round + 1 rising values from -half to half. The tangent turns equal angles
  // into distances along the face plane, because a point radius * tan(a) past the flat part is
  // seen from the bevel's axis at angle a. Half 1, radius 0.2, flat 1 and round 1 give -1, -0.8,
  // 0.8 and 1. flat is a divisor, so it must be at least 1.
  float inner = half - radius;
  std::vector<float> g;
  for (int k = round; k >= 1; --k) g.push_back(-inner - radius * std::tan(kPi / 4 * k / round));
  for (int j = 0; j <= flat; ++j) g.push_back(-inner + 2.0f * inner * j / flat);
  for (int k = 1; k <= round; ++k) g.push_back(inner + radius * std::tan(kPi / 4 * k / round));
  return g;
}

// The border of a face's grid, walked the way that face's quads wind; without the four corner
// points when the box's corners are cut.
template <typename Surface>
std::vector<Vertex> GridRim(const std::vector<float>& gb, const std::vector<float>& gc,
                            const Surface& surface, bool cutCorners) {
  std::vector<Vertex> rim;
  // Each side leaves out its last corner, which the next side begins with unless corners are cut,
  // so no grid point comes twice. A 4 by 4 grid gives 12 points, or 8 without the corners.
  const size_t w = gb.size(), h = gc.size(), skip = cutCorners ? 1 : 0;
  for (size_t i = skip; i + 1 < w; ++i) rim.push_back(surface(gb[i], gc[0]));
  for (size_t j = skip; j + 1 < h; ++j) rim.push_back(surface(gb[w - 1], gc[j]));
  for (size_t i = w - 1 - skip; i > 0; --i) rim.push_back(surface(gb[i], gc[h - 1]));
  for (size_t j = h - 1 - skip; j > 0; --j) rim.push_back(surface(gb[0], gc[j]));
  return rim;
}

// Which corner of the box a point near it belongs to: one bit per axis.
int CornerKey(glm::vec3 offset) {
  return (offset.x > 0 ? 1 : 0) | (offset.y > 0 ? 2 : 0) | (offset.z > 0 ? 4 : 0);
}

// The triangle that closes a cut corner, wound like the faces round it (its corners seen from
// outside run clockwise).
void AddCornerTriangle(Mesh& mesh, int key, const std::vector<Vertex>& points, uint32_t material) {
  // Neighbouring faces report the same bevel points, so points at exactly equal positions are
  // merged first. Unless three are left, no triangle is added.
  std::vector<Vertex> unique;
  for (const Vertex& p : points) {
    bool seen = false;
    for (const Vertex& u : unique) seen = seen || u.position == p.position;
    if (!seen) unique.push_back(p);
  }
  if (unique.size() != 3) return;
  glm::vec3 out(key & 1 ? 1.0f : -1.0f, key & 2 ? 1.0f : -1.0f, key & 4 ? 1.0f : -1.0f);
  glm::vec3 turn =
      glm::cross(unique[1].position - unique[0].position, unique[2].position - unique[0].position);
  // out runs along the corner's diagonal. A cross product on the same side means the points run
  // counter-clockwise seen from outside, and swapping two of them turns the triangle round.
  if (glm::dot(turn, out) > 0.0f) std::swap(unique[1], unique[2]);
  uint32_t a = mesh.AddVertex(unique[0]), b = mesh.AddVertex(unique[1]);
  mesh.AddTriangle(a, b, mesh.AddVertex(unique[2]), material);
}

// Closes the underside with a fan from a point on the box's lowest plane, so the box keeps its
// full height; the rim keeps the sides' normals, so the bevels shade on without a seam.
void AddBottomFan(Mesh& mesh, const std::vector<Vertex>& rim, const RoundedBoxSpec& form) {
  // The hub does not come from the box's surface function, so finish has to be called on it here,
  // while the rim points arrive with it applied. Before finish, with half 1 and radius 0.2, the
  // rim along a bevel lies at -0.8 - 0.2 * 0.707 = -0.941 and the hub at -1, so the fan is a very
  // shallow cone.
  Vertex centre{form.centre - glm::vec3(0.0f, form.half.y, 0.0f), {0.0f, -1.0f, 0.0f}, {}};
  if (form.finish) form.finish(centre);
  uint32_t hub = mesh.AddVertex(centre);
  uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
  for (const Vertex& v : rim) mesh.AddVertex(v);
  uint32_t n = static_cast<uint32_t>(rim.size());
  for (uint32_t k = 0; k < n; ++k)
    mesh.AddTriangle(hub, first + k, first + (k + 1) % n, form.material);
}

float Cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Works for counter-clockwise triangles only. A point on an edge or corner counts as inside, so
// Triangulate turns down an ear that another point touches.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  float d1 = Cross2(b - a, p - a), d2 = Cross2(c - b, p - b), d3 = Cross2(a - c, p - c);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Turns the edge a quarter clockwise, which points out of a counter-clockwise polygon: the edge
// (0,0) to (1,0) at the bottom of a square gives (0,-1). The two points must differ, as a zero
// length cannot be normalised.
glm::vec2 OutwardNormal(glm::vec2 from, glm::vec2 to) {
  glm::vec2 d = glm::normalize(to - from);
  return glm::vec2(d.y, -d.x);
}

// The polygon moved inward by distance at every vertex (mitred, limited at sharp corners).
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& poly, float distance) {
  // The result has one point for each input point, in the same order; AddWalls relies on this when
  // it joins base[i] to top[i].
  size_t n = poly.size();
  std::vector<glm::vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 prev = poly[(i + n - 1) % n], cur = poly[i], next = poly[(i + 1) % n];
    glm::vec2 n1 = OutwardNormal(prev, cur), n2 = OutwardNormal(cur, next);
    glm::vec2 m = n1 + n2;
    // Where the outline doubles back on itself the two normals cancel, and the first one stands in
    // for the bisector.
    m = glm::length(m) < 1e-5f ? n1 : glm::normalize(m);
    // Going distance / dot along the bisector keeps both edges exactly distance away: a right
    // angle has a dot of 0.707 and moves by 1.414 * distance. Below a dot of 1/3 the limit of 3 *
    // distance takes over, so a sharp tip cannot shoot across the shape; the 0.2 keeps the
    // division finite.
    float k = std::min(distance / std::max(glm::dot(m, n1), 0.2f), distance * 3.0f);
    out[i] = cur - m * k;
  }
  return out;
}

void AddCap(Mesh& mesh, const FaceFrame& face, const std::vector<glm::vec2>& poly, float scale,
            float lift, float u, uint32_t material) {
  // The vertices go in in polygon order, so the indices from Triangulate only need first added.
  // They are not shared with the walls, because the cap needs the flat face normal and its own u.
  uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
  for (glm::vec2 p : poly) mesh.AddVertex({face.ToWorld(p * scale, lift), face.normal, {u, 0.5f}});
  for (const auto& t : Triangulate(poly))
    mesh.AddTriangle(first + t[0], first + t[1], first + t[2], material);
}

// Walls from the outline at the foot to the inset outline at the cap, one quad per edge; only
// the `count` edges from edge `from` on when count is given.
void AddWalls(Mesh& mesh, const FaceFrame& face, const std::vector<glm::vec2>& base,
              const std::vector<glm::vec2>& top, bool smooth, bool inward, float scale,
              const EmblemSpec& form, uint32_t material, size_t from = 0, size_t count = 0) {
  size_t n = base.size();
  if (count == 0) count = n;
  auto wallNormal = [&](glm::vec2 out2) {
    if (inward) out2 = -out2;
    glm::vec3 out3 = face.right * out2.x + face.up * out2.y;
    // A wall climbs by height while it leans in by chamfer, so height outward plus chamfer along
    // the face normal is at right angles to it. The sink under the face is left out of this slope.
    return glm::normalize(out3 * form.height + face.normal * form.chamfer);
  };
  // The mean of the two edge normals that meet at point i. Neighbouring walls get the same normal
  // there, which hides the edge between them on a curved outline.
  auto vertexOut = [&](size_t i) {
    glm::vec2 a = OutwardNormal(base[(i + n - 1) % n], base[i]);
    glm::vec2 b = OutwardNormal(base[i], base[(i + 1) % n]);
    return glm::normalize(a + b);
  };
  // Each edge gets four vertices of its own, so walls that are not smooth keep a hard crease
  // between them. The modulo lets the last edge run back to point 0.
  for (size_t e = from; e < from + count; ++e) {
    size_t i = e % n, j = (e + 1) % n;
    glm::vec2 edgeOut = OutwardNormal(base[i], base[j]);
    glm::vec3 ni = wallNormal(smooth ? vertexOut(i) : edgeOut);
    glm::vec3 nj = wallNormal(smooth ? vertexOut(j) : edgeOut);
    uint32_t a =
        mesh.AddVertex({face.ToWorld(base[i] * scale, -form.sink), ni, {form.uBase, 0.5f}});
    uint32_t b =
        mesh.AddVertex({face.ToWorld(base[j] * scale, -form.sink), nj, {form.uBase, 0.5f}});
    uint32_t c = mesh.AddVertex({face.ToWorld(top[j] * scale, form.height), nj, {form.uTop, 0.5f}});
    uint32_t d = mesh.AddVertex({face.ToWorld(top[i] * scale, form.height), ni, {form.uTop, 0.5f}});
    // The wall of a hole faces into the hole, so it winds the other way round.
    if (inward) {
      mesh.AddQuad(b, a, d, c, material);
    } else {
      mesh.AddQuad(a, b, c, d, material);
    }
  }
}

std::vector<glm::vec2> Circle(float radius, int segments, bool clockwise) {
  std::vector<glm::vec2> c;
  for (int i = 0; i < segments; ++i) {
    float a = 360.0f * i / segments;
    c.push_back(Polar(radius, clockwise ? -a : a));
  }
  return c;
}

void AddRing(Mesh& mesh, const FaceFrame& face, const ShapePart& part, const EmblemSpec& form,
             uint32_t material) {
  const int kSegments = std::max(part.ringSegments, 3);
  // The chamfer is in face units but the radii are in the unit square, so it is divided by the
  // scale: 0.03 / 0.55 is about 0.055. The outer edge shrinks and the inner one grows by this
  // much, so the band must be wider than twice that.
  float c = form.raised ? form.chamfer / form.scale : 0.0f;
  std::vector<glm::vec2> outer = Circle(part.ringOuter, kSegments, false);
  std::vector<glm::vec2> outerTop = Circle(part.ringOuter - c, kSegments, false);
  std::vector<glm::vec2> inner = Circle(part.ringInner, kSegments, false);
  std::vector<glm::vec2> innerTop = Circle(part.ringInner + c, kSegments, false);
  if (form.raised) {
    AddWalls(mesh, face, outer, outerTop, true, false, form.scale, form, material);
    AddWalls(mesh, face, inner, innerTop, true, true, form.scale, form, material);
  }
  // Outer and inner points alternate, so corner i is at first + 2 * i outside and first + 2 * i +
  // 1 inside. All the circles start at angle 0 with the same number of corners, which is why they
  // pair up by index.
  uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
  for (int i = 0; i < kSegments; ++i) {
    mesh.AddVertex(
        {face.ToWorld(outerTop[i] * form.scale, form.height), face.normal, {form.uCap, 0.5f}});
    mesh.AddVertex(
        {face.ToWorld(innerTop[i] * form.scale, form.height), face.normal, {form.uCap, 0.5f}});
  }
  for (int i = 0; i < kSegments; ++i) {
    uint32_t j = static_cast<uint32_t>((i + 1) % kSegments);
    mesh.AddQuad(first + 2 * i, first + 2 * j, first + 2 * j + 1, first + 2 * i + 1, material);
  }
}

// A wheel's sectors share one outline and one set of walls; only the cap is cut, so a colour
// wheel costs hardly more than a plain raised disc.
void AddWheel(Mesh& mesh, const FaceFrame& face, const ShapePart& part, const EmblemSpec& form,
              const std::vector<uint32_t>& materials, const std::vector<glm::vec2>& top) {
  // Slots past the end take the last material, so a short list still colours each sector. The list
  // must hold at least one entry.
  auto material = [&](int slot) {
    return materials[std::min<size_t>(static_cast<size_t>(slot), materials.size() - 1)];
  };
  const size_t n = part.outline.size(), slices = static_cast<size_t>(part.slices);
  // The caller has checked that the division leaves no remainder. An outline of 24 points in 8
  // slices gives 3 edges each, so a sector is 4 rim points and 2 hub points.
  const size_t edges = n / slices;
  std::vector<glm::vec2> hub;
  // Each hub corner lies in the direction of the rim point where a sector starts, so the borders
  // between sectors run straight towards the middle.
  for (size_t s = 0; s < slices; ++s)
    hub.push_back(glm::normalize(top[s * edges]) * part.hubRadius);
  for (size_t s = 0; s < slices; ++s) {
    uint32_t m = material(part.materialSlot + static_cast<int>(s));
    if (form.raised) {
      AddWalls(mesh, face, part.outline, top, part.smoothWalls, false, form.scale, form, m,
               s * edges, edges);
    }
    std::vector<glm::vec2> sector;
    for (size_t k = 0; k <= edges; ++k) sector.push_back(top[(s * edges + k) % n]);
    // The rim points run counter-clockwise, so the hub corners follow in falling order to close
    // the sector without crossing itself.
    sector.push_back(hub[(s + 1) % slices]);
    sector.push_back(hub[s]);
    AddCap(mesh, face, sector, form.scale, form.height, form.uCap, m);
  }
  AddCap(mesh, face, hub, form.scale, form.height, form.uCap,
         material(part.materialSlot + part.slices));
}

}  // namespace

glm::vec2 Polar(float radius, float degrees) {
  float a = degrees * kPi / 180.0f;
  return {radius * std::cos(a), radius * std::sin(a)};
}

std::vector<FaceFrame> BoxFaceFrames(glm::vec3 half, bool withTop, bool withSides) {
  // In each frame right x up is the opposite of normal. That is what makes a counter-clockwise
  // outline come out clockwise from outside, so a new frame has to keep to it.
  std::vector<FaceFrame> faces;
  if (withTop) faces.push_back({{0, half.y, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  if (withSides) {
    faces.push_back({{0, 0, -half.z}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}});
    faces.push_back({{half.x, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}});
    faces.push_back({{0, 0, half.z}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    faces.push_back({{-half.x, 0, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}});
  }
  return faces;
}

void AddRoundedBox(Mesh& mesh, const RoundedBoxSpec& form) {
  // The box is an inner box with a shell of thickness radius round it. The radius must be above 0,
  // or the normals have no length, and no larger than the smallest half extent, or the clamp range
  // turns inside out.
  glm::vec3 inner = form.half - glm::vec3(form.radius);
  const bool cut = form.cutCorners && form.roundSegments == 1;
  std::map<int, std::vector<Vertex>> corners;  // bevel points round each corner of the box
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      const bool bottom = axis == 1 && sign < 0;
      // Without an underside the side faces still supply all three bevel points of each lower
      // corner.
      if (bottom && !form.withBottom) continue;
      int b = (axis + 1) % 3, c = (axis + 2) % 3;
      std::vector<float> gb =
          AxisGrid(form.half[b], form.radius, form.flatSegments, form.roundSegments);
      std::vector<float> gc =
          AxisGrid(form.half[c], form.radius, form.flatSegments, form.roundSegments);
      auto surface = [&](float vb, float vc) {
        glm::vec3 p(0.0f);
        p[axis] = sign * form.half[axis];
        p[b] = vb;
        p[c] = vc;
        // The nearest point of the inner box gives the normal, and the surface lies radius away
        // along it. With half 1 and radius 0.2, (1,1,0) goes to (0.8,0.8,0) and then out to
        // (0.941,0.941,0). Faces that meet work out the same normal on their shared edge, so the
        // shading runs on across it.
        glm::vec3 q = glm::clamp(p, -inner, inner);
        glm::vec3 n = glm::normalize(p - q);
        Vertex v{form.centre + q + n * form.radius, n, {0.5f, 0.5f}};
        if (form.finish) form.finish(v);
        return v;
      };
      const uint32_t w = static_cast<uint32_t>(gb.size()), h = static_cast<uint32_t>(gc.size());
      auto isCorner = [&](uint32_t i, uint32_t j) {
        return cut && (i == 0 || i == w - 1) && (j == 0 || j == h - 1);
      };
      if (cut) {  // the bevel points next to each corner close the corner triangle
        for (uint32_t j : {0u, h - 1}) {
          for (uint32_t i : {0u, w - 1}) {
            for (Vertex e :
                 {surface(gb[i], gc[j == 0 ? 1 : h - 2]), surface(gb[i == 0 ? 1 : w - 2], gc[j])}) {
              // The key is taken after finish, so a finish that moves points must leave them on
              // their own side of the box's centre.
              corners[CornerKey(e.position - form.centre)].push_back(e);
            }
          }
        }
      }
      if (bottom && form.simpleBottom) {
        std::vector<Vertex> rim = GridRim(gb, gc, surface, cut);
        AddBottomFan(mesh, rim, form);
        continue;
      }
      uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
      for (float vc : gc) {
        for (float vb : gb) mesh.AddVertex(surface(vb, vc));
      }
      for (uint32_t j = 0; j + 1 < h; ++j) {
        for (uint32_t i = 0; i + 1 < w; ++i) {
          uint32_t v00 = first + j * w + i;
          // b, c and axis follow each other in cyclic order, so the positive and the negative side
          // need opposite orders to both wind clockwise from outside.
          std::array<uint32_t, 4> quad = {v00, v00 + w, v00 + w + 1, v00 + 1};
          if (sign < 0) quad = {v00, v00 + 1, v00 + w + 1, v00 + w};
          int drop = -1;
          for (int k = 0; k < 4; ++k) {
            uint32_t local = quad[k] - first;
            if (isCorner(local % w, local / w)) drop = k;
          }
          if (drop < 0) {
            mesh.AddQuad(quad[0], quad[1], quad[2], quad[3], form.material);
          } else {
            // The other three points in the same cyclic order keep the winding. The dropped corner
            // stays in the vertex list unused, so that the row arithmetic holds.
            mesh.AddTriangle(quad[(drop + 1) % 4], quad[(drop + 2) % 4], quad[(drop + 3) % 4],
                             form.material);
          }
        }
      }
    }
  }
  // This has to wait until all faces are done, as the points of one corner come from several of
  // them.
  for (const auto& [key, points] : corners) AddCornerTriangle(mesh, key, points, form.material);
}

void AddSoftBox(Mesh& mesh, glm::vec3 centre, glm::vec3 half, float soften, uint32_t material,
                const std::function<void(Vertex&)>& finish) {
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      int b = (axis + 1) % 3, c = (axis + 2) % 3;
      glm::vec3 normal(0.0f);
      normal[axis] = static_cast<float>(sign);
      // Corners in the order that faces outwards for this side.
      const float sb[4] = {-1, 1, 1, -1}, sc[4] = {-1, -1, 1, 1};
      uint32_t idx[4];
      for (int k = 0; k < 4; ++k) {
        glm::vec3 dir = normal;
        dir[b] = sb[k];
        dir[c] = sc[k];
        // lean is the part of the corner direction that lies in the face. A soften of 0.5 on the
        // +x side gives (1, 0.5, 0.5) before normalising, between the flat normal and the
        // diagonal.
        glm::vec3 lean = dir - normal;
        Vertex v{centre + dir * half, glm::normalize(normal + lean * soften), {0.5f, 0.5f}};
        if (finish) finish(v);
        idx[k] = mesh.AddVertex(v);
      }
      if (sign > 0) {
        mesh.AddQuad(idx[0], idx[3], idx[2], idx[1], material);
      } else {
        mesh.AddQuad(idx[0], idx[1], idx[2], idx[3], material);
      }
    }
  }
}

void AddEmblem(Mesh& mesh, const FaceFrame& face, const std::vector<ShapePart>& parts,
               const std::vector<uint32_t>& materials, const EmblemSpec& faceless) {
  EmblemSpec form = faceless;
  // A top face has |normal.y| = 1 and gets no lift, an upright one gets all of it: with the
  // default values uCap goes from 0.56 to 0.75.
  float lift = form.uSideLift * (1.0f - std::fabs(face.normal.y));
  form.uBase += lift;
  form.uTop += lift;
  form.uCap += lift;
  for (const ShapePart& part : parts) {
    uint32_t material = materials[std::min<size_t>(part.materialSlot, materials.size() - 1)];
    if (part.outline.empty()) {
      AddRing(mesh, face, part, form, material);
      continue;
    }
    std::vector<glm::vec2> top = CapOutline(part, form);
    // If the outline's points do not divide evenly among the slices, the part is drawn as a plain
    // plate in its first material.
    if (part.slices > 0 && part.outline.size() % static_cast<size_t>(part.slices) == 0) {
      AddWheel(mesh, face, part, form, materials, top);
      continue;
    }
    if (form.raised) {
      AddWalls(mesh, face, part.outline, top, part.smoothWalls, false, form.scale, form, material);
    }
    AddCap(mesh, face, top, form.scale, form.height, form.uCap, material);
  }
}

std::vector<glm::vec2> CapOutline(const ShapePart& part, const EmblemSpec& form) {
  if (!form.raised) return part.outline;
  return Inset(part.outline, form.chamfer / form.scale);
}

std::vector<std::array<uint32_t, 3>> Triangulate(const std::vector<glm::vec2>& polygon) {
  std::vector<std::array<uint32_t, 3>> out;
  std::vector<uint32_t> idx(polygon.size());
  for (uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  // Each pass cuts off one ear or leaves the loop, and n points end up as n - 2 triangles. The
  // indices refer to the input polygon, so callers can use them with any list in the same order.
  while (idx.size() > 3 && guard++ < polygon.size() * polygon.size()) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size() && !clipped; ++i) {
      uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
               ic = idx[(i + 1) % idx.size()];
      glm::vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
      // For a counter-clockwise outline the cross product is positive only at a convex corner, the
      // only kind that can be an ear.
      if (Cross2(b - a, c - b) <= 1e-7f) continue;  // reflex or flat corner
      bool empty = true;
      for (uint32_t k : idx) {
        if (k == ia || k == ib || k == ic) continue;
        if (InTriangle(polygon[k], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.push_back({ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
    }
    if (!clipped) break;  // degenerate input: stop rather than loop
  }
  if (idx.size() == 3) out.push_back({idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace velmora::tools::art
