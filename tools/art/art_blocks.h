// The block models and the palette they share with the icon sheet.
//
// A block is about 2 units across, centred on its origin; the game draws it at scale 0.92 with
// a directional light straight down, global ambient 0.5 and material ambient = diffuse, then
// doubles it by the shading ramp read at the vertex's u (0.5 = unchanged).
#pragma once

#include <string>
#include <vector>

#include "art/art_geometry.h"
#include "art/art_mesh.h"

namespace velmora::tools::art {

// The eight block kinds in the game's order (kind 1..8 = index 0..7).
enum class BlockLook { Red, Green, Blue, Yellow, Mizu, White, All, Jama };
inline constexpr int kBlockLookCount = 8;

struct BlockInfo {
  const char* fileName;  // under data/
  BlockLook look;
};
const std::vector<BlockInfo>& BlockFiles();

// Half the block's width before the emblems stand off its faces.
inline constexpr float kBlockHalf = 0.96f;

Mesh MakeBlock(BlockLook look);
// The raised form each block carries on its top and sides.
std::vector<ShapePart> EmblemOf(BlockLook look);
// How that form stands off the faces.
EmblemSpec EmblemSpecOf(BlockLook look);

}  // namespace velmora::tools::art
