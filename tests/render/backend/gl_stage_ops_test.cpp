// The scene program's reproduction of the game's lighting and texture-stage states, on a quad
// that fills the view: each state's colour checked on the real OpenGL device off screen.
#include <gtest/gtest.h>

#include <cstring>

#include "render/gl/gl_device.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "render/support/fixture_files.h"

namespace velmora::render {
namespace {

using velmora::testing::FixtureFolder;
using velmora::testing::InFolder;

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

class StageOps : public ::testing::Test {
 protected:
  void SetUp() override {
    // A uniform picture of (0.8, 0.4, 0.2), and one whose four rows differ.
    ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "flat.png", 2, 2, 0xFFCC6633));
    std::vector<uint32_t> rows = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    ASSERT_TRUE(WriteRows(folder.Path() / "data" / "rows.png", rows));
    in = std::make_unique<InFolder>(folder.Path());
    using gl::OffscreenGlDevice;
    ASSERT_EQ(renderer.CreateDevice(
                  OffscreenGlDevice::Create(256, 192, OffscreenGlDevice::Show::No, Smoothing()),
                  256, 192, true),
              1);
    ASSERT_EQ(OffscreenGlDevice::Samples(renderer.Device()) > 1,
              Smoothing() == gl::EdgeSmoothing::On);
    renderer.SetCamera(0, 0, 0, 0, 0, 1, 0, 1, 0);
  }
  virtual gl::EdgeSmoothing Smoothing() const { return gl::EdgeSmoothing::Off; }
  void TearDown() override {
    renderer.ReleaseAll();
    in.reset();
  }
  static bool WriteRows(const std::filesystem::path& path, const std::vector<uint32_t>& rows) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(rows.data()), 1, int(rows.size()), 32, 4, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = s && IMG_SavePNG(s, path.string().c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    return ok;
  }
  // A quad of the given material and picture filling the view 10 units ahead.
  ModelId Quad(const Material& material, const char* picture, float ahead = 10) {
    const ModelId id =
        renderer.CreateVertexModel(4, 6, sizeof(QuadVertex), kFvfXyz | kFvfTex1, material, picture);
    void* data = nullptr;
    const QuadVertex corners[4] = {{-2 * ahead, -2 * ahead, ahead, 0, 1},
                                   {2 * ahead, -2 * ahead, ahead, 1, 1},
                                   {2 * ahead, 2 * ahead, ahead, 1, 0},
                                   {-2 * ahead, 2 * ahead, ahead, 0, 0}};
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    EXPECT_EQ(renderer.LockModelVertices(id, &data), 1);
    std::memcpy(data, corners, sizeof(corners));
    renderer.UnlockModelVertices(id);
    EXPECT_EQ(renderer.LockModelIndices(id, &data), 1);
    std::memcpy(data, indices, sizeof(indices));
    renderer.UnlockModelIndices(id);
    return id;
  }
  // Draws the quad over a black screen with the given stage-0 colour operation and returns the
  // presented picture.
  std::vector<uint32_t> Draw(ModelId quad, uint32_t colourOp, uint32_t texCoordCount) {
    return DrawInOrder({{quad, platform::MatrixIdentity()}}, colourOp, texCoordCount);
  }
  // The same, drawing each quad with its world matrix in turn.
  std::vector<uint32_t> DrawInOrder(const std::vector<std::pair<ModelId, platform::Mat4>>& quads,
                                    uint32_t colourOp, uint32_t texCoordCount) {
    renderer.ClearScreen(0xFF000000);
    renderer.BeginDraw();
    renderer.SetStageState(0, kStageColorOp, colourOp);
    renderer.SetStageState(0, kStageColorArg1, kArgTexture);
    renderer.SetStageState(0, kStageColorArg2, kArgCurrent);
    renderer.SetStageState(0, kStageTextureTransformFlags, texCoordCount);
    for (const auto& [quad, world] : quads) renderer.DrawVertexModel(quad, world);
    renderer.EndDraw();
    renderer.PresentFrame(nullptr, nullptr);
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    EXPECT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &argb, &w, &h));
    return argb;
  }

  void CheckBackdropFrames();
  // The orange picture on a small quad in the middle of the view, turned by a fifth of a right
  // angle.
  std::vector<uint32_t> DrawTurnedQuad() {
    Material material;
    material.diffuse = {1, 1, 1, 1};
    material.emissive = {1, 1, 1, 1};
    const ModelId quad = Quad(material, "data\\flat.png");
    const platform::Mat4 turned = platform::MatrixMultiply(platform::MatrixScaling(0.15f, 0.15f, 1),
                                                           platform::MatrixRotationZ(0.314f));
    return DrawInOrder({{quad, turned}}, kOpSelectArg1, kTexCoordCount2);
  }

  FixtureFolder folder{"stage_ops"};
  std::unique_ptr<InFolder> in;
  Renderer renderer;
};

