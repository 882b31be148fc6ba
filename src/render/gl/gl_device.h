// The OpenGL 3.3 core drawing device of the game, on an SDL window.
//
// The shell sets the GL attributes (3.3 core profile) and creates its window with
// SDL_WINDOW_OPENGL, then hands the window here; the device makes and owns the GL context and
// is passed on to render::Renderer::CreateDevice. Main thread only.
//
// The scene is drawn into an off-screen back buffer of backBufferWidth x backBufferHeight
// pixels. Present copies rectangles of it into a presented image of the same size, which is
// then shown on the window: 1:1 in a window, scaled to fit with black bars in full screen (a
// desktop-sized window). A half of the presented image that a frame does not cover keeps its
// last contents, which is what the versus split relies on. In both, the swap is asked to wait
// for the vertical retrace; whether the driver granted it is reported, for the loop's pacing.
// Under a software driver on X11 a window of the back buffer's size takes its frames read back
// instead, with no swap (gl_window_present.h); its frames then never wait for the retrace.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/gpu_device.h"

struct SDL_Window;

namespace velmora::render::gl {

// Multisampled edges: Auto draws them where the driver is a hardware one (a software renderer
// pays for every sample on the CPU); On wherever the driver can; Off never.
enum class EdgeSmoothing { Auto, On, Off };

struct WindowDevice {
  // Null (with one line on stderr saying why) when no GL 3.3 core context can be made on the
  // window. The window must outlive the device.
  std::unique_ptr<render::GpuDevice> device;
  // The driver granted vsync: a present's swap waits for the display's next retrace (never
  // where frames may go on the window read back, without a swap).
  bool swapWaitsForRetrace = false;
};
WindowDevice CreateGlDevice(SDL_Window* window, int backBufferWidth, int backBufferHeight,
                            EdgeSmoothing smoothing = EdgeSmoothing::Auto);

// An OpenGL device without a visible window, for tests, benchmarks and the snapshot tool. It
// asks SDL for its "offscreen" video driver (EGL; no X server needed) unless SDL video is
// already running, and makes its own hidden window and context.
class OffscreenGlDevice {
 public:
  // Whether a present also shows the presented image on the hidden window, as the game's window
  // is shown (for timing the whole present).
  enum class Show { No, OnHiddenWindow };
  // Null (with one line on stderr) when no context can be made.
  static std::unique_ptr<render::GpuDevice> Create(int backBufferWidth, int backBufferHeight,
                                                   Show show = Show::No,
                                                   EdgeSmoothing smoothing = EdgeSmoothing::Off);
  // The presented image of a device made by Create: width x height ARGB words, top row first.
  // Waits for all drawing to finish. False when device is not an off-screen GL device.
  static bool ReadPresented(render::GpuDevice* device, std::vector<uint32_t>* argb, int* width,
                            int* height);
  // Waits until everything drawn and presented so far is finished (for timing a frame).
  static void Finish(render::GpuDevice* device);
  // The samples per pixel a configured device draws with; 0 unsmoothed (or not a GL device).
  static int Samples(render::GpuDevice* device);
};

}  // namespace velmora::render::gl
