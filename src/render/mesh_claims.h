// A look at a DirectX .x mesh file's counts before the file is handed to the mesh library.
//
// The library believes the counts a file gives (vertices, faces, normals, skin weights) and
// makes room for that many before it reads them, so a 104-byte file claiming a billion vertices
// costs gigabytes. Every such count is checked here against the bytes left in the file after it:
// each vertex or normal takes at least three numbers and each face or weight at least one, and a
// number takes at least two bytes of text ("0;") or its full size in the binary format. The text
// and binary forms are read; the compressed ones (which the game's files never use) are refused.
//
// The bytes come from a file and are not trusted; any thread.
#pragma once

#include <string>
#include <string_view>

namespace velmora::render {

// True when every count of the mesh file can be true; false with *error saying which cannot.
bool MeshClaimsFit(std::string_view file, std::string* error);

}  // namespace velmora::render
