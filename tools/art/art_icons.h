// Pictures of blocks made with the software renderer: the icon sheet and single views.
#pragma once

#include "art/art_blocks.h"
#include "art/art_image.h"

namespace velmora::tools::art {

// One block seen from above and to the front-right, the way the icons show it; straight alpha
// (coverage), size x size pixels.
Image RenderBlockView(BlockLook look, int size, float yawDegrees, float pitchDegrees);

// blIcons.png: eight 64 x 64 icons in kind order on the key grey, each with a dark rim so it
// stands on any background. Every texel that is not background differs from the key grey.
std::vector<uint8_t> MakeIconSheet(int& width, int& height);

// Flattens straight-alpha art onto the key grey: texels without coverage become exactly the
// key grey, the rest are made opaque over `matte` and kept off the key value.
std::vector<uint8_t> KeyOut(const Image& art, glm::vec3 matte);
std::vector<uint8_t> KeyOut(const Image& art, const Image& matte);

}  // namespace velmora::tools::art
