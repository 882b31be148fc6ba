// The counts of a .x mesh file are checked against its size before the mesh library sees it.
#include "render/mesh_claims.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace velmora::render {
namespace {

// Binary .x pieces (32-bit floats): a name, a brace, a list of integers or floats.
std::string Word(uint16_t w) { return {char(w & 0xFF), char(w >> 8)}; }
// Lowest byte first, as the binary form stores its numbers.
std::string Dword(uint32_t d) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += char((d >> (8 * i)) & 0xFF);
  return out;
}
// Token 1, the length, then the letters without a terminator.
std::string Name(const std::string& name) { return Word(1) + Dword(uint32_t(name.size())) + name; }
// Token 6, the number of values, then the values. This length and a mesh count among the values
// are separate claims, and both are tested below.
std::string Ints(const std::vector<uint32_t>& values) {
  std::string out = Word(6) + Dword(uint32_t(values.size()));
  for (uint32_t v : values) out += Dword(v);
  return out;
}
// Zero bytes read as 0.0, so just the number of floats matters: three for a vertex.
std::string Floats(size_t count) {
  return Word(7) + Dword(uint32_t(count)) + std::string(4 * count, '\0');
}
const std::string kOpen = Word(10), kClose = Word(11);

// The header is exactly 16 characters, which lets a case below cut it off with substr(16) and put
// a template before the mesh. The braces in the comment line must not be counted as real ones.
const std::string kTriangle =
    "xof 0303txt 0032\n"
    "// a comment; with { braces }\n"
    "Mesh Tri {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n"
    " MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; }\n}\n";

struct Case {
  const char* what;
  std::string file;
  bool fits;
};

// The false claims sit at different depths, in vertices, faces, normals and skin weights, because
// a check of the first count alone would pass some of them. As an unsigned number, -1 is
// 4294967295.
TEST(MeshClaims, CountsMustFitInTheBytesThatFollowThem) {
  const std::vector<Case> cases = {
      {"a triangle with its normals", kTriangle, true},
      {"template declarations name counts without values",
       "xof 0303txt 0032\ntemplate Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD "
       "nVertices; array Vector vertices[nVertices]; }\n" +
           kTriangle.substr(16),
       true},
      {"a billion vertices in a few bytes",
       "xof 0303txt 0032\nMesh Big {\n 1000000000;\n 0;0;0;;\n 1;\n 3;0,0,0;;\n}\n", false},
      {"a count of -1, taken as four billion", "xof 0303txt 0032\nMesh { -1; 0;0;0;; 0;; }\n",
       false},
      {"a billion faces after honest vertices",
       "xof 0303txt 0032\nMesh { 1; 0;0;0;; 1000000000; 3;0,0,0;; }\n", false},
      {"a billion normals",
       "xof 0303txt 0032\nMesh { 1; 0;0;0;; 0;; MeshNormals { 1000000000; 0;0;1;; } }\n", false},
      {"a billion skin weights",
       "xof 0303txt 0032\nSkinWeights { \"Bone\"; 1000000000; 0; 0.5; }\n", false},
      {"the binary form of a triangle",
       "xof 0303bin 0032" + Name("Mesh") + Name("Tri") + kOpen + Ints({3}) + Floats(9) +
           Ints({1, 3, 0, 1, 2}) + kClose,
       true},
      {"binary: a billion vertices",
       "xof 0303bin 0032" + Name("Mesh") + kOpen + Ints({1000000000}) + Floats(3) + kClose, false},
      {"binary: a list longer than the file",
       "xof 0303bin 0032" + Name("Mesh") + kOpen + Word(6) + Dword(1000000000) + Dword(3), false},
      {"the compressed form", "xof 0303tzip0032" + std::string(40, 'z'), false},
      {"not a mesh file", "<html></html>\n", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(MeshClaimsFit(c.file, &error), c.fits) << c.what << ": " << error;
    // The error text must be set exactly when the file is refused, and stay empty when it fits.
    EXPECT_EQ(error.empty(), c.fits) << c.what;
  }
}

}  // namespace
}  // namespace velmora::render
