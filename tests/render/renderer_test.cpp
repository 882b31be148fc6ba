// The Renderer's tables, ids, caches, layout scaling and failure rules, on the recording device.
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "render/recording_device.h"

namespace velmora::render {
namespace {

// Each test drives a fresh Renderer and then checks two things: the values it returned and the
// calls the recording device took down. GoogleTest builds a new fixture for each test, so ids,
// caches and fonts start empty and the expected ids can be written as plain numbers. The renderer
// has no device until a test creates one, usually through Start(), and the calls recorded from
// then on can be cut back with ClearCalls() so that a count covers just the step under test.
class RendererTest : public ::testing::Test {
 protected:
  // Makes a ready renderer of the given back-buffer size on a fresh recording device.
  RecordingDevice* Start(int width = 1024, int height = 768) {
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. It is borrowed:
    // the renderer owns the device, so the pointer is good until ReleaseAll() or the renderer's
    // end.
    auto device = std::make_unique<RecordingDevice>();
    RecordingDevice* raw = device.get();
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used
    // in a function that returns a pointer.
    EXPECT_EQ(renderer.CreateDevice(std::move(device), width, height, true), 1);
    return raw;
  }
  Renderer renderer;
};

TEST_F(RendererTest, NothingWorksBeforeTheDeviceExists) {
  const Rect r{0, 0, 10, 10};
  // The 7 is a marker: a load that fails for want of a device must leave the caller's size as it
  // was, which the check on w shows.
  int w = 7, h = 7;
  void* data = nullptr;
  EXPECT_FALSE(renderer.Ready());
  // Failure has two forms. Calls that hand out an id fail with -1, since 0 is the first valid id;
  // calls that report success as 1 fail with 0. LoadFont is of the second kind because the caller
  // picks the slot.
  EXPECT_EQ(renderer.PrepareMeshDrawing(), 0);
  EXPECT_EQ(renderer.LoadMesh("data\\red.x"), -1);
  EXPECT_EQ(renderer.LoadTexture("data\\mask.png", &w, &h, 0), -1);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(renderer.LoadFont(0, 30, 0, 600, false, "Face"), 0);
  EXPECT_EQ(renderer.CreateVertexModel(4, 6, 20, kFvfXyz | kFvfTex1, {}, "NONE"), -1);
  EXPECT_EQ(renderer.LockModelVertices(0, &data), 0);
  EXPECT_EQ(renderer.SetupLight(0, Light{}), 0);
  EXPECT_EQ(renderer.SetCamera(0, 0, -1, 0, 0, 0, 0, 1, 0), 0);
  EXPECT_EQ(renderer.ClearScreen(0), 0);
  EXPECT_EQ(renderer.BeginDraw(), 0);
  EXPECT_EQ(renderer.BeginSprites(), 0);
  EXPECT_EQ(renderer.DrawMesh(0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, false), 0);
  EXPECT_EQ(renderer.DrawSprite(0, r, r, 0xFFFFFFFF), 0);
  EXPECT_EQ(renderer.DrawString(0, "x", r, 0, 0xFFFFFFFF), 0);
  EXPECT_EQ(renderer.PresentFrame(nullptr, nullptr), 0);
  renderer.ReleaseAll();
}

TEST_F(RendererTest, ADeviceThatCannotBeSetUpLeavesTheRendererNotReady) {
  EXPECT_EQ(renderer.CreateDevice(nullptr, 1024, 768, true), 0);
  auto device = std::make_unique<RecordingDevice>();
  // The failure is arranged before the device is handed over, because CreateDevice configures it
  // during the call. The refused device is not kept, so Device() is null afterwards.
  device->FailConfigure();
  EXPECT_EQ(renderer.CreateDevice(std::move(device), 1024, 768, true), 0);
  EXPECT_FALSE(renderer.Ready());
  EXPECT_EQ(renderer.Device(), nullptr);
}

TEST_F(RendererTest, MeshDrawingIsPreparedByTheDeviceWhichMayRefuse) {
  RecordingDevice* device = Start();
  EXPECT_EQ(renderer.PrepareMeshDrawing(), 1);
  EXPECT_EQ(device->CountOf(GpuOp::PrepareMeshDrawing), 1);
  // Releasing destroys the first device, so the old pointer must be replaced before it is used
  // again. The same renderer then accepts a second device.
  renderer.ReleaseAll();
  device = Start();
  device->FailMeshDrawing();
  EXPECT_EQ(renderer.PrepareMeshDrawing(), 0);
}

TEST_F(RendererTest, LayoutScaleAndProjectionFollowTheBackBuffer) {
  Start(1536, 1152);
  // The layout is 1024 units wide, so 1536 / 1024 = 1.5 pixels per unit.
  EXPECT_FLOAT_EQ(renderer.LayoutScale(), 1.5f);
  // The angle is a quarter of pi, 45 degrees. The aspect ratio comes from the back buffer, and the
  // depth range runs from 1 to 1000.
  const platform::Mat4 expected =
      platform::MatrixPerspectiveFovLH(0.7853982f, 1536.0f / 1152.0f, 1.0f, 1000.0f);
  EXPECT_EQ(renderer.CurrentView().projection, expected);
}

TEST_F(RendererTest, LoadingAPathTwiceGivesTheSameIdWithoutLoadingAgain) {
  RecordingDevice* device = Start();
  device->SetImageSize("data\\title.png", 512, 256);
  EXPECT_EQ(renderer.LoadMesh("data\\red.x"), 0);
  EXPECT_EQ(renderer.LoadMesh("data\\green.x"), 1);
  EXPECT_EQ(renderer.LoadMesh("data\\red.x"), 0);
  EXPECT_EQ(device->LoadsOf("data\\red.x"), 1);
  int w = 0, h = 0;
  EXPECT_EQ(renderer.LoadTexture("data\\shadow.png", &w, &h, 0), 0);
  EXPECT_EQ(renderer.LoadTexture("data\\title.png", &w, &h, 0xFF808080), 1);
  // The size is cleared so that the cached answer has to fill it in again. The next call also
  // passes a different last argument and still gets id 1: the lookup goes by path, and the first
  // load's texture stands.
  w = h = 0;
  EXPECT_EQ(renderer.LoadTexture("data\\title.png", &w, &h, 0), 1);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(device->LoadsOf("data\\title.png"), 1);
  // Paths are compared byte for byte.
  EXPECT_EQ(renderer.LoadTexture("data/title.png", &w, &h, 0), 2);
}

TEST_F(RendererTest, TheThirtyFirstTextureGrowsTheCacheByTenAndKeepsTheIds) {
  RecordingDevice* device = Start();
  int w = 0, h = 0;
  // Ids are handed out in order from 0, so t0 to t29 fill the 30 places exactly.
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(renderer.LoadTexture("t" + std::to_string(i), &w, &h, 0), i);
  }
  EXPECT_EQ(renderer.TextureCapacity(), 30);
  EXPECT_EQ(renderer.LoadTexture("t30", &w, &h, 0), 30);
  EXPECT_EQ(renderer.TextureCapacity(), 40);
  EXPECT_EQ(renderer.LoadTexture("t7", &w, &h, 0), 7);
  // Drawing by an old id after the growth shows that the entries came through with their handles,
  // not just that the path lookup still finds them.
  device->ClearCalls();
  renderer.BeginSprites();
  EXPECT_EQ(renderer.DrawSprite(7, {0, 0, 1, 1}, {0, 0, 1, 1}, 0xFFFFFFFF), 1);
  EXPECT_EQ(device->CallsOf(GpuOp::DrawSprite).at(0).name, "t7");
}

TEST_F(RendererTest, FailedLoadsReturnMinusOneAndKeepTheirIdEmpty) {
  RecordingDevice* device = Start();
  device->FailPath("data\\missing.x");
  device->FailPath("data\\missing.png");
  int w = 0, h = 0;
  EXPECT_EQ(renderer.LoadMesh("data\\missing.x"), -1);
  // The failed load used up id 0, so the next mesh gets 1. This keeps later ids the same whether
  // or not an earlier file loads.
  EXPECT_EQ(renderer.LoadMesh("data\\red.x"), 1);
  EXPECT_EQ(renderer.LoadMesh("data\\missing.x"), -1);
  // The second request for the missing path was answered from the table, so a bad file costs one
  // attempt.
  EXPECT_EQ(device->LoadsOf("data\\missing.x"), 1);
  EXPECT_EQ(renderer.DrawMesh(0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, false), 0);
  EXPECT_EQ(renderer.LoadTexture("data\\missing.png", &w, &h, 0), -1);
  EXPECT_EQ(renderer.LoadTexture("data\\mask.png", &w, &h, 0), 1);
  EXPECT_EQ(renderer.LoadTexture("data\\missing.png", &w, &h, 0), -1);
  renderer.BeginSprites();
  EXPECT_EQ(renderer.DrawSprite(0, {0, 0, 1, 1}, {0, 0, 1, 1}, 0xFFFFFFFF), 0);
  // -1 is what a failed load returns, so it may well be passed on here. It comes back as -1,
  // unlike an id past the end of the cache, which unbinds the stage and returns 1.
  EXPECT_EQ(renderer.BindTexture(0, -1), -1);
  EXPECT_EQ(renderer.DrawMesh(-1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, false), 0);
  EXPECT_EQ(renderer.DrawMesh(5, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, false), 0);
}

TEST_F(RendererTest, IdsOutsideTheTablesAndEmptySourcesDrawNothing) {
  RecordingDevice* device = Start();
  int w, h;
  renderer.LoadTexture("data\\mask.png", &w, &h, 0);
  // A real texture is bound first so that the unbinding below has something to undo; an empty name
  // in the last SetTexture means no texture.
  renderer.BindTexture(0, 0);
  // An id past the cache unbinds rather than reading beyond it.
  EXPECT_EQ(renderer.BindTexture(0, 1000), 1);
  EXPECT_EQ(device->CallsOf(GpuOp::SetTexture).back().name, "");
  renderer.BeginSprites();
  EXPECT_EQ(renderer.DrawSprite(1000, {0, 0, 1, 1}, {0, 0, 1, 1}, 0xFFFFFFFF), 0);
  // The source runs from x = 5 to x = 5, so it has no width although it is 4 high, and no sprite
  // is sent.
  EXPECT_EQ(renderer.DrawSprite(0, {0, 0, 1024, 768}, {5, 5, 5, 9}, 0xFFFFFFFF), 0);
  EXPECT_EQ(device->CountOf(GpuOp::DrawSprite), 0);
  EXPECT_EQ(renderer.LoadTexture(std::string(300, 'a'), &w, &h, 0), -1);
}

TEST_F(RendererTest, AFullMeshTableRefusesMoreMeshes) {
  Start();
  for (int i = 0; i < kMeshSlots; ++i) ASSERT_EQ(renderer.LoadMesh("m" + std::to_string(i)), i);
  EXPECT_EQ(renderer.LoadMesh("one too many"), -1);
  // A path already in the table is still found when the table is full, so the lookup has to come
  // before the check for a free slot.
  EXPECT_EQ(renderer.LoadMesh("m10"), 10);
}

TEST_F(RendererTest, MeshMaterialsTakeAmbientFromDiffuseAndLoadTheirTextures) {
  RecordingDevice* device = Start();
  Material plain, textured;
  plain.diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
  textured.diffuse = {1.0f, 1.0f, 1.0f, 0.8f};
  // This ambient differs from the diffuse on purpose: the load must overwrite it, not just fill in
  // a missing one.
  textured.ambient = {0.1f, 0.1f, 0.1f, 1.0f};
  device->SetMeshSubsets("data\\stage.x", {plain, textured}, {"", "data\\stage.png"});
  ASSERT_EQ(renderer.LoadMesh("data\\stage.x"), 0);
  device->ClearCalls();
  renderer.DrawMesh(0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1.0f, true);
  const auto draws = device->CallsOf(GpuOp::DrawSubset);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].material.ambient, plain.diffuse);
  EXPECT_EQ(draws[0].texture, "");
  EXPECT_EQ(draws[1].material.ambient, textured.diffuse);
  EXPECT_EQ(draws[1].texture, "data\\stage.png");
}

