// Reading of the game's pictures: PNG and JPEG through SDL2_image, DDS through the game's own
// reader (render/dds_reader.h), chosen by the file's first bytes.
#pragma once

#include <string>
#include <vector>

#include "render/image.h"

namespace velmora::platform {

// path as the game names it ('\' accepted). False, with one line on stderr naming the file and
// the reason, when it is missing or cannot be decoded. A picture decoded ahead (PrefetchImages)
// is taken from there, once, waiting for its decoding if it is not done yet.
bool LoadImageFile(const std::string& path, render::Image* out);

// Starts decoding the pictures, each on a thread of its own, while start-up does other things
// (making the window takes the GL driver's load time). Main thread, before the pictures load.
void PrefetchImages(const std::vector<std::string>& paths);

}  // namespace velmora::platform
