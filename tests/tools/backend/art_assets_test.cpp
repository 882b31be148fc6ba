// The generated data/ files: meshes load through assimp the way the game loads them, pictures
// have the sizes and formats the game needs, and the output is the same on every run.
#include "art/art_assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/art_blocks.h"
#include "art/art_image.h"
#include "render/solid_mesh.h"

namespace velmora::tools::art {
namespace {

namespace fs = std::filesystem;

// Per process, so that test processes run side by side never share a folder.
const std::string kOwnFolder = "art_test_data/" + std::to_string(getpid());
const std::string kFirstRun = kOwnFolder + "/first";
const std::string kSecondRun = kOwnFolder + "/second";

class GeneratedAssets : public ::testing::Test {
 protected:
  // One run per test process feeds every test; only the determinism test makes a second.
  static void SetUpTestSuite() { Generate(kFirstRun); }
  static void TearDownTestSuite() { fs::remove_all(kOwnFolder); }
  static void Generate(const std::string& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    AssetReport report = GenerateAssets(dir);
    ASSERT_TRUE(report.failures.empty()) << report.failures.front();
  }
  static std::string Path(const std::string& name) { return kFirstRun + "/" + name; }
};

struct Bounds {
  aiVector3D min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

struct MeshCase {
  const char* file;
  unsigned minMaterials;
  const char* texture;
};

TEST_F(GeneratedAssets, MeshesLoadWithMaterialsTextureNamesAndRampCoordinates) {
  const MeshCase cases[] = {
      {"red.x", 2, "data/shadow.png"},  {"green.x", 2, "data/shadow.png"},
      {"blue.x", 2, "data/shadow.png"}, {"yellow.x", 2, "data/shadow.png"},
      {"mizu.x", 2, "data/shadow.png"}, {"white.x", 2, "data/shadow.png"},
      {"all.x", 8, "data/shadow.png"},  {"jama.x", 2, "data/shadow.png"},
      {"stage.x", 1, "data/stage.png"}, {"cen.x", 1, "data/shadow.png"},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream text(Path(c.file));
    std::string header;
    std::getline(text, header);
    EXPECT_EQ(header, "xof 0303txt 0032");
    const aiScene* scene = aiImportFile(Path(c.file).c_str(), aiProcess_ConvertToLeftHanded);
    ASSERT_NE(scene, nullptr) << aiGetErrorString();
    EXPECT_GE(scene->mNumMaterials, c.minMaterials);
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
      aiString texture;
      ASSERT_EQ(scene->mMaterials[m]->GetTexture(aiTextureType_DIFFUSE, 0, &texture), AI_SUCCESS);
      EXPECT_STREQ(texture.C_Str(), c.texture);
    }
    ASSERT_GE(scene->mNumMeshes, 1u);
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
      const aiMesh* mesh = scene->mMeshes[i];
      ASSERT_TRUE(mesh->HasNormals());
      ASSERT_TRUE(mesh->HasTextureCoords(0));
      for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        EXPECT_GE(mesh->mTextureCoords[0][v].x, 0.0f);
        EXPECT_LE(mesh->mTextureCoords[0][v].x, 1.0f);
      }
    }
    aiReleaseImport(scene);
  }
}

Bounds MeshBounds(const std::string& path) {
  Bounds b;
  const aiScene* scene = aiImportFile(path.c_str(), aiProcess_ConvertToLeftHanded);
  if (scene == nullptr) return b;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    for (unsigned v = 0; v < scene->mMeshes[i]->mNumVertices; ++v) {
      const aiVector3D& p = scene->mMeshes[i]->mVertices[v];
      b.min = aiVector3D(std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z));
      b.max = aiVector3D(std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z));
    }
  }
  aiReleaseImport(scene);
  return b;
}

