// Solid meshes are drawn without the faces turned from the eye: a box must still show its near,
// lit faces under every world matrix, mirrored ones too, a box open towards the eye must still
// show its inside, and a see-through box its far face.
#include <gtest/gtest.h>

#include "render/gl/gl_device.h"
#include "render/renderer.h"
#include "render/support/fixture_files.h"

namespace velmora::render {
namespace {

using velmora::testing::FixtureFolder;
using velmora::testing::InFolder;

constexpr int kWidth = 128, kHeight = 96;

class SolidPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    const velmora::testing::FlatColour grey{0.4f, 0.4f, 0.4f};
    velmora::testing::WriteCubeX(folder.Path() / "closed.x", grey);
    velmora::testing::WriteCubeX(folder.Path() / "open.x", grey, "", 1);  // no -z face
    // Every corner but one samples (0.5, 0.5), in the black middle rows; with the second
    // coordinate ignored, (0.5, 0) lands between the white first and last rows' middle texels.
    std::vector<uint32_t> texels(16, 0xFF000000u);
    for (int row : {0, 3}) texels[size_t(row) * 4 + 1] = texels[size_t(row) * 4 + 2] = 0xFFFFFFFFu;
    ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "rows.png", 4, 4, texels));
    velmora::testing::WriteCubeX(folder.Path() / "patterned.x", grey, "data\\rows.png");
    in = std::make_unique<InFolder>(folder.Path());
    ASSERT_EQ(renderer.CreateDevice(render::gl::OffscreenGlDevice::Create(kWidth, kHeight), kWidth,
                                    kHeight, true),
              1);
    // The eye looks along +z at the box; the light comes from the eye, so a face turned to the
    // eye is lit and a face turned away has the ambient light only.
    renderer.SetCamera(0, 0, -6, 0, 0, 0, 0, 1, 0);
    Light light;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0, 0, 1};
    renderer.SetupLight(0, light);
    closed = renderer.LoadMesh("closed.x");
    open = renderer.LoadMesh("open.x");
    patterned = renderer.LoadMesh("patterned.x");
    ASSERT_GE(closed, 0);
    ASSERT_GE(open, 0);
    ASSERT_GE(patterned, 0);
  }
  void TearDown() override {
    renderer.ReleaseAll();
    in.reset();
  }
  // The red channel at the middle of the picture of the mesh drawn over black.
  int Middle(MeshId mesh, const platform::Mat4& world, uint32_t colourOp = kOpModulate,
             float alpha = 1.0f, uint32_t texCoords = kTexCoordCount2) {
    renderer.ClearScreen(0xFF000000u);
    renderer.BeginDraw();
    renderer.SetStageState(0, kStageColorOp, colourOp);
    renderer.SetStageState(0, kStageColorArg1, kArgTexture);
    renderer.SetStageState(0, kStageColorArg2, kArgCurrent);
    renderer.SetStageState(0, kStageTextureTransformFlags, texCoords);
    renderer.DrawMeshWorld(mesh, world, alpha, true);
    renderer.EndDraw();
    renderer.PresentFrame(nullptr, nullptr);
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    EXPECT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &argb, &w, &h));
    return argb.empty() ? -1 : int((argb[size_t(kHeight / 2) * kWidth + kWidth / 2] >> 16) & 0xFF);
  }

  FixtureFolder folder{"solid"};
  std::unique_ptr<InFolder> in;
  Renderer renderer;
  MeshId closed = -1, open = -1, patterned = -1;
};

TEST_F(SolidPixels, NearFacesShowUnderEveryWorldAndAnOpenBoxShowsItsInside) {
  using namespace platform;
  struct Case {
    const char* name;
    bool openBox;
    Mat4 world;
    bool lit;  // a face turned to the eye, else the inside of the far face
  };
  const Case cases[] = {
      {"as made", false, MatrixIdentity(), true},
      {"turned", false, MatrixRotationY(2.5f), true},
      {"mirrored", false, MatrixScaling(-1, 1, 1), true},
      {"mirrored twice", false, MatrixScaling(-1, -1, 1), true},
      {"mirrored and squashed", false, MatrixScaling(1, 0.5f, -1.5f), true},
      {"open towards the eye", true, MatrixIdentity(), false},
      {"open, mirrored", true, MatrixScaling(-1, 1, 1), false},
  };
  for (const Case& c : cases) {
    const int red = Middle(c.openBox ? open : closed, c.world);
    if (c.lit) {
      EXPECT_GT(red, 120) << c.name;
    } else {
      EXPECT_GT(red, 25) << c.name;  // drawn, not left black
      EXPECT_LT(red, 90) << c.name;
    }
  }
  // At half alpha the far face (drawn first, unlit: 51) shows through the near one (153):
  // 0.5 x 153 + 0.5 x (0.5 x 51) over black, where the near face alone would give 76.
  EXPECT_NEAR(Middle(closed, MatrixIdentity(), kOpModulate, 0.5f), 89, 4);
}

// The face turned to the eye, 0.4 grey with specular 0.2 at power 8, lit from the eye: ambient
// 0.4 x 0.5, diffuse 0.4, and the whole specular where the highlight sits.
TEST_F(SolidPixels, LightSpecularAndColourOperationAddUpAsTheStatesSay) {
  struct Case {
    const char* name;
    bool lightOn;
    float specular;
    uint32_t op;
    int red;
    bool patterned = false;  // the box textured with rows.png
    uint32_t texCoords = kTexCoordCount2;
  };
  const Case cases[] = {
      {"ambient only", false, 0, kOpModulate, 51},
      {"lit", true, 0, kOpModulate, 153},
      {"lit with a highlight", true, 1, kOpModulate, 204},
      {"doubled", true, 0, kOpModulate2x, 255},
      {"the lit colour alone", true, 0, kOpSelectArg2, 153},
      {"the white texture alone", true, 0, kOpSelectArg1, 255},
      {"black texel, highlight only", true, 1, kOpModulate, 51, true},
      {"one coordinate: white texel", true, 1, kOpModulate, 204, true, kTexCoordCount1},
      {"one coordinate, no highlight", true, 0, kOpModulate, 153, true, kTexCoordCount1},
  };
  for (const Case& c : cases) {
    Light light;
    light.diffuse = {1, 1, 1, 1};
    light.specular = {c.specular, c.specular, c.specular, 1};
    light.direction = {0, 0, 1};
    renderer.SetupLight(0, light);
    renderer.EnableLight(0, c.lightOn);
    EXPECT_NEAR(Middle(c.patterned ? patterned : closed, platform::MatrixIdentity(), c.op, 1.0f,
                       c.texCoords),
                c.red, 4)
        << c.name;
  }
}

}  // namespace
}  // namespace velmora::render
