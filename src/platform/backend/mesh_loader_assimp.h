// Reading of the game's .x meshes (text and binary) through assimp, into one vertex list of
// position + normal + one texture coordinate, 32-bit indices grouped into one subset per
// material, and the materials with their texture file names as the file stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/render_types.h"

namespace velmora::platform {

struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  struct Subset {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Subset> subsets;  // one per material, in material order
  std::vector<render::Material> materials;
  std::vector<std::string> textureNames;  // "" = none
};

// path as the game names it ('\' accepted). False, with one line on stderr, when the file is
// missing or cannot be read as a mesh.
bool LoadMeshFile(const std::string& path, MeshData* out);

}  // namespace velmora::platform