TEST_F(RendererTest, AlphaBelowOneFadesTheDiffuseForThatDrawOnly) {
  RecordingDevice* device = Start();
  Material m;
  m.diffuse = {1.0f, 0.5f, 0.5f, 0.8f};
  device->SetMeshSubsets("block", {m}, {""});
  renderer.LoadMesh("block");
  const platform::Mat4 identity = platform::MatrixIdentity();
  // The faded draw comes first: 0.8 x 0.5 = 0.4. If the fade were written into the stored
  // material, the second draw would start from 0.4 instead of 0.8.
  renderer.DrawMeshWorld(0, identity, 0.5f, false);
  renderer.DrawMeshWorld(0, identity, 1.0f, false);
  const auto draws = device->CallsOf(GpuOp::DrawSubset);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0].material.diffuse.a, 0.4f);
  EXPECT_EQ(draws[1].material.diffuse, m.diffuse);
}

TEST_F(RendererTest, WithoutMeshTexturesStageZeroKeepsWhatTheCallerBound) {
  RecordingDevice* device = Start();
  device->SetMeshSubsets("block", {Material{}}, {"data\\own.png"});
  int w, h;
  renderer.LoadMesh("block");
  renderer.LoadTexture("data\\shadow.png", &w, &h, 0);
  renderer.BindTexture(0, 0);
  // The last argument turns off the mesh's own textures, so own.png is ignored and the texture
  // bound to stage 0 stays in use.
  renderer.DrawMesh(0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1.0f, false);
  EXPECT_EQ(device->CallsOf(GpuOp::DrawSubset).back().texture, "data\\shadow.png");
}

