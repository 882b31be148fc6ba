#include "render/gl/gl_backdrop.h"

#include <cmath>
#include <utility>

namespace velmora::render::gl {

void KeptBackdrop::Delete() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
}

bool KeptBackdrop::SameAsLast(const BackdropKey& key, int width, int height) const {
  const BackdropKey& kept = last_;
  if (key.clearColour != kept.clearColour || key.texture != kept.texture ||
      key.shade != kept.shade || key.corners.size() != kept.corners.size()) {
    return false;
  }
  // The camera's matrices are worked out anew each frame, and their rounding moves a backdrop
  // that stays put on the screen by a little: corners within a 256th of a pixel (the
  // rasteriser's own step) and 2^-18 in depth (a few steps of the depth buffer), with the same
  // texture coordinates, give the same picture.
  for (size_t i = 0; i < key.corners.size(); ++i) {
    const std::array<float, 6>& a = key.corners[i];
    const std::array<float, 6>& b = kept.corners[i];
    if (a[3] <= 0.0f || b[3] <= 0.0f || a[4] != b[4] || a[5] != b[5]) return false;
    const float dx = std::fabs(a[0] / a[3] - b[0] / b[3]) * 0.5f * float(width);
    const float dy = std::fabs(a[1] / a[3] - b[1] / b[3]) * 0.5f * float(height);
    const float dz = std::fabs(a[2] / a[3] - b[2] / b[3]);
    const float dw = std::fabs(a[3] - b[3]) / b[3];
    if (dx > 1.0f / 256.0f || dy > 1.0f / 256.0f || dz > 1.0f / 262144.0f || dw > 1e-5f) {
      return false;
    }
  }
  return true;
}

bool KeptBackdrop::Restore(Frame& frame, StateCache& state) {
  if (!kept_ || !CopyBackdrop(Copy::IntoBackBuffer, frame, state)) return false;
  frame.DropPendingClear();
  return true;
}

void KeptBackdrop::Drawn(BackdropKey key, bool sameAsLast, Frame& frame, StateCache& state) {
  kept_ = sameAsLast && CopyBackdrop(Copy::FromBackBuffer, frame, state);
  last_ = std::move(key);
}

bool KeptBackdrop::CopyBackdrop(Copy direction, Frame& frame, StateCache& state) {
  const int width = frame.Width(), height = frame.Height();
  if (!framebuffer_) {
    colour_ = ColourTarget(width, height);
    depth_ = DepthTarget(width, height);
    usable_ = true;
    framebuffer_ = Framebuffer(colour_, depth_, &usable_);
    frame.BindBackBuffer();
  }
  if (!usable_) return false;
  const bool into = direction == Copy::IntoBackBuffer;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, into ? framebuffer_ : frame.BackFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into ? frame.BackFramebuffer() : framebuffer_);
  state.ClearScissor();
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  frame.BindBackBuffer();
  return true;
}

}  // namespace velmora::render::gl
