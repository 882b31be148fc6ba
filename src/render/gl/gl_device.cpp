#include "render/gl/gl_device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/log_line.h"
#include "render/gl/gl_device_impl.h"
#include "render/gl/gl_window_present.h"

namespace velmora::render::gl {

namespace {

// Needs a current context to ask. epoxy gives the version as ten times the major number plus the
// minor, so 2.1 comes back as 21 and fails against 33.
bool HasCoreContext() {
  if (epoxy_gl_version() < 33) {
    platform::LogLine("OpenGL 3.3 is needed, the context offers %d.%d", epoxy_gl_version() / 10,
                      epoxy_gl_version() % 10);
    return false;
  }
  return true;
}

// Whether the window can take read-back frames (gl_window_present.h): the driver and SDL's video
// driver allow it, and SDL gives the window a framebuffer of its own, the X server's (not one it
// would draw with a GL renderer of its own on this window, taking the context away).
bool ReadBackOnWindow(SDL_Window* window, SDL_GLContext context) {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* video = SDL_GetCurrentVideoDriver();
  if (!WindowTakesReadBack(renderer ? renderer : "", video ? video : "",
                           std::getenv("VELMORA_PRESENT"))) {
    return false;
  }
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  const bool made = SDL_GetWindowSurface(window) != nullptr;
  if (SDL_GL_GetCurrentContext() != context) {
    SDL_GL_MakeCurrent(window, context);
    return false;
  }
  return made;
}

}  // namespace

WindowDevice CreateGlDevice(SDL_Window* window, int backBufferWidth, int backBufferHeight,
                            EdgeSmoothing smoothing) {
  if (!window || backBufferWidth <= 0 || backBufferHeight <= 0) {
    platform::LogLine("no window to draw on");
    return {};
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    platform::LogLine("cannot create an OpenGL 3.3 context: %s", SDL_GetError());
    return {};
  }
  if (SDL_GL_MakeCurrent(window, context) != 0 || !HasCoreContext()) {
    SDL_GL_DeleteContext(context);
    return {};
  }
  // Windowed and full screen alike; a driver that refuses (a software one under X) leaves the
  // pacing to the loop, as do frames put on the window without a swap.
  WindowDevice made;
  const bool readBack = ReadBackOnWindow(window, context);
  made.swapWaitsForRetrace =
      SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() > 0 && !readBack;
  auto device =
      std::make_unique<GlDevice>(window, context, GlDevice::Surface::GameWindow, smoothing);
  if (readBack) device->PutReadBackOnWindow();
  made.device = std::move(device);
  return made;
}

std::unique_ptr<render::GpuDevice> OffscreenGlDevice::Create(int backBufferWidth,
                                                             int backBufferHeight, Show show,
                                                             EdgeSmoothing smoothing) {
  if (backBufferWidth <= 0 || backBufferHeight <= 0) return nullptr;
  // The hint has effect only if set before video starts; when video is already running, its driver
  // is kept.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    platform::LogLine("cannot start SDL video for off-screen drawing: %s", SDL_GetError());
    return nullptr;
  }
  // Holds the GL library for the rest of the process, so that closing one off-screen device
  // does not unload the driver under the next one.
  static const bool libraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)libraryHeld;
  // SDL reads these attributes when it creates the window and the context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("Velmora", 0, 0, backBufferWidth, backBufferHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !HasCoreContext()) {
    platform::LogLine("cannot create an off-screen OpenGL context: %s", SDL_GetError());
    // Undone in reverse order, with the video start matched by one quit because SDL counts them.
    // The context is null when the window could not be made.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<GlDevice>(window, context,
                                    show == Show::OnHiddenWindow
                                        ? GlDevice::Surface::OwnHiddenWindowShown
                                        : GlDevice::Surface::OwnHiddenWindow,
                                    smoothing);
}

bool OffscreenGlDevice::ReadPresented(render::GpuDevice* device, std::vector<uint32_t>* argb,
                                      int* width, int* height) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  return gl && gl->ReadPresented(argb, width, height);
}

// The device is checked only for its type; glFinish waits on whichever context is current, so that
// must be this device's.
void OffscreenGlDevice::Finish(render::GpuDevice* device) {
  if (dynamic_cast<GlDevice*>(device)) glFinish();
}

int OffscreenGlDevice::Samples(render::GpuDevice* device) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  return gl ? gl->Samples() : 0;
}

}  // namespace velmora::render::gl