TEST_F(RendererTest, DrawMeshBuildsScaleThenRotationsThenTranslation) {
  RecordingDevice* device = Start();
  renderer.LoadMesh("block");
  // After the id come scale x y z, rotation x y z, position x y z, alpha and whether to use the
  // mesh's textures. With unit scale and no turn, the origin shows the translation alone.
  renderer.DrawMesh(0, 1, 1, 1, 0, 0, 0, 2, 0, 0, 1.0f, false);
  const platform::Mat4 placed = device->CallsOf(GpuOp::DrawSubset).back().matrix;
  const platform::Vec3 origin = platform::Vec3TransformCoord(platform::Vec3(0.0f), placed);
  EXPECT_FLOAT_EQ(origin.x, 2.0f);
  EXPECT_FLOAT_EQ(origin.y, 0.0f);
  // Scale 2 on x, a quarter turn about y, then up 3: (1, 0, 0) -> (2, 0, 0) -> (0, 0, -2) + y.
  renderer.DrawMesh(0, 2, 1, 1, 0, 1.5707964f, 0, 0, 3, 0, 1.0f, false);
  // The order of scale and rotation shows in z: turning first would give (0, 0, -1), which a scale
  // on x leaves alone, so z would be -1 and not -2. The checks allow a small error because the
  // cosine of the rounded quarter turn is not exactly 0.
  const platform::Vec3 p = platform::Vec3TransformCoord(
      platform::Vec3(1.0f, 0.0f, 0.0f), device->CallsOf(GpuOp::DrawSubset).back().matrix);
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, 3.0f, 1e-5f);
  EXPECT_NEAR(p.z, -2.0f, 1e-5f);
}