TEST_F(StageOps, ColourOperationsCombineTheTextureWithTheLitColour) {
  // No normals: the lit colour is emissive + ambient x global ambient (0.5) = 0.25 + 0.25.
  Material material;
  material.diffuse = {0, 0, 0, 1};
  material.ambient = {0.5f, 0.5f, 0.5f, 1};
  material.emissive = {0.25f, 0.25f, 0.25f, 1};
  const ModelId quad = Quad(material, "data\\flat.png");
  struct Case {
    uint32_t op;
    int r, g, b;
  };
  const Case cases[] = {
      {kOpSelectArg1, 204, 102, 51},   // the texture
      {kOpSelectArg2, 128, 128, 128},  // the lit colour
      {kOpModulate, 102, 51, 26},
      {kOpModulate2x, 204, 102, 51},
  };
  for (const Case& c : cases) {
    const uint32_t centre = Draw(quad, c.op, kTexCoordCount2)[96 * 256 + 128];
    EXPECT_NEAR(Channel(centre, 16), c.r, 3) << c.op;
    EXPECT_NEAR(Channel(centre, 8), c.g, 3) << c.op;
    EXPECT_NEAR(Channel(centre, 0), c.b, 3) << c.op;
  }
}

TEST_F(StageOps, OneTextureCoordinateIgnoresV) {
  Material material;
  material.diffuse = {1, 1, 1, 1};
  material.emissive = {1, 1, 1, 1};
  const ModelId quad = Quad(material, "data\\rows.png");
  const std::vector<uint32_t> both = Draw(quad, kOpSelectArg1, kTexCoordCount2);
  EXPECT_NE(both[10 * 256 + 128], both[180 * 256 + 128]);  // top and bottom rows differ
  const std::vector<uint32_t> uOnly = Draw(quad, kOpSelectArg1, kTexCoordCount1);
  EXPECT_EQ(uOnly[10 * 256 + 128], uOnly[180 * 256 + 128]);
  EXPECT_EQ(uOnly[10 * 256 + 5], uOnly[96 * 256 + 250]);
}

TEST_F(StageOps, DiffuseAlphaBlendsOverWhatIsBehind) {
  Material material;
  material.diffuse = {1, 1, 1, 0.5f};
  material.emissive = {1, 1, 1, 1};
  const ModelId quad = Quad(material, "NONE");
  const uint32_t centre = Draw(quad, kOpSelectArg2, kTexCoordCount2)[96 * 256 + 128];
  EXPECT_NEAR(Channel(centre, 16), 128, 3);  // white at half over black
  EXPECT_NEAR(Channel(centre, 0), 128, 3);
}

TEST_F(StageOps, NearerDrawsStayInFrontWhateverTheOrder) {
  // Unlit pictures: a grey backdrop 30 units ahead, the same quad pulled in to 20, and an orange
  // one at 10. The orange one shows whether the backdrop comes first after the clear or last.
  ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "grey.png", 2, 2, 0xFF808080));
  Material material;
  material.diffuse = {1, 1, 1, 1};
  material.emissive = {1, 1, 1, 1};
  const ModelId backdrop = Quad(material, "data\\grey.png", 30);
  const ModelId nearest = Quad(material, "data\\flat.png", 10);
  const platform::Mat4 at30 = platform::MatrixIdentity();
  const platform::Mat4 at20 = platform::MatrixScaling(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
  const std::vector<std::vector<std::pair<ModelId, platform::Mat4>>> orders = {
      {{backdrop, at30}, {nearest, at30}},
      {{nearest, at30}, {backdrop, at30}},
      {{nearest, at30}, {backdrop, at20}, {backdrop, at30}},
  };
  for (size_t i = 0; i < orders.size(); ++i) {
    const uint32_t centre = DrawInOrder(orders[i], kOpSelectArg1, kTexCoordCount2)[96 * 256 + 128];
    EXPECT_NEAR(Channel(centre, 16), 204, 3) << "order " << i;
    EXPECT_NEAR(Channel(centre, 0), 51, 3) << "order " << i;
  }
}