TEST_F(GeneratedAssets, ModelsHaveTheSizesTheSceneDrawsThemAt) {
  for (const BlockInfo& info : BlockFiles()) {
    SCOPED_TRACE(info.fileName);
    Bounds b = MeshBounds(Path(info.fileName));
    for (int axis = 0; axis < 3; ++axis) {  // about 2 units across, centred on the origin
      EXPECT_NEAR(b.max[axis] - b.min[axis], 2.0f, 0.15f);
      EXPECT_NEAR(b.max[axis] + b.min[axis], 0.0f, 0.1f);
    }
  }
  Bounds stage = MeshBounds(Path("stage.x"));
  EXPECT_FLOAT_EQ(stage.max.y, 1.0f);  // meets the blocks' feet when drawn at y = -2
  EXPECT_GT(stage.max.x, 3.0f);        // wider than the 6-unit board
  EXPECT_GT(-stage.min.z, 3.0f);
  // The pivot frame at scale 1.92 sits round a block drawn at scale 0.92 without touching it
  // and stays within the pair's own cell.
  Bounds frame = MeshBounds(Path("cen.x"));
  EXPECT_GT(frame.max.x * 1.92f, 0.92f * kBlockHalf);
  EXPECT_LT(frame.max.y * 1.92f, 1.2f);
}

unsigned TriangleCount(const std::string& path) {
  const aiScene* scene = aiImportFile(path.c_str(), aiProcess_Triangulate);
  if (scene == nullptr) return 0;
  unsigned triangles = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) triangles += scene->mMeshes[i]->mNumFaces;
  aiReleaseImport(scene);
  return triangles;
}

// Whether the drawing device may leave out the mesh's far faces (see SolidWinding): every
// material's part together, as the game loads them.
int SolidOf(const std::string& path) {
  const aiScene* scene = aiImportFile(path.c_str(), aiProcess_Triangulate);
  if (scene == nullptr) return 0;
  std::vector<glm::vec3> positions, normals;
  std::vector<uint32_t> indices;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    const uint32_t base = uint32_t(positions.size());
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      positions.emplace_back(mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z);
      normals.push_back(
          mesh->mNormals ? glm::vec3(mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z)
                         : glm::vec3(0.0f));
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      for (unsigned k = 0; k < mesh->mFaces[f].mNumIndices; ++k) {
        indices.push_back(base + mesh->mFaces[f].mIndices[k]);
      }
    }
  }
  aiReleaseImport(scene);
  return render::SolidWinding(positions, normals, indices);
}

// Blocks and the stage are solids, so that the software rasteriser can leave out their far
// faces, about half of a frame's triangles.
TEST_F(GeneratedAssets, BlocksAndTheStageAreSolid) {
  for (const BlockInfo& info : BlockFiles()) {
    EXPECT_NE(SolidOf(Path(info.fileName)), 0) << info.fileName;
  }
  EXPECT_NE(SolidOf(Path("stage.x")), 0);
}

// A two-thirds full board draws about 120 blocks a frame on a software renderer, so the models
// stay light: no block past 350 triangles and the kinds together about 300 on average.
TEST_F(GeneratedAssets, MeshesStayLightEnoughForAFullBoard) {
  unsigned blockTotal = 0;
  for (const BlockInfo& info : BlockFiles()) {
    SCOPED_TRACE(info.fileName);
    unsigned triangles = TriangleCount(Path(info.fileName));
    EXPECT_GE(triangles, 100u);  // a bevelled body and five emblems, not a bare box
    EXPECT_LE(triangles, 350u);
    blockTotal += triangles;
  }
  EXPECT_LE(blockTotal, 300u * BlockFiles().size());
  EXPECT_LE(TriangleCount(Path("cen.x")), 600u);
  EXPECT_LE(TriangleCount(Path("stage.x")), 1500u);
  EXPECT_GT(TriangleCount(Path("stage.x")), 0u);
}

struct ImageCase {
  const char* file;
  int width, height;
};

TEST_F(GeneratedAssets, PicturesHaveTheSizesTheGameExpects) {
  const ImageCase cases[] = {{"bg.jpg", 1024, 768},     {"titlebg.png", 1024, 1024},
                             {"title.png", 1024, 1024}, {"blIcons.png", 512, 64},
                             {"shadow.png", 256, 8},    {"mask.png", 8, 8},
                             {"stage.png", 512, 512}};
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.file);
    SDL_Surface* s = IMG_Load(Path(c.file).c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, c.width);
    EXPECT_EQ(s->h, c.height);
    SDL_FreeSurface(s);
  }
}