TEST_F(RendererTest, SpritesAndPresentRectanglesScaleFromLayoutUnits) {
  struct Case {
    int width, height;
    Rect layout;
    PixelRect pixels;
  };
  // The third case shows the truncation at 1.5 pixels per unit: 853 becomes 1279.5 and then 1279,
  // and 917 becomes 1375.5 and then 1375, while 100 and 170 come out whole as 150 and 255.
  const Case cases[] = {
      {1024, 768, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
      {512, 384, {0, 0, 1024, 768}, {0, 0, 512, 384}},
      {1536, 1152, {853, 100, 917, 170}, {1279, 150, 1375, 255}},
      {800, 600, {1, 1, 3, 3}, {0, 0, 2, 2}},  // 0.78125 per unit, truncated
  };
  for (const Case& c : cases) {
    // The scale is fixed by the back buffer's size, so each case makes its own renderer instead of
    // using the fixture's.
    Renderer local;
    auto owned = std::make_unique<RecordingDevice>();
    RecordingDevice* device = owned.get();
    ASSERT_EQ(local.CreateDevice(std::move(owned), c.width, c.height, true), 1);
    int w, h;
    local.LoadTexture("data\\mask.png", &w, &h, 0);
    local.BeginSprites();
    EXPECT_EQ(local.DrawSprite(0, c.layout, {0, 0, 1, 1}, 0x80000000), 1);
    local.EndSprites();
    local.PresentFrame(&c.layout, &c.layout);
    const GpuCall sprite = device->CallsOf(GpuOp::DrawSprite).at(0);
    EXPECT_EQ(sprite.spriteDestination, c.pixels) << c.width;
    EXPECT_EQ(sprite.source, (Rect{0, 0, 1, 1}));
    const GpuCall present = device->CallsOf(GpuOp::Present).at(0);
    // Sprite destinations are floats and present rectangles are integers, but both are truncated
    // alike, so the cast loses nothing and one expectation serves for both.
    const Rect asInts{int(c.pixels.left), int(c.pixels.top), int(c.pixels.right),
                      int(c.pixels.bottom)};
    EXPECT_EQ(present.destination, asInts);
    EXPECT_EQ(present.source, asInts);
  }
}

TEST_F(RendererTest, PresentWithoutRectanglesPresentsEverything) {
  RecordingDevice* device = Start();
  renderer.PresentFrame(nullptr, nullptr);
  const GpuCall present = device->CallsOf(GpuOp::Present).at(0);
  EXPECT_FALSE(present.hasSource);
  EXPECT_FALSE(present.hasDestination);
}

// A shadowed text is its dark rim (four diagonal copies in black at three quarters of the
// stronger opacity), then the shadow two left and two down, then the text.
TEST_F(RendererTest, ShadowedStringDrawsItsRimThenTheShadowTwoLeftAndTwoDown) {
  // At 2048 wide a layout unit is 2 pixels, so the text's corner (20, 20) lands on (40, 40) and an
  // offset of two units is 4 pixels. The shadow therefore starts at (36, 44), and the rims at 36
  // or 44 on each axis.
  RecordingDevice* device = Start(2048, 1536);
  renderer.LoadFont(0, 30, 0, 600, false, "Rockwell Extra Bold");
  renderer.DrawShadowedString(0, "STAGE", {20, 20, 1024, 768}, kTextLeft, 0x40FFFFFF, 0xFF000000,
                              2);
  const auto texts = device->CallsOf(GpuOp::DrawText);
  ASSERT_EQ(texts.size(), 6u);
  const Rect rims[] = {
      {36, 36, 2044, 1532}, {36, 44, 2044, 1540}, {44, 36, 2052, 1532}, {44, 44, 2052, 1540}};
  for (int i = 0; i < 4; ++i) {
    // The shadow's opacity 0xFF is stronger than the text's 0x40, and three quarters of 255 is
    // 191.25, truncated to 191, or 0xBF.
    EXPECT_EQ(texts[i].colour, 0xBF000000u) << i;
    EXPECT_EQ(texts[i].destination, rims[i]) << i;
  }
  EXPECT_EQ(texts[4].colour, 0xFF000000u);
  EXPECT_EQ(texts[4].destination, (Rect{36, 44, 2044, 1540}));
  EXPECT_EQ(texts[5].colour, 0x40FFFFFFu);
  EXPECT_EQ(texts[5].destination, (Rect{40, 40, 2048, 1536}));
  EXPECT_EQ(texts[5].b, 60);  // the font was made at 30 x LayoutScale pixels
  device->ClearCalls();
  // Both colours have zero opacity here. The rim is skipped, but the shadow and the text are still
  // sent, which makes the two calls.
  renderer.DrawShadowedString(0, "GO!!", {0, 0, 1024, 768}, kTextLeft, 0, 0, 2);
  EXPECT_EQ(device->CountOf(GpuOp::DrawText), 2) << "a text faded out has no rim";
}

TEST_F(RendererTest, FontSlotsAreZeroToThree) {
  RecordingDevice* device = Start();
  EXPECT_EQ(renderer.LoadFont(3, 20, 0, 400, false, "Face"), 1);
  EXPECT_EQ(renderer.LoadFont(4, 20, 0, 400, false, "Face"), 0);
  EXPECT_EQ(renderer.LoadFont(-1, 20, 0, 400, false, "Face"), 0);
  // The slot is checked before the device is asked, so the two refused loads made no font.
  EXPECT_EQ(device->CountOf(GpuOp::CreateFont), 1);
  EXPECT_TRUE(renderer.HasFont(3));
  EXPECT_EQ(renderer.DrawString(4, "x", {0, 0, 1, 1}, 0, 0), 0);
  // Slot 2 is in range but has no font loaded, so this fails for a different reason than slot 4.
  EXPECT_EQ(renderer.DrawString(2, "x", {0, 0, 1, 1}, 0, 0), 0);
  // A font loaded again into its slot replaces the old one.
  EXPECT_EQ(renderer.LoadFont(3, 40, 0, 400, false, "Face"), 1);
  // The replaced font's handle is released at once; otherwise each reload would leak one.
  EXPECT_EQ(device->CountOf(GpuOp::Release), 1);
}

TEST_F(RendererTest, VertexModelsAreThreeAndTheirLocksHandOutTheWholeBuffer) {
  RecordingDevice* device = Start();
  Material m;
  m.emissive = {1, 1, 1, 1};
  // Four vertices and six indices make a quad of two triangles. A vertex is 20 bytes: 12 for the
  // position and 8 for one pair of texture coordinates.
  EXPECT_EQ(renderer.CreateVertexModel(4, 6, 20, kFvfXyz | kFvfTex1, m, "NONE"), 0);
  EXPECT_EQ(renderer.CreateVertexModel(4, 6, 20, kFvfXyz | kFvfTex1, m, "data\\bubble.dds"), 1);
  EXPECT_EQ(renderer.CreateVertexModel(4, 6, 20, kFvfXyz | kFvfTex1, m, "NONE"), 2);
  EXPECT_EQ(renderer.CreateVertexModel(4, 6, 20, kFvfXyz | kFvfTex1, m, "NONE"), -1);
  // "NONE" stands for no texture and must not reach the device as a path.
  EXPECT_EQ(device->LoadsOf("NONE"), 0);
  void* data = nullptr;
  // ASSERT, because the memset below needs a valid pointer. The size is 4 x 20 = 80 bytes.
  ASSERT_EQ(renderer.LockModelVertices(1, &data), 1);
  std::memset(data, 0xAB, 80);
  EXPECT_EQ(renderer.UnlockModelVertices(1), 1);
  // What was written under the lock reaches the device as one write of the whole buffer.
  EXPECT_EQ(device->CallsOf(GpuOp::WriteBuffer).back().bytes, std::vector<uint8_t>(80, 0xAB));
  EXPECT_EQ(renderer.LockModelVertices(3, &data), 0);
  EXPECT_EQ(renderer.SetModelMaterial(-1, m), 0);
  device->ClearCalls();
  EXPECT_EQ(renderer.DrawVertexModel(1, platform::MatrixIdentity()), 1);
  const GpuCall draw = device->CallsOf(GpuOp::DrawIndexed).at(0);
  EXPECT_EQ(draw.texture, "data\\bubble.dds");
  EXPECT_EQ(draw.a, 4);
  EXPECT_EQ(draw.b, 6);
  EXPECT_EQ(draw.material, m);
}

TEST_F(RendererTest, OnlyLightZeroExists) {
  RecordingDevice* device = Start();
  Light light;
  light.direction = {0, -1, 0};
  EXPECT_EQ(renderer.SetupLight(1, light), 0);
  EXPECT_EQ(renderer.SetupLight(0, light), 1);
  EXPECT_EQ(renderer.EnableLight(1, true), 0);
  EXPECT_EQ(renderer.EnableLight(0, false), 1);
  const auto enables = device->CallsOf(GpuOp::EnableLight);
  // Two calls in all: one from SetupLight(0) and one from EnableLight(0, false). The refused calls
  // for light 1 sent nothing.
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].b, 1);  // SetupLight switches it on
  EXPECT_EQ(enables[1].b, 0);
}

