// Whether a mesh may be drawn with the faces turned away from the eye left out, with the same
// picture as drawing them all: true of a solid, whose far faces always hide behind its near ones.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx_math.h"

namespace velmora::render {

// +1 or -1 when the mesh is solid: its triangles (corners welded by position) form closed
// surfaces wound one way, counter-clockwise seen from outside for +1 and clockwise for -1 (as
// x, y, z read in a right-handed frame), plus perhaps open pieces whose every open edge lies on
// or inside those closed surfaces, like a raised mark whose walls stand on a face, wound the same
// way as their normals say. An open piece may also be a plate lying within 1% of the mesh's size
// over the surface and facing away from it, like a flat mark on a face: from behind it could only
// be seen through that gap at a glancing angle, a sliver under a pixel. 0 for any other mesh: a
// sheet, a box with a face missing, edges that three faces share, or closed surfaces wound both
// ways.
int SolidWinding(const std::vector<platform::Vec3>& positions,
                 const std::vector<platform::Vec3>& normals, const std::vector<uint32_t>& indices);

}  // namespace velmora::render
