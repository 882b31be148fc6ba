// Which meshes count as solid, so that their faces turned from the eye can be left out: boxes
// wound either way, with raised marks standing on or sunk into a face, against sheets, gaps,
// marks that float free and surfaces that disagree.
#include "render/solid_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::render {
namespace {

using platform::Vec3;

struct Shape {
  std::vector<Vec3> positions, normals;
  std::vector<uint32_t> indices;

  // One quad of its own four corners (as meshes store them, a corner per face), wound
  // a, b, c, d, with the normal given.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, bool clockwise = false) {
    const uint32_t base = uint32_t(positions.size());
    for (const Vec3& p : {a, b, c, d}) {
      positions.push_back(p);
      normals.push_back(normal);
    }
    const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    const uint32_t reversed[6] = {0, 2, 1, 0, 3, 2};
    for (uint32_t i : clockwise ? reversed : order) indices.push_back(base + i);
  }
  // A box from lo to hi, each face counter-clockwise seen from outside unless clockwise; the
  // face numbered skip (0 to 5) left out.
  void Box(Vec3 lo, Vec3 hi, bool clockwise = false, int skip = -1) {
    const Vec3 l = lo, h = hi;
    struct Face {
      Vec3 a, b, c, d, n;
    };
    const Face faces[6] = {
        {{l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {0, 0, 1}},
        {{h.x, l.y, l.z}, {l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {0, 0, -1}},
        {{l.x, h.y, l.z}, {l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z}, {0, 1, 0}},
        {{l.x, l.y, h.z}, {l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {0, -1, 0}},
        {{h.x, l.y, h.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {1, 0, 0}},
        {{l.x, l.y, l.z}, {l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z}, {-1, 0, 0}},
    };
    for (int f = 0; f < 6; ++f) {
      if (f == skip) continue;
      Quad(faces[f].a, faces[f].b, faces[f].c, faces[f].d, faces[f].n, clockwise);
    }
  }
  // A raised square mark over the box's top: walls from foot to top round a square of half
  // side r, and a cap, with no floor. inward turns the walls' faces and normals the wrong way.
  void Mark(float r, float foot, float top, bool inward = false) {
    const Vec3 corners[4] = {{-r, 0, -r}, {-r, 0, r}, {r, 0, r}, {r, 0, -r}};
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = corners[i], q = corners[(i + 1) % 4];
      const Vec3 out = glm::normalize((p + q) * 0.5f);
      const Vec3 pf{p.x, foot, p.z}, qf{q.x, foot, q.z}, pt{p.x, top, p.z}, qt{q.x, top, q.z};
      if (inward) {
        Quad(pf, pt, qt, qf, -out);
      } else {
        Quad(pf, qf, qt, pt, out);
      }
    }
    Quad({-r, top, -r}, {-r, top, r}, {r, top, r}, {r, top, -r}, {0, 1, 0});
  }
};

TEST(SolidMesh, ClosedSurfacesAndMarksOnThemAreSolidAndOtherMeshesAreNot) {
  struct Case {
    std::string name;
    Shape shape;
    int expected;
  };
  std::vector<Case> cases;
  auto add = [&](std::string name, int expected, auto build) {
    Case c{std::move(name), {}, expected};
    build(c.shape);
    cases.push_back(std::move(c));
  };
  const Vec3 lo{-1, -1, -1}, hi{1, 1, 1};
  add("box", 1, [&](Shape& s) { s.Box(lo, hi); });
  add("box wound clockwise", -1, [&](Shape& s) { s.Box(lo, hi, true); });
  add("box with a face missing", 0, [&](Shape& s) { s.Box(lo, hi, false, 2); });
  add("mark standing on the top", 1, [&](Shape& s) {
    s.Box(lo, hi);
    s.Mark(0.5f, 1.0f, 1.1f);
  });
  add("mark sunk into the top", 1, [&](Shape& s) {
    s.Box(lo, hi);
    s.Mark(0.5f, 0.95f, 1.1f);
  });
  add("mark floating over the top", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.Mark(0.5f, 1.05f, 1.2f);
  });
  // Plates over the top; 1% of the mesh's size is about 0.01.
  add("plate just over the top", 1, [&](Shape& s) {
    s.Box(lo, hi);
    s.Quad({-0.5f, 1.005f, -0.5f}, {-0.5f, 1.005f, 0.5f}, {0.5f, 1.005f, 0.5f},
           {0.5f, 1.005f, -0.5f}, {0, 1, 0});
  });
  add("plate just over the top, facing it", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.Quad({-0.5f, 1.005f, -0.5f}, {-0.5f, 1.005f, 0.5f}, {0.5f, 1.005f, 0.5f},
           {0.5f, 1.005f, -0.5f}, {0, -1, 0}, true);
  });
  add("plate farther over the top", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.Quad({-0.5f, 1.03f, -0.5f}, {-0.5f, 1.03f, 0.5f}, {0.5f, 1.03f, 0.5f}, {0.5f, 1.03f, -0.5f},
           {0, 1, 0});
  });
  add("mark hanging over the edge", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.Mark(1.3f, 1.0f, 1.1f);
  });
  add("mark turned inside out", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.Mark(0.5f, 1.0f, 1.1f, true);
  });
  add("two boxes wound apart", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.Box({3, 3, 3}, {4, 4, 4}, true);
  });
  add("two boxes wound alike", -1, [&](Shape& s) {
    s.Box(lo, hi, true);
    s.Box({3, 3, 3}, {4, 4, 4}, true);
  });
  add("a sheet", 0, [&](Shape& s) {
    s.Quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1});
  });
  add("a face repeated", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.Quad({-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {0, 0, 1});
  });
  add("an index past the corners", 0, [&](Shape& s) {
    s.Box(lo, hi);
    s.indices.push_back(0);
    s.indices.push_back(1);
    s.indices.push_back(99);
  });
  add("nothing", 0, [](Shape&) {});
  for (const Case& c : cases) {
    EXPECT_EQ(SolidWinding(c.shape.positions, c.shape.normals, c.shape.indices), c.expected)
        << c.name;
  }
}

TEST(SolidMesh, TrianglesOfNoAreaAndRepeatedCornersDoNotMatter) {
  Shape s;
  s.Box({-2, 0, -2}, {2, 3, 2});
  // A sliver whose corners weld into one point, laid against a face.
  s.positions.push_back({-2, 0, 2});
  s.positions.push_back({-2, 0, 2 + 1e-7f});
  s.positions.push_back({-2, 0, 2});
  for (int i = 0; i < 3; ++i) s.normals.push_back({0, 0, 1});
  for (uint32_t i = 0; i < 3; ++i) s.indices.push_back(uint32_t(s.positions.size()) - 3 + i);
  EXPECT_EQ(SolidWinding(s.positions, s.normals, s.indices), 1);
}

}  // namespace
}  // namespace velmora::render