TEST_F(RendererTest, SetCameraStoresTheViewAndSendsViewAndProjection) {
  RecordingDevice* device = Start();
  renderer.SetCamera(3, 55, -47, 2, 20, 2, 0, 1, 0);
  EXPECT_EQ(renderer.CurrentView().eye, platform::Vec3(3, 55, -47));
  // The calls were not cleared after Start(), so a count of two also shows that creating the
  // device sends no transform of its own.
  const auto transforms = device->CallsOf(GpuOp::SetTransform);
  ASSERT_EQ(transforms.size(), 2u);
  EXPECT_EQ(transforms[0].a, static_cast<int64_t>(TransformKind::View));
  EXPECT_EQ(transforms[0].matrix, platform::MatrixLookAtLH({3, 55, -47}, {2, 20, 2}, {0, 1, 0}));
  EXPECT_EQ(transforms[1].matrix, renderer.CurrentView().projection);
}

// Tells, when the renderer lets go of it, how many of its handles were never released.
class WatchedDevice : public RecordingDevice {
 public:
  // The int is written when the device is destroyed, so it must still exist then.
  explicit WatchedDevice(int* liveAtEnd) : liveAtEnd_(liveAtEnd) {}
  // The count is taken in this destructor because the base part, which keeps the handles, is still
  // whole while it runs.
  ~WatchedDevice() override { *liveAtEnd_ = LiveHandles(); }

