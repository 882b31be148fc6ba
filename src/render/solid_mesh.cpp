#include "render/solid_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace velmora::render {

namespace {

using platform::Vec3;
using Triangle = std::array<uint32_t, 3>;

uint64_t EdgeKey(uint32_t from, uint32_t to) { return uint64_t(from) << 32 | to; }

int Root(std::vector<int>& parent, int i) {
  while (parent[size_t(i)] != i) {
    parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    i = parent[size_t(i)];
  }
  return i;
}

// Squared distance from p to the triangle abc (its closest point, region by region).
float DistanceSquared(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  auto squared = [&](const Vec3& q) { return glm::dot(p - q, p - q); };
  if (d1 <= 0 && d2 <= 0) return squared(a);
  const Vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return squared(b);
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return squared(a + ab * (d1 / (d1 - d3)));
  const Vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return squared(c);
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return squared(a + ac * (d2 / (d2 - d6)));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    return squared(b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
  }
  const float denominator = 1.0f / (va + vb + vc);
  return squared(a + ab * (vb * denominator) + ac * (vc * denominator));
}

// Whether the ray from p along d passes through the triangle abc ahead of p.
bool RayCrosses(const Vec3& p, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 e1 = b - a, e2 = c - a;
  const Vec3 h = glm::cross(d, e2);
  const float det = glm::dot(e1, h);
  if (std::fabs(det) < 1e-12f) return false;
  const float inverse = 1.0f / det;
  const Vec3 s = p - a;
  const float u = glm::dot(s, h) * inverse;
  if (u < 0 || u > 1) return false;
  const Vec3 q = glm::cross(s, e1);
  const float v = glm::dot(d, q) * inverse;
  if (v < 0 || u + v > 1) return false;
  return glm::dot(e2, q) * inverse > 0;
}

}  // namespace

