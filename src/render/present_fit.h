// Where the presented image goes on a window of another size: scaled by the largest factor
// that fits, keeping its shape, centred, with black bars on the sides that are left over
// (full screen on a desktop whose shape differs from the game's 4:3).
#pragma once

#include "render/render_types.h"

namespace velmora::render {

// In window pixels from the top left; an empty rectangle when either size is not positive.
Rect FitToWindow(int imageWidth, int imageHeight, int windowWidth, int windowHeight);

}  // namespace velmora::render