 private:
  int* liveAtEnd_;
};

TEST_F(RendererTest, ReleaseAllFreesEveryHandleAndLeavesTheRendererNotReady) {
  // -1 tells a device that was not destroyed apart from one destroyed with no handles left.
  int liveAtEnd = -1;
  auto owned = std::make_unique<WatchedDevice>(&liveAtEnd);
  WatchedDevice* device = owned.get();
  ASSERT_EQ(renderer.CreateDevice(std::move(owned), 1024, 768, true), 1);
  device->SetMeshSubsets("stage", {Material{}, Material{}}, {"a.png", "b.png"});
  int w, h;
  renderer.LoadMesh("stage");
  renderer.LoadTexture("t.png", &w, &h, 0);
  renderer.LoadFont(0, 30, 0, 600, false, "Face");
  renderer.CreateVertexModel(4, 6, 20, kFvfXyz | kFvfTex1, {}, "bg.jpg");
  // Three for the mesh and its two textures, one for the texture, one for the font, and three for
  // the model: vertex buffer, index buffer and picture.
  EXPECT_EQ(device->LiveHandles(), 3 + 1 + 1 + 3);
  renderer.ReleaseAll();
  // ReleaseAll() has destroyed the device, so its count is read from the int and not through the
  // pointer.
  EXPECT_EQ(liveAtEnd, 0);
  EXPECT_FALSE(renderer.Ready());
  EXPECT_EQ(renderer.MeshCount(), 0);
  EXPECT_EQ(renderer.TextureCapacity(), kInitialTextureCapacity);
  // A second release finds nothing to free and must be harmless.
  renderer.ReleaseAll();
}

}  // namespace
}  // namespace velmora::render