// Pixels as RGBA bytes, whatever the file's own layout.
std::vector<uint8_t> LoadRgba(const std::string& path, int& w, int& h) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (s == nullptr) return {};
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  w = c->w;
  h = c->h;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    std::copy_n(static_cast<uint8_t*>(c->pixels) + y * c->pitch, w * 4, out.begin() + y * w * 4);
  }
  SDL_FreeSurface(c);
  return out;
}

bool IsKey(const std::vector<uint8_t>& px, int w, int x, int y) {
  const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
  return p[0] == kKeyGrey && p[1] == kKeyGrey && p[2] == kKeyGrey && p[3] == 255;
}

TEST_F(GeneratedAssets, RampMaskAndKeyGreyBackgrounds) {
  int w = 0, h = 0;
  std::vector<uint8_t> ramp = LoadRgba(Path("shadow.png"), w, h);
  ASSERT_EQ(w, 256);
  EXPECT_NEAR((ramp[127 * 4] + ramp[128 * 4]) / 2.0, 128.0, 1.0);  // u = 0.5 leaves colour as lit
  for (int x = 1; x < w; ++x) EXPECT_GE(ramp[x * 4], ramp[(x - 1) * 4]);
  EXPECT_LT(ramp[0], 64);
  EXPECT_GT(ramp[255 * 4], 230);

  std::vector<uint8_t> mask = LoadRgba(Path("mask.png"), w, h);
  EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](uint8_t v) { return v == 255; }));

  std::vector<uint8_t> title = LoadRgba(Path("title.png"), w, h);
  for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 1023}, {1023, 1023}, {512, 1000}}) {
    EXPECT_TRUE(IsKey(title, w, x, y)) << x << "," << y;
  }
  int logo = 0;
  for (int x = 0; x < w; ++x) logo += IsKey(title, w, x, 380) ? 0 : 1;  // through the name
  EXPECT_GT(logo, 300);

  std::vector<uint8_t> icons = LoadRgba(Path("blIcons.png"), w, h);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(IsKey(icons, w, k * 64, 0));
    EXPECT_TRUE(IsKey(icons, w, k * 64 + 63, 63));
    for (int y = 24; y < 40; ++y) {  // the middle of every icon is solid
      for (int x = k * 64 + 24; x < k * 64 + 40; ++x) ASSERT_FALSE(IsKey(icons, w, x, y));
    }
  }
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GeneratedAssets, BubbleIsUncompressedArgbWithAlpha) {
  std::vector<uint8_t> dds = ReadFile(Path("bubble.dds"));
  ASSERT_GE(dds.size(), 128u);
  EXPECT_EQ(std::string(dds.begin(), dds.begin() + 4), "DDS ");
  EXPECT_EQ(U32(dds, 4), 124u);
  uint32_t height = U32(dds, 12), width = U32(dds, 16);
  EXPECT_EQ(U32(dds, 80) & 0x41u, 0x41u);  // RGB with alpha, no FourCC
  EXPECT_EQ(U32(dds, 84), 0u);
  EXPECT_EQ(U32(dds, 88), 32u);
  EXPECT_EQ(U32(dds, 92), 0x00FF0000u);
  EXPECT_EQ(U32(dds, 104), 0xFF000000u);
  ASSERT_EQ(dds.size(), 128u + width * height * 4);
  auto alpha = [&](uint32_t x, uint32_t y) { return dds[128 + (y * width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);                             // clear outside the bubble
  EXPECT_GT(alpha(width / 2, height / 2), 0);            // faintly filled
  EXPECT_LT(alpha(width / 2, height / 2), 128);          // but see-through
  EXPECT_GT(alpha(width / 2, height * 47 / 1000), 128);  // a strong rim
}

TEST_F(GeneratedAssets, TwoRunsWriteIdenticalBytes) {
  Generate(kSecondRun);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kFirstRun)) {
    std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(kSecondRun + "/" + name));
    ++files;
  }
  EXPECT_EQ(files, 18u);  // ten meshes, seven pictures and the stage's own texture
}

}  // namespace
}  // namespace velmora::tools::art
