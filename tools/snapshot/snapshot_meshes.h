// The mesh turntable of the snapshot tool: each of the game's meshes seen from four sides, lit
// and shaded as the game draws it, one picture per mesh.
#pragma once

#include <string>

#include "render/renderer.h"

namespace velmora::tools {

// Draws every loaded mesh of renderer (which holds the game's resources) into
// <outDir>/mesh_<name>.png. Returns the number of pictures written.
int SnapshotMeshes(render::Renderer& renderer, const std::string& outDir);

}  // namespace velmora::tools
