// The game's flat pictures: the shading ramp, the mask, the bubble, the in-game backdrop and the
// menu background.
#pragma once

#include "art/art_image.h"

namespace velmora::tools::art {

// shadow.png: 256 x 8, every row the same grey ramp of RampFactor (texel 128 = "unchanged").
Image MakeShadowRamp();
// mask.png: opaque white, 8 x 8.
Image MakeMask();
// bubble.dds: 128 x 128 soft glass bubble with alpha. Rows run from v = 0 at the top of the
// file, which the bubble quad shows at its bottom, so the picture is painted upside down.
Image MakeBubble();
// bg.jpg: 1024 x 768, the deep, calm backdrop behind the board.
Image MakeBackdrop();
// titlebg.png: 1024 x 1024, shown squashed to 1024 x 768 behind every menu screen.
Image MakeMenuBackground();

}  // namespace velmora::tools::art
