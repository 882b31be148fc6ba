// Reader of DirectDraw Surface pictures (the bubble of the deletion animation): uncompressed
// 32-bit A8R8G8B8 and X8R8G8B8, and the block-compressed DXT1, DXT3 and DXT5. Only the top
// mip level is read; the device makes its own chain.
//
// The bytes come from a file and are not trusted: every size is checked against the data
// before it is read, and anything else (other pixel formats, cube maps, volumes, truncated
// data, absurd sizes) is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/image.h"

namespace velmora::render {

// True with the picture decoded to RGBA; false with *error saying why.
bool ReadDds(const uint8_t* data, size_t size, Image* out, std::string* error);

}  // namespace velmora::render
