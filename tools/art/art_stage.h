// The stage under the board (stage.x with its picture stage.png) and the pivot frame (cen.x).
#pragma once

#include "art/art_image.h"
#include "art/art_mesh.h"

namespace velmora::tools::art {

// The plinth, centred on the board's middle column: its top is at y = +1 (the game draws it at
// (2, -2, 2), so the top meets the blocks' feet at y = -1), the 3 x 3 cells of 2 units sit on
// inlaid tiles at x, z = -2, 0, 2. The stage is drawn unlit (texture colour only), so its light
// is painted into stage.png; the game mirrors it to keep the same side towards the camera.
Mesh MakeStage();
// stage.png, 512 x 512: the regions MakeStage maps its faces onto.
Image MakeStageTexture();
inline constexpr const char* kStageTexture = "data/stage.png";

// Eight gold corner brackets around a block, drawn at scale 1.92 around the pivot block (itself
// drawn at 0.92), lit like the blocks.
Mesh MakePivotFrame();

}  // namespace velmora::tools::art
