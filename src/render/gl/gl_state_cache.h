// The fixed-function switches of the GL context that the device's draws change (blending, face
// culling, the depth test, the scissor box), each sent to GL only when it changes. Every change
// of these switches on the device's context goes through here, so what is cached is what GL has.
// Main thread, with the device's context current.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3dx_math.h"
#include "render/render_types.h"

namespace velmora::render::gl {

enum class Blend { Off, Alpha };
// Always: the first draw after a clear, with nothing behind it to test against, only writes its
// depth.
enum class DepthTest { Off, LessEqual, Always };

class StateCache {
 public:
  // The game's fixed state: every face drawn, depth test less-or-equal with depth writes,
  // source-alpha blending, no scissor.
  void PutFixedState();

  void SetBlend(Blend blend);
  bool Blending() const { return blending_; }
  // Leaves out the faces turned from the eye of a solid mesh wound this way (see SolidWinding)
  // under the world matrix; 0 draws every face.
  void SetCulling(int winding, const platform::Mat4& world);
  void SetDepthTest(DepthTest test);
  // Drawing only inside a rectangle of the back buffer (rows from the top), or everywhere.
  void SetScissor(const Rect& pixels, int backBufferHeight);
  void ClearScissor();

 private:
  bool blending_ = true;
  bool culling_ = false;
  GLenum frontFace_ = GL_CCW;
  bool depthTest_ = true;
  GLenum depthFunc_ = GL_LEQUAL;
  bool scissor_ = false;
};

}  // namespace velmora::render::gl
