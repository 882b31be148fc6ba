// The OpenGL device's life, its loading and the drawing state it records.
#include "render/gl/gl_device_impl.h"

#include <algorithm>

#include "platform/log_line.h"
#include "render/gl/gl_window_present.h"

namespace velmora::render::gl {

namespace {

// Needs a current context. A null renderer name is passed on as an empty string, since
// SoftwareRendererName is not given a null here.
bool SoftwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return SoftwareRendererName(name ? name : "");
}

// The samples per pixel to draw with: 4, or as many as the driver offers below that.
int SamplesFor(EdgeSmoothing smoothing) {
  if (smoothing == EdgeSmoothing::Off) return 0;
  // Auto gives up smoothing on a software renderer; any other setting but Off goes on to ask the
  // driver, whatever the renderer.
  if (smoothing == EdgeSmoothing::Auto && SoftwareRenderer()) return 0;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  const int samples = std::min(4, int(most));
  // A single sample is reported as 0, meaning no multisampled buffer: a driver maximum of 8 gives
  // 4, 2 gives 2, and 1 gives 0.
  return samples > 1 ? samples : 0;
}

}  // namespace

GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, Surface surface,
                   EdgeSmoothing smoothing)
    : window_(window), context_(context), surface_(surface), smoothing_(smoothing) {}

// SDL's video is checked first, so the context is not asked for after a shutdown. The answer is
// also false while a different context is current, because deletes would then act on that one.
bool GlDevice::ContextAlive() const {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentContext() == context_;
}

GlDevice::~GlDevice() {
  // After SDL has shut its video down the context is gone with it; there is nothing to free.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // GL deletes act on whichever context is current, so this device's own must be made current
  // before them and destroyed after them.
  SDL_GL_MakeCurrent(window_, context_);
  resources_.DeleteAll();
  programs_.Delete();
  quads_.Delete();
  // Still 0 if Configure never got this far; GL ignores the name 0.
  glDeleteVertexArrays(1, &modelVertexArray_);
  frame_.Delete();
  backdrop_.Delete();
  SDL_GL_DeleteContext(context_);
  // SDL video stays up for the next off-screen device of the process (tests make many); the
  // process's own exit takes it down.
  if (surface_ != Surface::GameWindow) SDL_DestroyWindow(window_);
}

// Succeeds at most once per device. On failure configured_ stays false, so loading, clearing,
// drawing and presenting keep refusing.
bool GlDevice::Configure(int backBufferWidth, int backBufferHeight, bool /*windowed*/) {
  if (configured_ || backBufferWidth <= 0 || backBufferHeight <= 0) return false;
  // A refused multisampled buffer does not fail here: Frame::Make logs it and carries on with one
  // sample.
  if (!frame_.Make(backBufferWidth, backBufferHeight, SamplesFor(smoothing_))) {
    platform::LogLine("cannot make a %d x %d drawing buffer", backBufferWidth, backBufferHeight);
    return false;
  }
  if (readBackOnWindow_) frame_.PutReadBackOnWindow();
  if (!programs_.Build(backBufferWidth, backBufferHeight)) return false;
  glGenVertexArrays(1, &modelVertexArray_);
  quads_.Make();
  resources_.Make();
  state_.PutFixedState();
  // Set last, because the other methods take it to mean that the buffers, programs and vertex
  // array all exist.
  configured_ = true;
  return true;
}

// Gives the last presented image, not the drawing in progress, top row first. width and height may
// be null; argb may not.
bool GlDevice::ReadPresented(std::vector<uint32_t>* argb, int* width, int* height) {
  if (!configured_ || !argb) return false;
  frame_.ReadPresented(argb);
  if (width) *width = frame_.Width();
  if (height) *height = frame_.Height();
  return true;
}

bool GlDevice::LoadMesh(const std::string& path, LoadedMesh* out) {
  return configured_ && resources_.LoadMesh(path, out);
}

LoadedTexture GlDevice::LoadTexture(const std::string& path, Colour colourKey) {
  if (!configured_) return {};
  return resources_.LoadTexture(path, colourKey);
}

GpuHandle GlDevice::CreateFont(int height, int width, int weight, bool italic,
                               const std::string& faceName) {
  if (!configured_) return 0;
  return resources_.CreateFont(height, width, weight, italic, faceName);
}

