// The kept backdrop. When the first draw after a clear is a small model of one constant lit
// colour (the game's backdrop is one) and it comes out exactly where, and as, the same draw after
// the same clear came out in the frame before, the kept result of that draw is copied in instead
// of filling every pixel of the screen again. A copy is kept only once the same backdrop begins
// two frames running, so one that changes every frame costs no copy.
//
// Only its colour is kept when the backdrop covers the whole screen at one depth (the game's
// faces the camera, far behind the board) or writes no depth (a sprite): the depth is then one
// value everywhere, and a clear to it puts the same depth back at a fraction of a copy's cost.
// Any other backdrop keeps its depth too.
// Main thread, with the device's context current.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "render/gl/gl_fixed_function.h"
#include "render/gl/gl_frame.h"
#include "render/gl/gl_state_cache.h"

namespace velmora::render::gl {

// The first draw after a clear, as it comes out on the screen: the clear, the shading, and each
// index's vertex in clip space with its texture coordinates. A sprite over the whole screen (the
// menus' background picture) is a backdrop too: its colour stands for the shading, and it writes
// no depth.
struct BackdropKey {
  Colour clearColour = 0;
  GpuHandle texture = 0;
  FlatShade shade;
  bool screenSprite = false;
  Colour spriteColour = 0;
  std::vector<std::array<float, 6>> corners;
};

class KeptBackdrop {
 public:
  // Draws of more vertices than this are never taken for a backdrop.
  static constexpr int kMaxVertices = 16;

  void Delete();

  // Whether the draw comes out as the last frame's first draw after its clear.
  bool SameAsLast(const BackdropKey& key, int width, int height) const;
  // Copies the kept backdrop into the back buffer in place of its draw; false when none is kept.
  bool Restore(Frame& frame, StateCache& state);
  // After the backdrop's draw: keeps its result when it was the same as the last frame's.
  void Drawn(BackdropKey key, bool sameAsLast, Frame& frame, StateCache& state);

 private:
  // Copies the colour (and, unless oneDepth_, the depth) between the back buffer and the kept
  // backdrop; false when the kept backdrop's buffers cannot be made.
  enum class Copy { IntoBackBuffer, FromBackBuffer };
  bool CopyBackdrop(Copy direction, Frame& frame, StateCache& state);

  // The screen wholly covered at one depth, as a clear can put it back; false for any other.
  static bool OneDepthOverAll(const BackdropKey& key, int width, int height, float* depth);

  bool kept_ = false;      // the backdrop buffers hold what last_ draws
  bool usable_ = false;    // the backdrop buffers could be made
  bool oneDepth_ = false;  // last_ covers the screen at keptDepth_, and only its colour is kept
  float keptDepth_ = 1.0f;
  BackdropKey last_;  // the last frame's first draw after its clear
  GLuint framebuffer_ = 0, colour_ = 0;
  GLuint depthFramebuffer_ = 0, depth_ = 0;  // made for a backdrop whose depth is kept
};

}  // namespace velmora::render::gl
