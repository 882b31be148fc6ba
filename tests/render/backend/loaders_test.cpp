// The file readers of the drawing back end: .x meshes through assimp, pictures through
// SDL2_image and the DDS reader, fonts through fontconfig and FreeType.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/backend/font_freetype.h"
#include "platform/backend/image_loader_sdl.h"
#include "platform/backend/mesh_loader_assimp.h"
#include "render/support/fixture_files.h"
#include "render/support/largest_allocation.h"

namespace velmora::platform {
namespace {

using velmora::testing::FixtureFolder;
using velmora::testing::InFolder;

TEST(MeshLoader, KeepsPositionsTextureCoordinatesMaterialAndTextureNameAsTheFileHasThem) {
  FixtureFolder folder("mesh_loader");
  velmora::testing::WriteCubeX(folder.Path() / "data" / "cube.x", {1.0f, 0.5f, 0.0f},
                               "data\\cube.png");
  InFolder in(folder.Path());
  MeshData mesh;
  ASSERT_TRUE(LoadMeshFile("data\\cube.x", &mesh));
  ASSERT_EQ(mesh.subsets.size(), 1u);
  EXPECT_EQ(mesh.subsets[0].indexCount, 36u);
  ASSERT_EQ(mesh.materials.size(), 1u);
  EXPECT_FLOAT_EQ(mesh.materials[0].diffuse.g, 0.5f);
  EXPECT_FLOAT_EQ(mesh.materials[0].power, 8.0f);
  EXPECT_EQ(mesh.textureNames[0], "data\\cube.png");
  // The vertex the file lists with (0.25, 0.75) at (-1, -1, +1) is still there unchanged.
  bool found = false;
  for (const MeshVertex& v : mesh.vertices) {
    if (v.u == 0.25f && v.v == 0.75f) {
      found = true;
      EXPECT_EQ(v.x, -1.0f);
      EXPECT_EQ(v.y, -1.0f);
      EXPECT_EQ(v.z, 1.0f);
      EXPECT_EQ(v.nz, 1.0f);
    }
  }
  EXPECT_TRUE(found);
}

TEST(MeshLoader, MissingAndBrokenFilesFail) {
  FixtureFolder folder("mesh_broken");
  std::ofstream(folder.Path() / "data" / "broken.x") << "xof 0303txt 0032\nMesh { 3; oops";
  InFolder in(folder.Path());
  MeshData mesh;
  EXPECT_FALSE(LoadMeshFile("data\\missing.x", &mesh));
  EXPECT_FALSE(LoadMeshFile("data/broken.x", &mesh));
}

// A small file claiming ten million vertices would have the library make room for them all before
// it finds the file too short; the claim is refused before the library sees it.
TEST(MeshLoader, CountsTheFileCannotHoldAreRefusedBeforeTheLibraryAllocates) {
  FixtureFolder folder("mesh_claims");
  std::ofstream(folder.Path() / "data" / "big.x")
      << "xof 0303txt 0032\nMesh Big {\n 10000000;\n 0.0;0.0;0.0;;\n 1;\n 3;0,0,0;;\n}\n";
  InFolder in(folder.Path());
  MeshData mesh;
  ::testing::internal::CaptureStderr();
  velmora::testing::ResetLargestAllocation();
  EXPECT_FALSE(LoadMeshFile("data\\big.x", &mesh));
  const size_t largest = velmora::testing::LargestAllocation();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_LT(largest, size_t{1} << 20);
  EXPECT_NE(err.find("10000000 vertices"), std::string::npos) << err;
}

// Each picture read as it is loaded, and decoded ahead on other threads (as start-up does while
// the window is made): the same pictures and the same refusals either way.
TEST(ImageLoader, ReadsPngAndDdsAndRefusesOthersAtOnceOrDecodedAhead) {
  for (const bool ahead : {false, true}) {
    FixtureFolder folder(ahead ? "images_ahead" : "images");
    ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "a.png", 3, 2, 0xFF808080u));
    std::ofstream(folder.Path() / "data" / "text.png") << "not a picture";
    // A 1 x 1 A8R8G8B8 DDS of 0x80102030, named by its content, not its extension.
    std::string dds(128, '\0');
    dds.replace(0, 4, "DDS ");
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) dds[at + i] = char(v >> (8 * i));
    };
    put(4, 124), put(12, 1), put(16, 1), put(76, 32), put(80, 0x41), put(88, 32);
    put(92, 0xFF0000), put(96, 0xFF00), put(100, 0xFF), put(104, 0xFF000000);
    dds += std::string("\x30\x20\x10\x80", 4);
    std::ofstream(folder.Path() / "data" / "bubble.bin", std::ios::binary) << dds;
    InFolder in(folder.Path());
    if (ahead) {
      PrefetchImages({"data\\a.png", "data\\bubble.bin", "data\\text.png", "data\\none.png"});
    }
    render::Image image;
    ASSERT_TRUE(LoadImageFile("data\\a.png", &image)) << ahead;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(render::TexelAt(image, 2, 1), 0xFF808080u);
    ASSERT_TRUE(LoadImageFile("data\\bubble.bin", &image)) << ahead;
    EXPECT_EQ(render::TexelAt(image, 0, 0), 0x80102030u);
    EXPECT_FALSE(LoadImageFile("data\\text.png", &image)) << ahead;
    EXPECT_FALSE(LoadImageFile("data\\none.png", &image)) << ahead;
    // A picture decoded ahead is taken once: loaded again, the file is read as it is now.
    ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "a.png", 5, 4, 0xFF102030u));
    ASSERT_TRUE(LoadImageFile("data\\a.png", &image)) << ahead;
    EXPECT_EQ(image.width, 5) << ahead;
  }
}