bool GlDevice::PrepareMeshDrawing() { return configured_ && programs_.BuildScene(); }

GpuHandle GlDevice::CreateBuffer(size_t bytes) {
  if (!configured_) return 0;
  return resources_.CreateBuffer(bytes);
}

bool GlDevice::WriteBuffer(GpuHandle handle, const void* data, size_t bytes) {
  return resources_.WriteBuffer(handle, data, bytes);
}

void GlDevice::Release(GpuHandle handle) {
  // Forgets the handle as the current texture too, so that later draws do not look up something
  // already released.
  if (fixed_.texture == handle) fixed_.texture = 0;
  resources_.Release(handle, ContextAlive());
}

// Records the matrix without touching GL; each draw reads fixed_ when it is made, so a change
// affects later draws and not earlier ones.
void GlDevice::SetTransform(TransformKind kind, const platform::Mat4& matrix) {
  switch (kind) {
    case TransformKind::World:
      fixed_.world = matrix;
      break;
    case TransformKind::View:
      fixed_.view = matrix;
      break;
    case TransformKind::Projection:
      fixed_.projection = matrix;
      break;
  }
}

void GlDevice::SetMaterial(const Material& material) { fixed_.material = material; }

void GlDevice::SetTexture(int stage, GpuHandle texture) {
  if (stage == 0) fixed_.texture = texture;
}

// States other than these four are dropped. Values are stored unchecked; OpWeights treats an
// operation it does not know as selecting argument 2.
void GlDevice::SetStageState(int stage, uint32_t state, uint32_t value) {
  if (stage != 0) return;
  if (state == kStageColorOp) fixed_.colourOp = value;
  if (state == kStageColorArg1) fixed_.colourArg1 = value;
  if (state == kStageColorArg2) fixed_.colourArg2 = value;
  if (state == kStageTextureTransformFlags) fixed_.texCoordCount = value;
}

void GlDevice::SetLight(int index, const Light& light) {
  if (index == 0) fixed_.light = light;
}

void GlDevice::EnableLight(int index, bool on) {
  if (index == 0) fixed_.lightOn = on;
}

// No GL clear happens yet. Frame holds the colour until a draw or present needs the back buffer,
// which lets a kept backdrop replace both the clear and the first draw. Of two clears in a row,
// the later colour wins.
void GlDevice::Clear(Colour colour) {
  if (!configured_) return;
  clearedSinceDraw_ = true;
  frame_.Clear(colour);
}

bool GlDevice::BeginScene() {
  if (!configured_) return false;
  // Binds without resolving a pending clear; resolving it here would stop the first draw from
  // being recognised as a backdrop.
  frame_.BindBackBuffer();
  return true;
}

bool GlDevice::EndScene() { return configured_; }

void GlDevice::Present(const Rect* source, const Rect* destination) {
  if (!configured_) return;
  // Must come before Show: it resolves any pending clear and moves the frame into the presented
  // image, which Show then reads.
  frame_.Present(source, destination, state_);
  // A null window makes Show flush and stop. The callback runs just for the first frame shown by
  // swapping, and then only if window and image sizes match; other swapped frames are blitted.
  // Show has already bound the window's framebuffer and viewport by then.
  frame_.Show(surface_ == Surface::OwnHiddenWindow ? nullptr : window_, state_,
              [this](GLuint texture) {
                // The sprite program's sprite, white and opaque: the texels themselves.
                state_.SetBlend(Blend::Off);
                state_.SetCulling(0, fixed_.world);
                state_.SetDepthTest(DepthTest::Off);
                programs_.UseScreen(ScreenKind::Sprite);
                std::vector<ScreenVertex> vertices;
                const float width = float(frame_.Width()), height = float(frame_.Height());
                // v runs from 1 at the top to 0 at the bottom because the image's texture rows
                // count from the bottom while screen quads count from the top: y = 0 samples v =
                // 1, the image's top row.
                AppendQuad(&vertices, 0.0f, 0.0f, width, height, 0.0f, 1.0f, 1.0f, 0.0f,
                           ColourValue{1.0f, 1.0f, 1.0f, 1.0f});
                quads_.Draw(vertices, texture);
              });
}

}  // namespace velmora::render::gl
