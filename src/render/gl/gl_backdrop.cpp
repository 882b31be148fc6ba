#include "render/gl/gl_backdrop.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora::render::gl {

void KeptBackdrop::Delete() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &colour_);
  glDeleteFramebuffers(1, &depthFramebuffer_);
  glDeleteRenderbuffers(1, &depth_);
}

bool KeptBackdrop::OneDepthOverAll(const BackdropKey& key, int width, int height, float* depth) {
  // Two triangles of one rectangle, lined up with the screen, whose corners lie outside the
  // outermost pixel centres, all at one depth. The camera's matrices are worked out anew each
  // frame, so the corners of a quad that faces it differ in their last bits: within 2^-20 of each
  // other (a few steps of the depth buffer; 0.04 units at the distance of the game's backdrop)
  // they are taken as one depth, the farthest of them.
  if (key.corners.size() != 6) return false;
  float left = 2.0f, right = -2.0f, bottom = 2.0f, top = -2.0f;
  float nearest = 2.0f, farthest = -2.0f;
  for (const std::array<float, 6>& c : key.corners) {
    if (c[3] <= 0.0f) return false;
    nearest = std::min(nearest, c[2] / c[3]);
    farthest = std::max(farthest, c[2] / c[3]);
    left = std::min(left, c[0] / c[3]);
    right = std::max(right, c[0] / c[3]);
    bottom = std::min(bottom, c[1] / c[3]);
    top = std::max(top, c[1] / c[3]);
  }
  // Corners within a 256th of a pixel of an edge lie on it, as in SameAsLast.
  const float stepX = 2.0f / (256.0f * float(width)), stepY = 2.0f / (256.0f * float(height));
  int atCorner[4] = {};  // left-bottom, right-bottom, left-top, right-top
  for (const std::array<float, 6>& c : key.corners) {
    const float x = c[0] / c[3], y = c[1] / c[3];
    const bool atLeft = x - left <= stepX, atRight = right - x <= stepX;
    const bool atBottom = y - bottom <= stepY, atTop = top - y <= stepY;
    if (atLeft == atRight || atBottom == atTop) return false;
    ++atCorner[int(atRight) + 2 * int(atTop)];
  }
  // Each triangle has three corners of the rectangle, so together they use every corner, two of
  // them twice: the two triangles then split the rectangle along one diagonal.
  for (int n : atCorner) {
    if (n == 0) return false;
  }
  const float pixelX = 1.0f / float(width), pixelY = 1.0f / float(height);
  if (left > -1.0f + pixelX || right < 1.0f - pixelX || bottom > -1.0f + pixelY ||
      top < 1.0f - pixelY || nearest < 0.0f || farthest > 1.0f ||
      farthest - nearest > 1.0f / 1048576.0f) {
    return false;
  }
  *depth = farthest;
  return true;
}

bool KeptBackdrop::SameAsLast(const BackdropKey& key, int width, int height) const {
  const BackdropKey& kept = last_;
  if (key.clearColour != kept.clearColour || key.texture != kept.texture ||
      key.shade != kept.shade || key.screenSprite != kept.screenSprite ||
      key.spriteColour != kept.spriteColour || key.corners.size() != kept.corners.size()) {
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
  if (oneDepth_) {
    frame.ClearDepthOnly(keptDepth_, state);
  } else {
    frame.DropPendingClear();
  }
  return true;
}

void KeptBackdrop::Drawn(BackdropKey key, bool sameAsLast, Frame& frame, StateCache& state) {
  if (key.screenSprite) {
    oneDepth_ = true;
    keptDepth_ = 1.0f;  // the clear's: a sprite writes none
  } else {
    oneDepth_ = OneDepthOverAll(key, frame.Width(), frame.Height(), &keptDepth_);
  }
  kept_ = sameAsLast && CopyBackdrop(Copy::FromBackBuffer, frame, state);
  last_ = std::move(key);
}

bool KeptBackdrop::CopyBackdrop(Copy direction, Frame& frame, StateCache& state) {
  const int width = frame.Width(), height = frame.Height();
  if (!framebuffer_) {
    colour_ = ColourTarget(width, height);
    usable_ = true;
    framebuffer_ = Framebuffer(colour_, 0, &usable_);
    frame.BindBackBuffer();
  }
  if (!oneDepth_ && !depthFramebuffer_ && usable_) {
    depth_ = DepthTarget(width, height);
    depthFramebuffer_ = Framebuffer(colour_, depth_, &usable_);
    frame.BindBackBuffer();
  }
  if (!usable_) return false;
  const bool into = direction == Copy::IntoBackBuffer;
  const GLuint kept = oneDepth_ ? framebuffer_ : depthFramebuffer_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, into ? kept : frame.BackFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into ? frame.BackFramebuffer() : kept);
  state.ClearScissor();
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                    oneDepth_ ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
  frame.BindBackBuffer();
  return true;
}

}  // namespace velmora::render::gl
