/*
 * Loads the game's fixed set of textures, light, fonts, meshes and quads into a Renderer and
 * counts what succeeded. The tables at the top drive both the loading and the two list functions
 * at the end, which name the same fonts and pictures without touching a Renderer. A failed item
 * only lowers the count; the rest are still tried.
 */
#include "render/resources.h"

#include <cstring>

namespace velmora::render {

namespace {

// Position decides the id, as a failed file takes one too. Inserting a path in the middle would
// shift the ids of all those after it.
constexpr const char* kMeshPaths[] = {
    "data\\red.x",   "data\\green.x", "data\\blue.x", "data\\yellow.x", "data\\mizu.x",
    "data\\white.x", "data\\all.x",   "data\\jama.x", "data\\stage.x",  "data\\cen.x",
};

struct TextureToLoad {
  const char* path;
  Colour colourKey;
};
constexpr TextureToLoad kTextures[] = {
    {"data\\shadow.png", 0},
    {"data\\mask.png", 0},
    {"data\\titlebg.png", 0},
    {"data\\title.png", 0xFF808080u},
    {"data\\blIcons.png", 0xFF808080u},
};

constexpr const char* kQuadTextures[] = {"data\\bg.jpg", "data\\bubble.dds"};

constexpr const char* kFontFace = "Rockwell Extra Bold";
constexpr int kFontWeight = 600;
struct FontToLoad {
  FontId id;
  int height;  // layout units
};
constexpr FontToLoad kFonts[] = {{kSmallFont, 30}, {kLargeFont, 40}, {kNoteFont, 22}};

Material QuadMaterial() {
  Material material;
  material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  material.ambient = material.diffuse;
  material.emissive = material.diffuse;
  return material;
}

// A quad of four vertices as two triangles; the vertices are written by the scene every frame.
bool CreateQuad(Renderer& renderer, const char* texturePath) {
  ModelId id = renderer.CreateVertexModel(4, 6, sizeof(QuadVertex), kFvfXyz | kFvfTex1,
                                          QuadMaterial(), texturePath);
  if (id < 0) return false;
  void* data = nullptr;
  if (!renderer.LockModelIndices(id, &data)) return false;
  // The triangles share the edge from 1 to 3, so the scene has to write the corners in order
  // around the quad.
  const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
  std::memcpy(data, indices, sizeof(indices));
  renderer.UnlockModelIndices(id);
  return true;
}

Light GameLight() {
  Light light;
  light.type = kLightDirectional;
  light.diffuse = {1.0f, 1.0f, 1.0f, 0.5f};
  light.specular = {1.0f, 1.0f, 1.0f, 0.5f};
  light.ambient = {0.0f, 0.0f, 0.0f, 0.0f};
  light.direction = platform::Vec3Normalize(platform::Vec3(0.0f, -1.0f, 0.0f));
  light.range = 20.0f;
  return light;
}

}  // namespace

// Returns at most 9: five textures, one for the light and three fonts.
int LoadMenuResources(Renderer& renderer) {
  int loaded = 0;
  for (const TextureToLoad& texture : kTextures) {
    int width = 0;
    int height = 0;
    loaded += renderer.LoadTexture(texture.path, &width, &height, texture.colourKey) >= 0 ? 1 : 0;
  }
  if (renderer.SetupLight(0, GameLight()) && renderer.EnableLight(0, true)) ++loaded;
  for (const FontToLoad& font : kFonts) {
    loaded += renderer.LoadFont(font.id, font.height, 0, kFontWeight, false, kFontFace);
  }
  return loaded;
}

// Returns at most 13: ten meshes and three quads.
int LoadSceneResources(Renderer& renderer) {
  int loaded = 0;
  for (const char* path : kMeshPaths) loaded += renderer.LoadMesh(path) >= 0 ? 1 : 0;
  for (const char* path : kQuadTextures) loaded += CreateQuad(renderer, path) ? 1 : 0;
  // The guide quad shares the mask's picture (a mask that failed is not asked for again).
  loaded += CreateQuad(renderer, "data\\mask.png") ? 1 : 0;
  return loaded;
}

// Two statements fix the order, which a single sum would leave open: the menu textures, mask
// included, are asked for before the quads.
int LoadGameResources(Renderer& renderer) {
  const int menus = LoadMenuResources(renderer);
  return menus + LoadSceneResources(renderer);
}

// Scales as the Renderer does, so the sizes agree with LoadFont's. At a width of 800 the scale is
// 0.78125, and heights 30, 40 and 22 become 23, 31 and 17.
std::vector<FontRequest> GameFontRequests(int backBufferWidth) {
  const float scale = LayoutScaleFor(backBufferWidth);
  std::vector<FontRequest> requests;
  for (const FontToLoad& font : kFonts) {
    requests.push_back({kFontFace, LayoutToPixels(font.height, scale), LayoutToPixels(0, scale),
                        kFontWeight, false});
  }
  return requests;
}

// Gives seven paths; the mask appears once, although the guide quad uses it too.
std::vector<std::string> GameImagePaths() {
  std::vector<std::string> paths;
  for (const TextureToLoad& texture : kTextures) paths.emplace_back(texture.path);
  paths.insert(paths.end(), std::begin(kQuadTextures), std::end(kQuadTextures));
  return paths;
}

}  // namespace velmora::render