int SolidWinding(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                 const std::vector<uint32_t>& indices) {
  float extent = 0.0f;
  for (const Vec3& p : positions) {
    extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  if (positions.empty() || extent == 0.0f || !std::isfinite(extent)) return 0;
  // Corners closer than this are one corner: meshes repeat a corner for each normal it has.
  const float quantum = extent * 1e-5f;
  std::map<std::array<long long, 3>, uint32_t> welded;
  std::vector<uint32_t> weld(positions.size());
  std::vector<Vec3> corner;
  for (size_t i = 0; i < positions.size(); ++i) {
    const std::array<long long, 3> cell = {std::llround(positions[i].x / quantum),
                                           std::llround(positions[i].y / quantum),
                                           std::llround(positions[i].z / quantum)};
    auto [it, added] = welded.emplace(cell, uint32_t(corner.size()));
    if (added) corner.push_back(positions[i]);
    weld[i] = it->second;
  }

  // Triangles of no area draw nothing and are left out.
  std::vector<Triangle> triangles;
  std::vector<Triangle> source;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Triangle s = {indices[i], indices[i + 1], indices[i + 2]};
    if (s[0] >= positions.size() || s[1] >= positions.size() || s[2] >= positions.size()) return 0;
    const Triangle t = {weld[s[0]], weld[s[1]], weld[s[2]]};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
    triangles.push_back(t);
    source.push_back(s);
  }
  if (triangles.empty()) return 0;

  // Each directed edge belongs to one triangle; a second one there means three faces meet at
  // the edge or neighbours wind opposite ways.
  std::unordered_map<uint64_t, int> edgeOwner;
  for (size_t t = 0; t < triangles.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const uint64_t key = EdgeKey(triangles[t][size_t(k)], triangles[t][size_t((k + 1) % 3)]);
      if (!edgeOwner.emplace(key, int(t)).second) return 0;
    }
  }
  std::vector<int> parent(triangles.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<std::array<bool, 3>> open(triangles.size(), {false, false, false});
  for (size_t t = 0; t < triangles.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      auto reverse =
          edgeOwner.find(EdgeKey(triangles[t][size_t((k + 1) % 3)], triangles[t][size_t(k)]));
      if (reverse == edgeOwner.end()) {
        open[t][size_t(k)] = true;
      } else {
        parent[size_t(Root(parent, int(t)))] = Root(parent, reverse->second);
      }
    }
  }
  std::unordered_map<int, bool> pieceOpen;
  std::unordered_map<int, double> pieceVolume;
  for (size_t t = 0; t < triangles.size(); ++t) {
    const int root = Root(parent, int(t));
    pieceOpen[root] = pieceOpen[root] || open[t][0] || open[t][1] || open[t][2];
    const Vec3 &a = corner[triangles[t][0]], &b = corner[triangles[t][1]],
               &c = corner[triangles[t][2]];
    pieceVolume[root] += double(glm::dot(a, glm::cross(b, c)));
  }

  // Every closed surface must enclose some room, and all of them wound the same way.
  int winding = 0;
  const double tiny = 1e-9 * double(extent) * extent * extent;
  for (const auto& [root, isOpen] : pieceOpen) {
    if (isOpen) continue;
    const double volume = pieceVolume[root];
    if (std::fabs(volume) <= tiny) return 0;
    const int sign = volume > 0 ? 1 : -1;
    if (winding != 0 && sign != winding) return 0;
    winding = sign;
  }
  if (winding == 0) return 0;

  std::vector<size_t> closed;
  for (size_t t = 0; t < triangles.size(); ++t) {
    if (!pieceOpen[Root(parent, int(t))]) closed.push_back(t);
  }
  auto distanceToClosed = [&](const Vec3& p) {
    float nearest = std::numeric_limits<float>::max();
    for (size_t t : closed) {
      const Triangle& tri = triangles[t];
      nearest =
          std::min(nearest, DistanceSquared(p, corner[tri[0]], corner[tri[1]], corner[tri[2]]));
    }
    return std::sqrt(nearest);
  };
  // A plate lying this close over a closed surface, facing away from it, is seen from behind
  // only through the gap between the two at a glancing angle, a sliver under a pixel; it may go
  // with the faces it lies on.
  const float plateGap = extent * 0.01f;
  enum class Place { OnOrInside, JustOver, Away };
  auto placeOf = [&](const Vec3& p) {
    const float distance = distanceToClosed(p);
    if (distance <= 10.0f * quantum) return Place::OnOrInside;
    // Inside when rays in two unrelated directions each leave through an odd number of faces.
    for (const Vec3& d : {Vec3(0.5383f, 0.6127f, 0.5786f), Vec3(-0.4411f, 0.7313f, -0.5203f)}) {
      int crossings = 0;
      for (size_t t : closed) {
        const Triangle& tri = triangles[t];
        crossings += RayCrosses(p, d, corner[tri[0]], corner[tri[1]], corner[tri[2]]) ? 1 : 0;
      }
      if (crossings % 2 == 0) return distance <= plateGap ? Place::JustOver : Place::Away;
    }
    return Place::OnOrInside;
  };
  std::vector<bool> checked(corner.size(), false);
  std::unordered_set<int> plates;  // open pieces whose rim lies just over the surface
  for (size_t t = 0; t < triangles.size(); ++t) {
    if (!pieceOpen[Root(parent, int(t))]) continue;
    // An open piece's faces must turn outward as its normals say, like the closed ones.
    if (normals.size() != positions.size()) return 0;
    const Vec3 &a = corner[triangles[t][0]], &b = corner[triangles[t][1]],
               &c = corner[triangles[t][2]];
    const Vec3 facing = glm::cross(b - a, c - a) * float(winding);
    const Vec3 said = normals[source[t][0]] + normals[source[t][1]] + normals[source[t][2]];
    if (glm::dot(facing, said) <= 0.0f) return 0;
    for (int k = 0; k < 3; ++k) {
      if (!open[t][size_t(k)]) continue;
      for (uint32_t end : {triangles[t][size_t(k)], triangles[t][size_t((k + 1) % 3)]}) {
        // Each corner of an open edge is looked at once, though two open edges meet there.
        if (checked[end]) continue;
        checked[end] = true;
        const Place place = placeOf(corner[end]);
        if (place == Place::Away) return 0;
        if (place == Place::JustOver) plates.insert(Root(parent, int(t)));
      }
    }
  }
  // Every face of a plate must turn away from the surface under it: a step along its facing
  // takes it farther off.
  for (size_t t = 0; t < triangles.size(); ++t) {
    if (!plates.count(Root(parent, int(t)))) continue;
    const Vec3 &a = corner[triangles[t][0]], &b = corner[triangles[t][1]],
               &c = corner[triangles[t][2]];
    const Vec3 centre = (a + b + c) / 3.0f;
    const Vec3 facing = glm::normalize(glm::cross(b - a, c - a)) * float(winding);
    if (distanceToClosed(centre + facing * (plateGap * 0.5f)) <= distanceToClosed(centre)) {
      return 0;
    }
  }
  return winding;
}

}  // namespace velmora::render
