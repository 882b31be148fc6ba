// Sprites and text as the screen programs draw them: quads in back-buffer pixels from the top
// left, two triangles each, streamed through one vertex buffer. Main thread, with the device's
// context current.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "render/render_types.h"

namespace velmora::render::gl {

struct ScreenVertex {
  float x, y, z, u, v, r, g, b, a;
};

// The quad from (left, top) to (right, bottom) with the texture rectangle (u0, v0)..(u1, v1).
void AppendQuad(std::vector<ScreenVertex>* out, float left, float top, float right, float bottom,
                float u0, float v0, float u1, float v1, const ColourValue& colour);

class ScreenQuads {
 public:
  void Make();
  void Delete();
  // With the screen program and the blending already in place.
  void Draw(const std::vector<ScreenVertex>& vertices, GLuint texture);

 private:
  GLuint vertexArray_ = 0, vertexBuffer_ = 0;
};

}  // namespace velmora::render::gl
