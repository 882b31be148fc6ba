// The frame's buffers: the back buffer the frame is drawn into (colour and a 24-bit depth
// buffer) and the presented image that Present copies rectangles into, both of the back-buffer
// size; the presented image is what the window shows and what ReadPresented returns.
//
// A software driver fills every pixel on the CPU, so a frame avoids whole-screen passes: a
// present of the whole back buffer 1:1 swaps the two colour images instead of copying, and the
// back buffer gets its copy of the presented image back only if something draws before the next
// full clear (the game clears first every frame). A clear waits until something draws or
// presents, so that what comes first after it may stand in for it (the kept backdrop).
//
// With smoothed edges the frame is drawn into a multisampled colour and depth buffer instead,
// which keeps the frame across presents; a present first resolves the rectangle it shows into
// the back buffer, and whatever is copied back into the drawing (the kept backdrop) goes into
// every sample of the multisampled buffer.
// Main thread, with the device's context current.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "render/gl/gl_state_cache.h"
#include "render/render_types.h"

struct SDL_Window;

namespace velmora::render::gl {

// A colour image, a depth buffer and a framebuffer of the two (or of a colour image alone), of
// the back buffer's size; complete turns false when the framebuffer cannot be drawn into.
GLuint ColourTarget(int width, int height);
GLuint DepthTarget(int width, int height);
GLuint Framebuffer(GLuint colour, GLuint depth, bool* complete);

class Frame {
 public:
  // False when the buffers cannot be drawn into. The presented image starts black. samples > 1
  // draws into a multisampled buffer of that many samples; where the driver cannot make one or
  // copy into it, the frame is drawn unsmoothed (one line on stderr).
  bool Make(int width, int height, int samples);
  void Delete();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The framebuffer draws go into: the multisampled one with smoothed edges, else the back
  // buffer.
  GLuint BackFramebuffer() const { return msFramebuffer_ ? msFramebuffer_ : backFramebuffer_; }
  // The samples of each pixel drawn; 0 unsmoothed.
  int Samples() const { return msFramebuffer_ ? samples_ : 0; }

  // Colour and depth, carried out when something draws or presents.
  void Clear(Colour colour);
  bool ClearPending() const { return clearPending_; }
  Colour PendingClearColour() const { return clearColour_; }
  // The waiting clear is done by other means (the kept backdrop copied in, colour and depth), or
  // only its colour is, and the depth is cleared to the given value (the back buffer left bound).
  void DropPendingClear() { clearPending_ = false; }
  void ClearDepthOnly(float depth, StateCache& state);

  // Binds the back buffer for a draw into it: its contents back after a swapping present, and a
  // waiting clear carried out.
  void UseBackBuffer(StateCache& state);
  void BindBackBuffer();

  // Copies the source rectangle of the back buffer (null = all of it) into the destination
  // rectangle of the presented image (rows from the top); leaves the back buffer bound.
  void Present(const Rect* source, const Rect* destination, StateCache& state);
  // Draws the texture over the whole viewport of the bound framebuffer, texel for pixel, its
  // bottom row at the bottom.
  using DrawWhole = std::function<void(GLuint texture)>;
  // Shows the presented image on the window, 1:1 or scaled to fit with black bars; null
  // window (off screen): only hands the drawing to the driver. The first image shown on a window
  // of its own size is drawn with drawWhole, every other one blitted: the window's rows run from
  // the top and a framebuffer's from the bottom, and a software driver flips them with programs
  // of its own that it builds anew at every start (15-20 ms), where the game's sprite program
  // comes from its shader cache; once they are built, the blit costs it less per frame.
  void Show(SDL_Window* window, StateCache& state, const DrawWhole& drawWhole);
  // From now on a window of the back buffer's size gets the presented image read back and put
  // on it through SDL's window framebuffer, with no swap (gl_window_present.h); other sizes, and
  // a window whose framebuffer cannot be had, keep the blit and swap.
  void PutReadBackOnWindow() { readBackAllowed_ = true; }

  // The presented image as ARGB words, top row first.
  void ReadPresented(std::vector<uint32_t>* argb);

 private:
  void RestoreBackBuffer(StateCache& state);
  // The presented image on the window through its SDL framebuffer; false (nothing shown) when
  // the framebuffer cannot be had at the back buffer's size in a layout the read-back fills.
  bool ShowReadBack(SDL_Window* window);
  void ResolveClear(StateCache& state);
  // The multisampled buffer with its samples, complete and copied into from a one-sample
  // framebuffer without error; false (nothing made) otherwise.
  bool MakeMultisampled(int samples);

  int width_ = 0;
  int height_ = 0;
  GLuint backFramebuffer_ = 0, backColour_ = 0, backDepth_ = 0;
  GLuint presentFramebuffer_ = 0, presentColour_ = 0;
  GLuint msFramebuffer_ = 0, msColour_ = 0, msDepth_ = 0;  // 0 unsmoothed
  int samples_ = 0;
  // The back buffer's colour image was swapped into the presented image and holds an older frame.
  bool backStale_ = false;
  bool shownBefore_ = false;  // Show has put an image on a window
  bool clearPending_ = false;
  Colour clearColour_ = 0;
  bool readBackAllowed_ = false;
  bool readBackLast_ = false;  // the last image shown was read back
  std::vector<uint8_t> readBack_;  // a row while rows are turned over, or an image as read
};

}  // namespace velmora::render::gl
