#include "render/gl/gl_device_impl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/backend/image_loader_sdl.h"
#include "platform/letterbox.h"
#include "render/gl/gl_mip_chain.h"
#include "render/solid_mesh.h"

namespace velmora::render::gl {

namespace {

// The whole mip chain, each level made from the one before it.
void UploadTexture(GLuint id, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  MipLevel level;
  for (int n = 1; width > 1 || height > 1; ++n) {
    level = HalveLevel(width, height, rgba);
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, level.rgba.data());
    width = level.width;
    height = level.height;
    rgba = level.rgba.data();
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// A colour image and a depth buffer of the back buffer's size, and a framebuffer of the two;
// complete turns false when the framebuffer cannot be drawn into.
GLuint ColourTarget(int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return texture;
}

GLuint DepthTarget(int width, int height) {
  GLuint depth = 0;
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  return depth;
}

GLuint Framebuffer(GLuint colour, GLuint depth, bool* complete) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  *complete = *complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  return framebuffer;
}

}  // namespace

GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, bool ownsWindow, bool offscreen)
    : window_(window), context_(context), ownsWindow_(ownsWindow), offscreen_(offscreen) {}

bool GlDevice::ContextAlive() const {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentContext() == context_;
}

GlDevice::~GlDevice() {
  // After SDL has shut its video down the context is gone with it; there is nothing to free.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_GL_MakeCurrent(window_, context_);
  for (auto& [handle, object] : objects_) DeleteObject(object);
  objects_.clear();
  for (SceneVariant& variant : scene_) {
    if (variant.built) glDeleteProgram(variant.program.program);
  }
  glDeleteProgram(flat_.program);
  for (const ScreenProgram& screen : screen_) glDeleteProgram(screen.program);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteVertexArrays(1, &modelVertexArray_);
  glDeleteVertexArrays(1, &screenVertexArray_);
  glDeleteBuffers(1, &screenVertexBuffer_);
  glDeleteFramebuffers(1, &backFramebuffer_);
  glDeleteFramebuffers(1, &presentFramebuffer_);
  glDeleteTextures(1, &backColour_);
  glDeleteTextures(1, &presentColour_);
  glDeleteRenderbuffers(1, &backDepth_);
  glDeleteFramebuffers(1, &backdropFramebuffer_);
  glDeleteTextures(1, &backdropColour_);
  glDeleteRenderbuffers(1, &backdropDepth_);
  SDL_GL_DeleteContext(context_);
  // SDL video stays up for the next off-screen device of the process (tests make many); the
  // process's own exit takes it down.
  if (ownsWindow_) SDL_DestroyWindow(window_);
}

bool GlDevice::MakeFramebuffers() {
  backColour_ = ColourTarget(width_, height_);
  presentColour_ = ColourTarget(width_, height_);
  backDepth_ = DepthTarget(width_, height_);
  bool complete = true;
  backFramebuffer_ = Framebuffer(backColour_, backDepth_, &complete);
  // The depth buffer belongs to whichever of the two is the back buffer at the time.
  presentFramebuffer_ = Framebuffer(presentColour_, backDepth_, &complete);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return complete;
}

bool GlDevice::Configure(int backBufferWidth, int backBufferHeight, bool /*windowed*/) {
  if (configured_ || backBufferWidth <= 0 || backBufferHeight <= 0) return false;
  width_ = backBufferWidth;
  height_ = backBufferHeight;
  if (!MakeFramebuffers()) {
    std::fprintf(stderr, "velmora: cannot make a %d x %d drawing buffer\n", width_, height_);
    return false;
  }
  // The variant with the most parts is built now, so that a driver that cannot build the scene
  // program fails here rather than at the first frame.
  const SceneFeatures fullest{true, true, true, false};
  SceneVariant& full = scene_[size_t(fullest.Index())];
  full.tried = true;
  full.built = BuildSceneProgram(fullest, &full.program);
  if (!full.built || !BuildFlatProgram(&flat_) || !BuildScreenProgram(false, &screen_[0]) ||
      !BuildScreenProgram(true, &screen_[1])) {
    return false;
  }
  glUseProgram(flat_.program);
  glUniform1i(flat_.sampler, 0);
  // The screen program's fixed uniforms, set once.
  for (const ScreenProgram& screen : screen_) {
    glUseProgram(screen.program);
    glUniform2f(screen.viewport, float(width_), float(height_));
    glUniform1i(screen.sampler, 0);
  }
  glGenVertexArrays(1, &modelVertexArray_);
  glGenVertexArrays(1, &screenVertexArray_);
  glGenBuffers(1, &screenVertexBuffer_);
  glBindVertexArray(screenVertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, screenVertexBuffer_);
  const GLsizei stride = sizeof(ScreenVertex);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kAttribTexCoord);
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(kAttribColour);
  glVertexAttribPointer(kAttribColour, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  UploadTexture(whiteTexture_, 1, 1, white);
  // The fixed state of the game's drawing: no culling, depth test, alpha blending.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  configured_ = true;
  return true;
}

