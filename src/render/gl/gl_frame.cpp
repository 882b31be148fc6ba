#include "render/gl/gl_frame.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/letterbox.h"
#include "platform/log_line.h"
#include "render/gl/gl_window_present.h"

namespace velmora::render::gl {

GLuint ColourTarget(int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Blits choose their own filter; drawn onto a window (Frame::Show), the image is sampled texel
  // for pixel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

GLuint DepthTarget(int width, int height) {
  GLuint depth = 0;
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  return depth;
}

// The result is combined into complete, so the caller starts it at true and one failure sticks
// across calls. The new framebuffer stays bound, which Make's clear relies on.
GLuint Framebuffer(GLuint colour, GLuint depth, bool* complete) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  *complete = *complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  return framebuffer;
}

bool Frame::MakeMultisampled(int samples) {
  glGenRenderbuffers(1, &msColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, msColour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
  glGenRenderbuffers(1, &msDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
  // The depth format must match that of DepthTarget, or the depth copy tried below is an error.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
  glGenFramebuffers(1, &msFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  bool usable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (usable) {
    // Copying a one-sample picture into a multisampled buffer is newer than OpenGL 3.3; the
    // kept backdrop needs it, colour and depth. The black presented image goes in as a trial.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The loop above emptied the error queue, so an error read after the blit comes from this
    // trial.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, msFramebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    usable = glGetError() == GL_NO_ERROR;
  }
  if (usable) {
    samples_ = samples;
    BindBackBuffer();
    return true;
  }
  glDeleteFramebuffers(1, &msFramebuffer_);
  glDeleteRenderbuffers(1, &msColour_);
  glDeleteRenderbuffers(1, &msDepth_);
  // Zero sends Present down its one-sample path, and OpenGL ignores a later delete of 0.
  msFramebuffer_ = msColour_ = msDepth_ = 0;
  return false;
}

bool Frame::Make(int width, int height, int samples) {
  width_ = width;
  height_ = height;
  backColour_ = ColourTarget(width_, height_);
  presentColour_ = ColourTarget(width_, height_);
  backDepth_ = DepthTarget(width_, height_);
  bool complete = true;
  backFramebuffer_ = Framebuffer(backColour_, backDepth_, &complete);
  // The depth buffer belongs to whichever of the two is the back buffer at the time.
  presentFramebuffer_ = Framebuffer(presentColour_, backDepth_, &complete);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // The presented framebuffer, made last, is still bound, so this blackens the presented image:
  // ReadPresented gives opaque black before the first present.
  glClear(GL_COLOR_BUFFER_BIT);
  if (complete && samples > 1 && !MakeMultisampled(samples)) {
    platform::LogLine("no %d-sample drawing buffer; edges are drawn unsmoothed", samples);
  }
  return complete;
}

void Frame::Delete() {
  glDeleteFramebuffers(1, &backFramebuffer_);
  glDeleteFramebuffers(1, &presentFramebuffer_);
  glDeleteTextures(1, &backColour_);
  glDeleteTextures(1, &presentColour_);
  glDeleteRenderbuffers(1, &backDepth_);
  glDeleteFramebuffers(1, &msFramebuffer_);
  glDeleteRenderbuffers(1, &msColour_);
  glDeleteRenderbuffers(1, &msDepth_);
}

void Frame::Clear(Colour colour) {
  // The clear covers the whole back buffer, so what a swap left there never shows.
  backStale_ = false;
  clearPending_ = true;
  clearColour_ = colour;
}

void Frame::BindBackBuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, BackFramebuffer());
  glViewport(0, 0, width_, height_);
}

void Frame::UseBackBuffer(StateCache& state) {
  // Restoring comes before the binding because it leaves its own framebuffers bound. Clear lowers
  // backStale_, so a cleared frame skips this copy.
  if (backStale_) RestoreBackBuffer(state);
  BindBackBuffer();
  ResolveClear(state);
}

void Frame::ResolveClear(StateCache& state) {
  if (!clearPending_) return;
  clearPending_ = false;
  BindBackBuffer();
  const Colour c = clearColour_;
  // glClear obeys the scissor test, so a rectangle left from an earlier draw would confine the
  // clear to it.
  state.ClearScissor();
  // The packed colour holds alpha, red, green and blue from the top byte down: 0xFF804020 gives
  // red 128/255, green 64/255, blue 32/255 and alpha 1.
  glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
               (c >> 24) / 255.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Drops a noted clear, its colour included, so the old colours stay until the caller draws over
// them.
void Frame::ClearDepthOnly(float depth, StateCache& state) {
  clearPending_ = false;
  BindBackBuffer();
  state.ClearScissor();
  glClearDepth(depth);
  glClear(GL_DEPTH_BUFFER_BIT);
}

// After a swapping present the back buffer must still show the frame just presented, as a
// copying present leaves it.
void Frame::RestoreBackBuffer(StateCache& state) {
  backStale_ = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer_);
  state.ClearScissor();
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void Frame::Present(const Rect* source, const Rect* destination, StateCache& state) {
  ResolveClear(state);
  const Rect whole{0, 0, width_, height_};
  const Rect s = source ? *source : whole;
  const Rect d = destination ? *destination : whole;
  const bool sameSize =
      s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top;
  if (msFramebuffer_) {
    // The drawing stays in the multisampled buffer; the back buffer gets what is shown of it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer_);
    state.ClearScissor();
    // A multisampled resolve cannot scale, so the source rectangle lands at the same place and any
    // scaling waits for the copy below. Rows are flipped: with height 600, top 100 and bottom 200
    // become rows 400 to 500.
    glBlitFramebuffer(s.left, height_ - s.bottom, s.right, height_ - s.top, s.left,
                      height_ - s.bottom, s.right, height_ - s.top, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    backStale_ = false;
  }
  if (s == whole && d == whole) {
    // Presenting what is already presented (nothing drawn since the swap) changes nothing.
    if (!backStale_) {
      // Framebuffer and colour texture swap together to stay paired; the depth buffer is attached
      // to both and stays put.
      std::swap(backFramebuffer_, presentFramebuffer_);
      std::swap(backColour_, presentColour_);
      // The multisampled buffer still holds the frame, and the next present resolves it anew.
      backStale_ = msFramebuffer_ == 0;
    }
    return;
  }
  // A partial or scaled present reads the back buffer, so its pixels must be restored first.
  // Outside the destination the presented image keeps what it had.
  if (backStale_) RestoreBackBuffer(state);
  // Rectangles count rows from the top; the framebuffers count them from the bottom.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, presentFramebuffer_);
  state.ClearScissor();
  glBlitFramebuffer(s.left, height_ - s.bottom, s.right, height_ - s.top, d.left,
                    height_ - d.bottom, d.right, height_ - d.top, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
}

void Frame::Show(SDL_Window* window, StateCache& state, const DrawWhole& drawWhole) {
  if (!window) {
    glFlush();
    BindBackBuffer();
    return;
  }
  int windowWidth = 0, windowHeight = 0;
  SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
  if (ChooseWindowPresent(readBackAllowed_, width_, height_, windowWidth, windowHeight) ==
          WindowPresent::ReadBack &&
      ShowReadBack(window)) {
    readBackLast_ = true;
    BindBackBuffer();
    return;
  }
  if (readBackLast_) {
    // A software driver learns the window's size anew only after a swap; after frames put on
    // the window without one it still holds the size the window had when it last swapped. One
    // swap of its black buffer lets it see the new size before the frame is drawn.
    readBackLast_ = false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    state.ClearScissor();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  const platform::Letterbox fit = platform::FitToWindow(width_, height_, windowWidth, windowHeight);
  const int shownWidth = fit.right - fit.left, shownHeight = fit.bottom - fit.top;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  state.ClearScissor();
  const bool first = !shownBefore_;
  shownBefore_ = true;
  if (first && windowWidth == width_ && windowHeight == height_ && shownWidth == width_ &&
      shownHeight == height_) {
    drawWhole(presentColour_);
  } else {
    // Black bars only where the image does not reach the window's edges.
    if (shownWidth != windowWidth || shownHeight != windowHeight) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // The window's rows count from the bottom.
    const int bottom = windowHeight - fit.bottom;
    glBlitFramebuffer(0, 0, width_, height_, fit.left, bottom, fit.right, bottom + shownHeight,
                      GL_COLOR_BUFFER_BIT,
                      shownWidth == width_ && shownHeight == height_ ? GL_NEAREST : GL_LINEAR);
  }
  SDL_GL_SwapWindow(window);
  BindBackBuffer();
}

bool Frame::ShowReadBack(SDL_Window* window) {
  // The window's framebuffer in the byte order the read-back writes: blue, green, red, then a
  // byte the window ignores.
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->w != width_ || surface->h != height_ ||
      (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
       surface->format->format != SDL_PIXELFORMAT_ARGB8888)) {
    return false;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL rows count from the bottom, the window's from the top.
  const size_t rowBytes = size_t(width_) * 4;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  if (size_t(surface->pitch) == rowBytes) {
    // Straight into the window's framebuffer, whose rows are then turned over in place: no
    // second frame-sized copy is kept.
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    readBack_.resize(rowBytes);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
      uint8_t* upper = pixels + size_t(top) * rowBytes;
      uint8_t* lower = pixels + size_t(bottom) * rowBytes;
      std::memcpy(readBack_.data(), upper, rowBytes);
      std::memcpy(upper, lower, rowBytes);
      std::memcpy(lower, readBack_.data(), rowBytes);
    }
  } else {
    readBack_.resize(size_t(width_) * height_ * 4);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, readBack_.data());
    for (int y = 0; y < height_; ++y) {
      std::memcpy(pixels + size_t(y) * surface->pitch,
                  &readBack_[size_t(height_ - 1 - y) * rowBytes], rowBytes);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurface(window) == 0;
}

void Frame::ReadPresented(std::vector<uint32_t>* argb) {
  std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, BackFramebuffer());
  argb->resize(size_t(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    // OpenGL's first row is the bottom one, the caller's is the top: with height 600, y 0 reads
    // row 599.
    const uint8_t* row = &rgba[size_t(height_ - 1 - y) * width_ * 4];
    for (int x = 0; x < width_; ++x) {
      // The bytes come as red, green, blue, alpha: 10 20 30 FF in hex become 0xFF102030.
      const uint8_t* t = row + size_t(x) * 4;
      (*argb)[size_t(y) * width_ + x] =
          uint32_t(t[3]) << 24 | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | uint32_t(t[2]);
    }
  }
}

}  // namespace velmora::render::gl
