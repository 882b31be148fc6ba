// The game's resources keep the ids the screens draw them by whatever file fails to load.
#include "render/resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/recording_device.h"

namespace velmora::render {
namespace {

// In id order, as the screens name them.
const std::vector<std::string> kMeshFiles = {
    "data\\red.x",   "data\\green.x", "data\\blue.x", "data\\yellow.x", "data\\mizu.x",
    "data\\white.x", "data\\all.x",   "data\\jama.x", "data\\stage.x",  "data\\cen.x",
};
const std::vector<std::string> kTextureFiles = {
    "data\\shadow.png", "data\\mask.png",    "data\\titlebg.png",
    "data\\title.png",  "data\\blIcons.png",
};

class ResourcesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<RecordingDevice>();
    device = owned.get();
    // Every block names the shading ramp, as the generated meshes do.
    for (const std::string& mesh : kMeshFiles) {
      device->SetMeshSubsets(mesh, {Material{}, Material{}},
                             {"data/shadow.png", "data/shadow.png"});
    }
    device->FailPath(GetParam());
    ASSERT_EQ(renderer.CreateDevice(std::move(owned), 1024, 768, true), 1);
    LoadGameResources(renderer);
    device->ClearCalls();
  }

  // The mesh drawn for an id ("" when nothing is drawn).
  std::string MeshDrawnAs(MeshId id) {
    device->ClearCalls();
    renderer.DrawMesh(id, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1.0f, true);
    const auto draws = device->CallsOf(GpuOp::DrawSubset);
    return draws.empty() ? "" : draws.front().mesh;
  }
  std::string TextureDrawnAs(TextureId id) {
    device->ClearCalls();
    renderer.BeginSprites();
    renderer.DrawSprite(id, {0, 0, 8, 8}, {0, 0, 8, 8}, 0xFFFFFFFF);
    renderer.EndSprites();
    const auto draws = device->CallsOf(GpuOp::DrawSprite);
    return draws.empty() ? "" : draws.front().name;
  }

  Renderer renderer;
  RecordingDevice* device = nullptr;
};

TEST_P(ResourcesTest, AFileThatFailsLeavesOnlyItsOwnIdEmpty) {
  const std::string& failed = GetParam();
  for (size_t id = 0; id < kMeshFiles.size(); ++id) {
    const std::string expected = kMeshFiles[id] == failed ? "" : kMeshFiles[id];
    EXPECT_EQ(MeshDrawnAs(static_cast<MeshId>(id)), expected) << "mesh " << id;
  }
  EXPECT_EQ(MeshDrawnAs(kStageMesh), failed == "data\\stage.x" ? "" : "data\\stage.x");
  for (size_t id = 0; id < kTextureFiles.size(); ++id) {
    const std::string expected = kTextureFiles[id] == failed ? "" : kTextureFiles[id];
    EXPECT_EQ(TextureDrawnAs(static_cast<TextureId>(id)), expected) << "texture " << id;
  }
}

INSTANTIATE_TEST_SUITE_P(MissingFile, ResourcesTest,
                         ::testing::Values("none", "data\\red.x", "data\\jama.x", "data\\stage.x",
                                           "data\\cen.x", "data\\shadow.png", "data\\titlebg.png",
                                           "data\\title.png", "data\\blIcons.png"));

// The meshes' materials share one load of each texture they name, and a missing picture is
// looked for (and reported) once under whichever name.
TEST(ResourcesTextureNames, EachTextureIsLoadedOnceAndAMissingFileLookedForOnce) {
  for (bool missing : {false, true}) {
    auto owned = std::make_unique<RecordingDevice>();
    RecordingDevice* device = owned.get();
    for (const std::string& mesh : kMeshFiles) {
      device->SetMeshSubsets(mesh, {Material{}, Material{}, Material{}},
                             {"data/shadow.png", "", "data/shadow.png"});
    }
    if (missing) {
      device->FailPath("data/shadow.png");
      device->FailPath("data\\shadow.png");
    }
    Renderer renderer;
    ASSERT_EQ(renderer.CreateDevice(std::move(owned), 1024, 768, true), 1);
    LoadGameResources(renderer);
    // The game names it "data\\shadow.png" and the meshes "data/shadow.png": present, each name
    // is loaded once; missing, the file is looked for once.
    const int loads = device->LoadsOf("data/shadow.png") + device->LoadsOf("data\\shadow.png");
    EXPECT_EQ(loads, missing ? 1 : 2) << "missing " << missing;
  }
}

// The fonts start-up builds ahead are the ones the menus' part then asks the device for, at any
// back-buffer width (one that differs would be built again on the spot).
TEST(ResourcesFonts, TheFontsAskedForAheadAreTheOnesTheDeviceIsAskedFor) {
  for (int width : {1024, 1280, 800, 1536, 427}) {
    auto owned = std::make_unique<RecordingDevice>();
    RecordingDevice* device = owned.get();
    Renderer renderer;
    ASSERT_EQ(renderer.CreateDevice(std::move(owned), width, width * 3 / 4, true), 1);
    LoadMenuResources(renderer);
    const std::vector<GpuCall> made = device->CallsOf(GpuOp::CreateFont);
    const std::vector<FontRequest> ahead = GameFontRequests(width);
    ASSERT_EQ(made.size(), ahead.size()) << width;
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].name, ahead[i].faceName) << width;
      EXPECT_EQ(made[i].a, ahead[i].height) << width << " font " << i;
      EXPECT_EQ(made[i].b, ahead[i].width) << width << " font " << i;
      EXPECT_EQ(made[i].c, ahead[i].weight) << width << " font " << i;
      EXPECT_FALSE(ahead[i].italic);
    }
  }
}

}  // namespace
}  // namespace velmora::render
