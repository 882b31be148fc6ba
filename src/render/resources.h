// Loading of everything the game draws, in the order that fixes the ids the screens use:
// meshes 0..9 (the six colour blocks, the all-colour block, the jama block, the stage, the
// pivot frame), the background quad (model 0) and the bubble quad (model 1) with their
// indices, the guide quad (model 2), textures 0..4 (shadow, mask, title background, title, icon
// atlas), light 0 and fonts 0 (height 30), 1 (height 40) and 2 (height 22).
//
// Two stages, so that the title shows before the in-game resources are made: the menus' part
// (every texture, the light and the fonts: all that a menu screen draws) and then the scene's
// part (the meshes with the pictures their materials name, and the three quads). Each kind of
// resource counts its ids on its own, so loading the menus' part first gives every resource
// the id it gets when all are loaded at once. Called on the main thread after
// Renderer::CreateDevice, the menus' part first. A resource that cannot be loaded is left out
// (the device prints one line naming it) and the rest go on.
#pragma once

#include <string>
#include <vector>

#include "render/renderer.h"

namespace velmora::render {

// Mesh ids of the game.
constexpr MeshId kStageMesh = 8;
constexpr MeshId kPivotMesh = 9;
// Block kind k (1..8) is drawn with mesh k - 1.
constexpr MeshId BlockMesh(int kind) { return kind - 1; }
constexpr ModelId kBackgroundQuad = 0;
constexpr ModelId kBubbleQuad = 1;
// A plain white quad for the well's guide lines, the drop line and the deletion flash.
constexpr ModelId kGuideQuad = 2;
constexpr TextureId kShadowTexture = 0;
constexpr TextureId kMaskTexture = 1;
constexpr TextureId kTitleBackgroundTexture = 2;
constexpr TextureId kTitleTexture = 3;
constexpr TextureId kIconTexture = 4;
constexpr FontId kSmallFont = 0;
constexpr FontId kLargeFont = 1;
constexpr FontId kNoteFont = 2;  // the small print of the how-to-play page and the hints
// Vertex of both quads: position x, y, z, texture u, v (20 bytes).
struct QuadVertex {
  float x, y, z, u, v;
};

// Each returns how many of its resources loaded.
int LoadMenuResources(Renderer& renderer);
int LoadSceneResources(Renderer& renderer);
// Both parts at once, in their order (the tools and tests that draw the game's scenes).
int LoadGameResources(Renderer& renderer);

// A font of the menus' part as the device is asked for it (pixels) at a back-buffer width, for
// building it ahead.
struct FontRequest {
  std::string faceName;
  int height = 0;
  int width = 0;
  int weight = 0;
  bool italic = false;
};
std::vector<FontRequest> GameFontRequests(int backBufferWidth);

// The picture files the two parts read by name, as the game names them (for decoding them
// ahead), the menus' first.
std::vector<std::string> GameImagePaths();

}  // namespace velmora::render
