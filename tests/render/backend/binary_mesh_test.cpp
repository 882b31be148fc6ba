// A mesh in the binary .x format loads like its text twin: same triangles, material and
// texture coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/mesh_loader_assimp.h"
#include "render/support/fixture_files.h"

namespace velmora::platform {
namespace {

// Token writer of the binary .x format (32-bit floats).
class BinaryX {
 public:
  // The header is 16 bytes, four fields of four characters, so the space that pads "bin " must
  // stay.
  BinaryX() { bytes_ = "xof 0303bin 0032"; }
  BinaryX& Name(const std::string& name) {
    Word(1);
    Dword(uint32_t(name.size()));
    bytes_ += name;
    return *this;
  }
  BinaryX& Open() { return Token(10); }
  BinaryX& Close() { return Token(11); }
  // One token carries the count and then the values, so {3} is written as 6, 1, 3.
  BinaryX& Ints(const std::vector<uint32_t>& values) {
    Word(6);
    Dword(uint32_t(values.size()));
    for (uint32_t v : values) Dword(v);
    return *this;
  }
  BinaryX& Floats(const std::vector<float>& values) {
    Word(7);
    Dword(uint32_t(values.size()));
    for (float f : values) {
      uint32_t bits;
      // Copying the bits lets Dword write the float low byte first: 1.0f is 0x3F800000, written as
      // 00 00 80 3F.
      std::memcpy(&bits, &f, 4);
      Dword(bits);
    }
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  BinaryX& Token(uint16_t token) {
    Word(token);
    return *this;
  }
  void Word(uint16_t w) {
    bytes_ += char(w & 0xFF);
    bytes_ += char(w >> 8);
  }
  void Dword(uint32_t d) {
    for (int i = 0; i < 4; ++i) bytes_ += char((d >> (8 * i)) & 0xFF);
  }
  std::string bytes_;
};

TEST(BinaryMesh, LoadsATriangleWithItsMaterialAndTextureCoordinates) {
  BinaryX x;
  // The eleven floats are the diffuse colour with alpha, the specular power 4, then the specular
  // and emissive colours.
  x.Name("Material")
      .Name("Flat")
      .Open()
      .Floats({0.25f, 0.5f, 0.75f, 1.0f, 4.0f, 0, 0, 0, 0, 0, 0})
      .Close();
  x.Name("Mesh").Name("Tri").Open();
  x.Ints({3}).Floats({0, 0, 1, 1, 0, 1, 0, 1, 1});
  // One face with three corners, vertices 0, 1 and 2.
  x.Ints({1, 3, 0, 1, 2});
  x.Name("MeshTextureCoords").Open().Ints({3}).Floats({0.25f, 0.75f, 1, 1, 0, 0}).Close();
  // One material, one face entry, and material 0 for that face; the inner braces refer to the
  // material above by its name.
  x.Name("MeshMaterialList").Open().Ints({1, 1, 0}).Open().Name("Flat").Close().Close();
  x.Close();
  velmora::testing::FixtureFolder folder("binary_mesh");
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // loader opens the file.
  std::ofstream(folder.Path() / "data" / "tri.x", std::ios::binary) << x.Bytes();
  velmora::testing::InFolder in(folder.Path());
  MeshData mesh;
  ASSERT_TRUE(LoadMeshFile("data\\tri.x", &mesh));
  EXPECT_EQ(mesh.indices.size(), 3u);
  ASSERT_EQ(mesh.materials.size(), 1u);
  EXPECT_FLOAT_EQ(mesh.materials[0].diffuse.b, 0.75f);
  ASSERT_EQ(mesh.vertices.size(), 3u);
  bool found = false;
  // The vertex is found by its texture coordinates, so the test does not depend on vertex order.
  // The pair 0.25, 0.75 belongs to position (0, 0, 1); a flipped v would give 0.25 and leave found
  // false.
  for (const MeshVertex& v : mesh.vertices) {
    if (v.u == 0.25f && v.v == 0.75f) {
      found = true;
      EXPECT_EQ(v.x, 0.0f);
      EXPECT_EQ(v.z, 1.0f);
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace velmora::platform
