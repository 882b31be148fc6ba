#include "render/gl/gl_state_cache.h"

#include <algorithm>
#include <cmath>

namespace velmora::render::gl {

namespace {

void Switch(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

}  // namespace

void StateCache::PutFixedState() {
  *this = StateCache{};
  glDisable(GL_CULL_FACE);
  glFrontFace(frontFace_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(depthFunc_);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_SCISSOR_TEST);
}

void StateCache::SetBlend(Blend blend) {
  const bool on = blend == Blend::Alpha;
  if (on == blending_) return;
  blending_ = on;
  Switch(GL_BLEND, on);
}

// A solid's far faces always lie behind its near ones, so leaving them out changes no pixel but
// spares the software rasteriser half of the mesh's triangles. Seen through a world matrix that
// mirrors, the winding on the screen turns over.
void StateCache::SetCulling(int winding, const platform::Mat4& world) {
  const glm::mat3 linear(world);
  const float det = winding != 0 ? glm::determinant(linear) : 0.0f;
  const bool on = winding != 0 && std::isfinite(det) && det != 0.0f;
  if (on) {
    // Counter-clockwise from outside reads clockwise on the screen of a left-handed view.
    const GLenum front = (winding > 0) == (det > 0.0f) ? GL_CW : GL_CCW;
    if (front != frontFace_) {
      frontFace_ = front;
      glFrontFace(front);
    }
  }
  if (on == culling_) return;
  culling_ = on;
  Switch(GL_CULL_FACE, on);
}

void StateCache::SetDepthTest(DepthTest test) {
  const bool on = test != DepthTest::Off;
  if (on != depthTest_) {
    depthTest_ = on;
    Switch(GL_DEPTH_TEST, on);
  }
  const GLenum func = test == DepthTest::Always ? GL_ALWAYS : GL_LEQUAL;
  if (on && func != depthFunc_) {
    depthFunc_ = func;
    glDepthFunc(func);
  }
}

void StateCache::SetScissor(const Rect& pixels, int backBufferHeight) {
  if (!scissor_) {
    scissor_ = true;
    glEnable(GL_SCISSOR_TEST);
  }
  glScissor(pixels.left, backBufferHeight - pixels.bottom, std::max(0, pixels.right - pixels.left),
            std::max(0, pixels.bottom - pixels.top));
}

void StateCache::ClearScissor() {
  if (!scissor_) return;
  scissor_ = false;
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace velmora::render::gl