render::GpuHandle GlDevice::Add(Object object) {
  const render::GpuHandle handle = nextHandle_++;
  objects_.emplace(handle, std::move(object));
  return handle;
}

void GlDevice::DeleteObject(Object& object) {
  if (auto* texture = std::get_if<Texture>(&object)) glDeleteTextures(1, &texture->id);
  if (auto* font = std::get_if<Font>(&object)) glDeleteTextures(1, &font->atlasTexture.id);
  if (auto* buffer = std::get_if<Buffer>(&object)) glDeleteBuffers(1, &buffer->id);
  if (auto* mesh = std::get_if<Mesh>(&object)) {
    glDeleteVertexArrays(1, &mesh->vertexArray);
    glDeleteBuffers(1, &mesh->vertexBuffer);
    glDeleteBuffers(1, &mesh->indexBuffer);
  }
}

void GlDevice::Release(render::GpuHandle handle) {
  auto it = objects_.find(handle);
  if (it == objects_.end()) return;
  if (texture_ == handle) texture_ = 0;
  if (ContextAlive()) DeleteObject(it->second);
  objects_.erase(it);
}

bool GlDevice::LoadMesh(const std::string& path, render::LoadedMesh* out) {
  MeshData data;
  if (!configured_ || !LoadMeshFile(path, &data)) return false;
  Mesh mesh;
  mesh.subsets = data.subsets;
  {
    std::vector<Vec3> positions, normals;
    positions.reserve(data.vertices.size());
    normals.reserve(data.vertices.size());
    for (const MeshVertex& v : data.vertices) {
      positions.emplace_back(v.x, v.y, v.z);
      normals.emplace_back(v.nx, v.ny, v.nz);
    }
    mesh.solidWinding = render::SolidWinding(positions, normals, data.indices);
  }
  glGenVertexArrays(1, &mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kAttribNormal);
  glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(kAttribTexCoord);
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  out->mesh = Add(std::move(mesh));
  out->materials = std::move(data.materials);
  out->textureNames = std::move(data.textureNames);
  return true;
}

render::LoadedTexture GlDevice::LoadTexture(const std::string& path, render::Colour colourKey) {
  render::Image image;
  if (!configured_ || !platform::LoadImageFile(path, &image)) return {};
  render::ApplyColourKey(image, colourKey);
  Texture texture;
  texture.width = image.width;
  texture.height = image.height;
  texture.opaque = true;
  for (size_t i = 3; i < image.rgba.size() && texture.opaque; i += 4) {
    texture.opaque = image.rgba[i] == 255;
  }
  glGenTextures(1, &texture.id);
  UploadTexture(texture.id, image.width, image.height, image.rgba.data());
  render::LoadedTexture loaded;
  loaded.width = image.width;
  loaded.height = image.height;
  loaded.texture = Add(texture);
  return loaded;
}

render::GpuHandle GlDevice::CreateFont(int height, int width, int weight, bool italic,
                                       const std::string& faceName) {
  Font font;
  if (!configured_ || !BuildGlyphAtlas(faceName, height, width, weight, italic, &font.atlas)) {
    return 0;
  }
  font.atlasTexture.width = font.atlas.width;
  font.atlasTexture.height = font.atlas.height;
  glGenTextures(1, &font.atlasTexture.id);
  glBindTexture(GL_TEXTURE_2D, font.atlasTexture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlas.width, font.atlas.height, 0, GL_RED,
               GL_UNSIGNED_BYTE, font.atlas.coverage.data());
  // Glyphs are always drawn texel for pixel at whole-pixel positions, where the nearest texel is
  // exactly what filtering would give, and a software driver fills it faster.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  font.atlas.coverage.clear();
  font.atlas.coverage.shrink_to_fit();
  return Add(std::move(font));
}

render::GpuHandle GlDevice::CreateBuffer(size_t bytes) {
  if (!configured_ || bytes == 0) return 0;
  Buffer buffer;
  buffer.shadow.assign(bytes, 0);
  glGenBuffers(1, &buffer.id);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.id);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), buffer.shadow.data(), GL_DYNAMIC_DRAW);
  return Add(std::move(buffer));
}

bool GlDevice::WriteBuffer(render::GpuHandle handle, const void* data, size_t bytes) {
  Buffer* buffer = Find<Buffer>(handle);
  if (!buffer || !data || bytes > buffer->shadow.size()) return false;
  std::memcpy(buffer->shadow.data(), data, bytes);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->id);
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(bytes), data);
  return true;
}

void GlDevice::SetTransform(render::TransformKind kind, const Mat4& matrix) {
  switch (kind) {
    case render::TransformKind::World:
      world_ = matrix;
      break;
    case render::TransformKind::View:
      view_ = matrix;
      break;
    case render::TransformKind::Projection:
      projection_ = matrix;
      break;
  }
}

void GlDevice::SetMaterial(const render::Material& material) { material_ = material; }

void GlDevice::SetTexture(int stage, render::GpuHandle texture) {
  if (stage == 0) texture_ = texture;
}