// The device keeps the result of a frame's first draw after its clear and copies it into later
// frames that begin the same way: each frame must still look as if drawn afresh.
void StageOps::CheckBackdropFrames() {
  ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "grey.png", 2, 2, 0xFF808080));
  Material material;
  material.diffuse = {1, 1, 1, 1};
  material.emissive = {1, 1, 1, 1};
  const ModelId backdrop = Quad(material, "data\\grey.png", 30);
  const ModelId front = Quad(material, "data\\flat.png", 10);
  const platform::Mat4 still = platform::MatrixIdentity();
  const platform::Mat4 far = platform::MatrixScaling(4, 4, 4);  // the front quad pushed to 40
  // The backdrop covers the left half only once moved, and a quarter once also shrunk.
  const platform::Mat4 moved = platform::MatrixTranslation(-60, 0, 0);
  const platform::Mat4 shrunk =
      platform::MatrixMultiply(platform::MatrixScaling(0.5f, 0.5f, 1), moved);
  struct Frame {
    std::vector<std::pair<ModelId, platform::Mat4>> draws;
    Colour clear;
    uint32_t op;
    uint32_t left, right;  // at the middle of each half
  };
  const uint32_t grey = 0xFF808080, orange = 0xFFCC6633;
  // A backdrop is kept once it begins two frames running; each change then comes after one.
  const uint32_t black = 0xFF000000, blue = 0xFF0000FF, white = 0xFFFFFFFF;
  const Frame frames[] = {
      {{{backdrop, still}, {front, still}}, black, kOpSelectArg1, orange, orange},
      {{{backdrop, still}, {front, still}}, black, kOpSelectArg1, orange, orange},
      {{}, black, kOpSelectArg1, black, black},  // the depth buffer left cleared
      {{{backdrop, still}, {front, far}}, black, kOpSelectArg1, grey, grey},
      {{{backdrop, moved}}, black, kOpSelectArg1, grey, black},
      {{{backdrop, moved}}, black, kOpSelectArg1, grey, black},
      {{{backdrop, moved}}, blue, kOpSelectArg1, grey, blue},
      {{{backdrop, moved}}, blue, kOpSelectArg1, grey, blue},
      {{{backdrop, moved}, {front, far}}, blue, kOpSelectArg1, grey, orange},
      {{{backdrop, shrunk}}, blue, kOpSelectArg1, blue, blue},
      {{{backdrop, moved}}, blue, kOpSelectArg1, grey, blue},
      {{{backdrop, moved}}, blue, kOpSelectArg1, grey, blue},
      {{{backdrop, moved}}, blue, kOpSelectArg2, white, blue},
      {{{front, still}}, blue, kOpSelectArg1, orange, orange},
      {{{backdrop, still}}, black, kOpSelectArg1, grey, grey},
  };

  for (size_t i = 0; i < std::size(frames); ++i) {
    const Frame& f = frames[i];
    renderer.ClearScreen(f.clear);
    renderer.BeginDraw();
    renderer.SetStageState(0, kStageColorOp, f.op);
    renderer.SetStageState(0, kStageColorArg1, kArgTexture);
    renderer.SetStageState(0, kStageColorArg2, kArgCurrent);
    renderer.SetStageState(0, kStageTextureTransformFlags, kTexCoordCount2);
    for (const auto& [quad, world] : f.draws) renderer.DrawVertexModel(quad, world);
    renderer.EndDraw();
    renderer.PresentFrame(nullptr, nullptr);
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    ASSERT_TRUE(render::gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &argb, &w, &h));
    for (auto [x, expected] : {std::pair{64, f.left}, std::pair{192, f.right}}) {
      const uint32_t seen = argb[96 * 256 + x];
      for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(Channel(seen, shift), Channel(expected, shift), 3)
            << "frame " << i << " x " << x << " shift " << shift;
      }
    }
  }
}

TEST_F(StageOps, ABackdropThatBeginsFrameAfterFrameLooksDrawnAfreshEachTime) {
  CheckBackdropFrames();
}

// Smoothed edges draw into a multisampled buffer, which the kept backdrop is copied into.
class SmoothedStageOps : public StageOps {
 protected:
  gl::EdgeSmoothing Smoothing() const override { return gl::EdgeSmoothing::On; }
};

TEST_F(SmoothedStageOps, ABackdropThatBeginsFrameAfterFrameLooksDrawnAfreshEachTime) {
  CheckBackdropFrames();
}

// An orange quad turned across the view over black: along its slanted edges the pixels are
// blends of the two when smoothed, and one colour or the other when not.
struct Shades {
  int orange = 0;                 // pixels of the quad's own colour
  std::vector<uint32_t> between;  // pixels between black and orange
};
Shades ReadShades(const std::vector<uint32_t>& argb) {
  Shades row;
  for (uint32_t pixel : argb) {
    const int red = Channel(pixel, 16);
    if (red >= 201) ++row.orange;
    if (red > 3 && red < 201) row.between.push_back(pixel);
  }
  return row;
}

TEST_F(StageOps, UnsmoothedEdgesShowOneColourOrTheOther) {
  const Shades shades = ReadShades(DrawTurnedQuad());
  EXPECT_GT(shades.orange, 400);
  EXPECT_TRUE(shades.between.empty()) << std::hex << shades.between.front();
}

TEST_F(SmoothedStageOps, AnEdgePixelIsABlendOfTheQuadAndWhatIsBehind) {
  const Shades shades = ReadShades(DrawTurnedQuad());
  EXPECT_GT(shades.orange, 400);
  EXPECT_GE(shades.between.size(), 40u);  // the edges are some 30 pixels long each
  for (uint32_t pixel : shades.between) {
    // Orange (204, 102, 51) times the share of the pixel the quad covers, over black.
    const int red = Channel(pixel, 16);
    EXPECT_NEAR(Channel(pixel, 8), red / 2, 2) << std::hex << pixel;
    EXPECT_NEAR(Channel(pixel, 0), red / 4, 2) << std::hex << pixel;
  }
}

}  // namespace
}  // namespace velmora::render
