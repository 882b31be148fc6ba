// Reading of the game's pictures: PNG and JPEG through SDL2_image, DDS through the game's own
// reader (render/dds_reader.h), chosen by the file's first bytes.
#pragma once

#include <string>

#include "render/image.h"

namespace velmora::platform {

// path as the game names it ('\' accepted). False, with one line on stderr naming the file and
// the reason, when it is missing or cannot be decoded.
bool LoadImageFile(const std::string& path, render::Image* out);

}  // namespace velmora::platform