TEST(FontAtlas, FindsASubstituteForTheGameFaceAndRastersItsGlyphs) {
  GlyphAtlas atlas;
  ASSERT_TRUE(BuildGlyphAtlas("Rockwell Extra Bold", 30, 0, 600, false, &atlas));
  EXPECT_FALSE(atlas.file.empty());
  EXPECT_EQ(atlas.metrics.lineHeight, 30);
  EXPECT_GT(atlas.metrics.ascent, 15);
  EXPECT_LT(atlas.metrics.ascent, 30);
  EXPECT_GT(atlas.metrics.advance['W'], atlas.metrics.advance['I']);
  const GlyphAtlas::Glyph& a = atlas.glyphs['A'];
  EXPECT_GT(a.width, 0);
  EXPECT_LE(a.x + a.width, atlas.width);
  EXPECT_LE(a.y + a.height, atlas.height);
}

// A font so tall that some glyphs are wider than the atlas (a few hundred pixels) leaves those
// glyphs out, keeping their advance, and every glyph it keeps lies inside the atlas.
TEST(FontAtlas, GlyphsWiderThanTheAtlasAreLeftOut) {
  GlyphAtlas atlas;
  ASSERT_TRUE(BuildGlyphAtlas("Rockwell Extra Bold", 900, 0, 600, false, &atlas));
  EXPECT_EQ(atlas.glyphs['W'].width, 0);
  EXPECT_GT(atlas.metrics.advance['W'], 512);
  EXPECT_GT(atlas.glyphs['.'].width, 0);
  for (int c = 0; c < 256; ++c) {
    const GlyphAtlas::Glyph& g = atlas.glyphs[c];
    EXPECT_LE(g.x + g.width, atlas.width) << c;
    EXPECT_LE(g.y + g.height, atlas.height) << c;
  }
}

// Each atlas built ahead on other threads (as start-up does while the window is made) is the one
// built on the spot, and a face that cannot be had is told of when its atlas is taken, once.
TEST(FontAtlas, BuiltAheadTheAtlasAndItsFailureAreThoseBuiltOnTheSpot) {
  GlyphAtlas now;
  ASSERT_TRUE(BuildGlyphAtlas("Rockwell Extra Bold", 30, 0, 600, false, &now));
  PrefetchGlyphAtlases({{"Rockwell Extra Bold", 30, 0, 600, false},
                        {"Rockwell Extra Bold", 22, 0, 600, false},
                        {"No Such Face At Height Zero", 0, 0, 600, false}});
  ::testing::internal::CaptureStderr();
  GlyphAtlas ahead, small, none;
  ASSERT_TRUE(BuildGlyphAtlas("Rockwell Extra Bold", 30, 0, 600, false, &ahead));
  ASSERT_TRUE(BuildGlyphAtlas("Rockwell Extra Bold", 22, 0, 600, false, &small));
  EXPECT_FALSE(BuildGlyphAtlas("No Such Face At Height Zero", 0, 0, 600, false, &none));
  EXPECT_FALSE(BuildGlyphAtlas("No Such Face At Height Zero", 0, 0, 600, false, &none));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ahead.file, now.file);
  EXPECT_EQ(ahead.width, now.width);
  EXPECT_EQ(ahead.height, now.height);
  EXPECT_EQ(ahead.coverage, now.coverage);
  EXPECT_EQ(ahead.metrics.ascent, now.metrics.ascent);
  EXPECT_EQ(ahead.metrics.advance, now.metrics.advance);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(ahead.glyphs[c].x, now.glyphs[c].x) << c;
    EXPECT_EQ(ahead.glyphs[c].y, now.glyphs[c].y) << c;
    EXPECT_EQ(ahead.glyphs[c].width, now.glyphs[c].width) << c;
    EXPECT_EQ(ahead.glyphs[c].bearingY, now.glyphs[c].bearingY) << c;
  }
  EXPECT_EQ(small.metrics.lineHeight, 22);
  EXPECT_LT(small.height, ahead.height);
  const std::string line = "no font found for \"No Such Face At Height Zero\"";
  const size_t first = err.find(line);
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(line, first + 1), std::string::npos) << err;
}

}  // namespace
}  // namespace velmora::platform