void GlDevice::SetStageState(int stage, uint32_t state, uint32_t value) {
  if (stage != 0) return;
  if (state == render::kStageColorOp) colourOp_ = value;
  if (state == render::kStageColorArg1) colourArg1_ = value;
  if (state == render::kStageColorArg2) colourArg2_ = value;
  if (state == render::kStageTextureTransformFlags) texCoordCount_ = value;
}

void GlDevice::SetLight(int index, const render::Light& light) {
  if (index == 0) light_ = light;
}

void GlDevice::EnableLight(int index, bool on) {
  if (index == 0) lightOn_ = on;
}

void GlDevice::BindBackBuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
  glViewport(0, 0, width_, height_);
}

void GlDevice::UseBackBuffer() {
  if (backStale_) RestoreBackBuffer();
  BindBackBuffer();
  ResolveClear();
}

// After a swapping present the back buffer must still show the frame just presented, as a
// copying present leaves it.
void GlDevice::RestoreBackBuffer() {
  backStale_ = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer_);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// A solid's far faces always lie behind its near ones, so leaving them out changes no pixel but
// spares the software rasteriser half of the mesh's triangles. Seen through a world matrix that
// mirrors, the winding on the screen turns over.
void GlDevice::SetCulling(int winding) {
  const glm::mat3 linear(world_);
  const float det = glm::determinant(linear);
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
  if (on) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

void GlDevice::SetBlending(bool on) {
  if (on == blending_) return;
  blending_ = on;
  if (on) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
}

void GlDevice::Clear(render::Colour colour) {
  if (!configured_) return;
  // The clear covers the whole back buffer, so what a swap left there never shows.
  backStale_ = false;
  clearedSinceDraw_ = true;
  clearPending_ = true;
  clearColour_ = colour;
}

void GlDevice::ResolveClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  BindBackBuffer();
  const render::Colour c = clearColour_;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
               (c >> 24) / 255.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GlDevice::CopyBackdrop(bool intoBackBuffer) {
  if (!backdropFramebuffer_) {
    backdropColour_ = ColourTarget(width_, height_);
    backdropDepth_ = DepthTarget(width_, height_);
    backdropUsable_ = true;
    backdropFramebuffer_ = Framebuffer(backdropColour_, backdropDepth_, &backdropUsable_);
    BindBackBuffer();
  }
  if (!backdropUsable_) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, intoBackBuffer ? backdropFramebuffer_ : backFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, intoBackBuffer ? backFramebuffer_ : backdropFramebuffer_);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  BindBackBuffer();
  return true;
}

bool GlDevice::BeginScene() {
  if (!configured_) return false;
  BindBackBuffer();
  return true;
}

bool GlDevice::EndScene() { return configured_; }

void GlDevice::Present(const render::Rect* source, const render::Rect* destination) {
  if (!configured_) return;
  ResolveClear();
  const render::Rect whole{0, 0, width_, height_};
  const render::Rect s = source ? *source : whole;
  const render::Rect d = destination ? *destination : whole;
  const bool sameSize =
      s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top;
  auto isWhole = [&](const render::Rect& r) {
    return r.left == 0 && r.top == 0 && r.right == width_ && r.bottom == height_;
  };
  if (isWhole(s) && isWhole(d)) {
    // Presenting what is already presented (nothing drawn since the swap) changes nothing.
    if (!backStale_) {
      std::swap(backFramebuffer_, presentFramebuffer_);
      std::swap(backColour_, presentColour_);
      backStale_ = true;
    }
    Show();
    BindBackBuffer();
    return;
  }
  if (backStale_) RestoreBackBuffer();
  // Rectangles count rows from the top; the framebuffers count them from the bottom.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, presentFramebuffer_);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(s.left, height_ - s.bottom, s.right, height_ - s.top, d.left,
                    height_ - d.bottom, d.right, height_ - d.top, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  Show();
  BindBackBuffer();
}

void GlDevice::Show() {
  if (offscreen_) {
    glFlush();
    return;
  }
  int windowWidth = 0, windowHeight = 0;
  SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
  const platform::Letterbox fit = platform::FitToWindow(width_, height_, windowWidth, windowHeight);
  const int shownWidth = fit.right - fit.left, shownHeight = fit.bottom - fit.top;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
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
  SDL_GL_SwapWindow(window_);
}

bool GlDevice::ReadPresented(std::vector<uint32_t>* argb, int* width, int* height) {
  if (!configured_ || !argb) return false;
  std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
  argb->resize(size_t(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = &rgba[size_t(height_ - 1 - y) * width_ * 4];
    for (int x = 0; x < width_; ++x) {
      const uint8_t* t = row + size_t(x) * 4;
      (*argb)[size_t(y) * width_ + x] =
          uint32_t(t[3]) << 24 | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | uint32_t(t[2]);
    }
  }
  if (width) *width = width_;
  if (height) *height = height_;
  return true;
}

}  // namespace velmora::render::gl
