/*
 * Stands between the screens and a GpuDevice: callers work in layout units and small integer ids,
 * and the device receives pixels and its own handles. CreateDevice has to succeed first; until
 * then the loading and drawing calls return 0 or -1. Load calls fill tables whose index is the id,
 * and draw calls look the id up, set the state they need and then issue the draw. ReleaseAll hands
 * every handle back, empties the tables and drops the device, after which CreateDevice may be
 * called again.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/data_path.h"
namespace velmora::render {

Renderer gRenderer;

namespace {

// A quarter of pi is 45 degrees, measured vertically; the horizontal angle follows from the aspect
// ratio given in CreateDevice.
constexpr float kFieldOfView = std::numbers::pi_v<float> / 4.0f;
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 1000.0f;

// Rounds towards zero: 18.75 becomes 18 and -18.75 becomes -18.
int Truncate(float value) { return static_cast<int>(value); }

}  // namespace

// The width alone sets the factor, which then serves both axes so that shapes are not stretched. A
// back buffer 1280 wide gives 1.25, and one 640 wide gives 0.625.
float LayoutScaleFor(int backBufferWidth) {
  return static_cast<float>(static_cast<double>(backBufferWidth) * (1.0 / kLayoutWidth));
}

int LayoutToPixels(int units, float layoutScale) {
  return Truncate(static_cast<float>(units) * layoutScale);
}

// The view matrix can be built at once from the default eye, target and up; the projection waits
// for CreateDevice, which knows the aspect ratio.
Renderer::Renderer() : textures_(kInitialTextureCapacity) {
  view_.view = platform::MatrixLookAtLH(view_.eye, view_.target, view_.up);
}

Renderer::~Renderer() { ReleaseAll(); }

int Renderer::CreateDevice(std::unique_ptr<GpuDevice> device, int backBufferWidth,
                           int backBufferHeight, bool windowed) {
  // A second device is refused while one is in use; call ReleaseAll first. The device is moved
  // into device_ only once Configure has succeeded, so on failure it is destroyed with the
  // parameter and the renderer stays as it was.
  if (ready_ || !device || backBufferWidth <= 0 || backBufferHeight <= 0) return 0;
  if (!device->Configure(backBufferWidth, backBufferHeight, windowed)) return 0;
  device_ = std::move(device);
  backBufferWidth_ = backBufferWidth;
  backBufferHeight_ = backBufferHeight;
  layoutScale_ = LayoutScaleFor(backBufferWidth);
  view_.projection = platform::MatrixPerspectiveFovLH(
      kFieldOfView, static_cast<float>(backBufferWidth) / static_cast<float>(backBufferHeight),
      kNearPlane, kFarPlane);
  for (auto& entry : textures_) entry = TextureEntry{};
  textureCount_ = 0;
  ready_ = true;
  return 1;
}

int Renderer::PrepareMeshDrawing() { return ready_ && device_->PrepareMeshDrawing() ? 1 : 0; }

MeshId Renderer::LoadMesh(const std::string& path) {
  if (!ready_) return -1;
  for (int i = 0; i < kMeshSlots; ++i) {
    // A path seen before gets its old id without a second load, and one that failed before gets -1
    // without another try. Paths are compared exactly, so the same file written with the other
    // separator takes a second slot.
    if (!meshes_[i].path.empty() && meshes_[i].path == path) return meshes_[i].mesh ? i : -1;
  }
  // The table has one slot more than the game fills; a full table refuses further meshes.
  if (meshCount_ >= kMeshSlots || !platform::PathFits(path)) return -1;
  // A mesh that cannot be loaded keeps its slot, empty, so that every later mesh keeps the id
  // the game draws it by.
  MeshSlot& slot = meshes_[meshCount_++];
  slot.path = path;
  LoadedMesh loaded;
  if (!device_->LoadMesh(path, &loaded) || loaded.mesh == 0) return -1;
  slot.mesh = loaded.mesh;
  slot.materials = std::move(loaded.materials);
  // Kept as long as materials so that DrawMeshWorld can walk both with one index; 0 means the
  // subset has no texture.
  slot.textures.assign(slot.materials.size(), 0);
  for (size_t i = 0; i < slot.materials.size(); ++i) {
    slot.materials[i].ambient = slot.materials[i].diffuse;
    if (i < loaded.textureNames.size() && !loaded.textureNames[i].empty()) {
      slot.textures[i] = MeshTexture(loaded.textureNames[i]);
    }
  }
  return meshCount_ - 1;
}

// Failures are remembered under the normalised path, whatever the colour key, until ReleaseAll
// clears them. The device still receives the path as the caller wrote it.
LoadedTexture Renderer::LoadTextureFile(const std::string& path, Colour colourKey) {
  // The same file may be named with either separator (the game's "data\\x.png", a mesh's
  // "data/x.png"); one that failed is not asked for again.
  const std::string file = platform::NativePath(path);
  if (failedFiles_.count(file) != 0) return LoadedTexture{};
  LoadedTexture loaded = device_->LoadTexture(path, colourKey);
  if (loaded.texture == 0) failedFiles_.insert(file);
  return loaded;
}

// Meshes that name the same texture share one handle. The entry starts as 0, so a failed name is
// also found next time and not loaded again. The map owns these handles, and the copies in the
// mesh slots are only borrowed.
GpuHandle Renderer::MeshTexture(const std::string& name) {
  auto [entry, added] = meshTextures_.try_emplace(name, 0);
  if (added) entry->second = LoadTextureFile(name, 0).texture;
  return entry->second;
}

// A path already in the table keeps the colour key of its first load; a different key on a later
// call has no effect. The width and height outputs are written only on success and may be null.
TextureId Renderer::LoadTexture(const std::string& path, int* width, int* height,
                                Colour colourKey) {
  if (!ready_) return -1;
  for (size_t i = 0; i < textureCount_; ++i) {
    if (textures_[i].path == path) {
      if (textures_[i].texture == 0) return -1;
      if (width) *width = textures_[i].width;
      if (height) *height = textures_[i].height;
      return static_cast<TextureId>(i);
    }
  }
  if (!platform::PathFits(path)) return -1;
  // Growing can move the entries, so the reference below is taken afterwards. Ids are indexes and
  // stay valid across the growth.
  if (textureCount_ == textures_.size()) textures_.resize(textures_.size() + kTextureCapacityStep);
  TextureEntry& entry = textures_[textureCount_];
  if (entry.texture != 0) {
    device_->Release(entry.texture);
    entry.texture = 0;
  }
  // Like a mesh, a texture that cannot be loaded keeps its id, empty.
  entry = TextureEntry{};
  entry.path = path;
  const auto id = static_cast<TextureId>(textureCount_++);
  LoadedTexture loaded = LoadTextureFile(path, colourKey);
  if (loaded.texture == 0) return -1;
  entry.texture = loaded.texture;
  entry.width = loaded.width;
  entry.height = loaded.height;
  if (width) *width = loaded.width;
  if (height) *height = loaded.height;
  return id;
}

int Renderer::LoadFont(FontId fontId, int height, int width, int weight, bool italic,
                       const std::string& faceName) {
  if (!ready_ || fontId < 0 || fontId >= kFontSlots) return 0;
  if (fonts_[fontId] != 0) {
    device_->Release(fonts_[fontId]);
    fonts_[fontId] = 0;
  }
  fonts_[fontId] = device_->CreateFont(LayoutToPixels(height, layoutScale_),
                                       LayoutToPixels(width, layoutScale_), weight, italic,
                                       faceName);
  return fonts_[fontId] != 0 ? 1 : 0;
}

bool Renderer::HasFont(FontId id) const { return id >= 0 && id < kFontSlots && fonts_[id] != 0; }

// Both buffers are created before the slot is touched, so a failure uses up no id, unlike a failed
// mesh or texture. Indices are 16 bits each. The text "NONE" asks for no texture, and a texture
// that fails to load does not fail the model, which is then drawn with none bound.
ModelId Renderer::CreateVertexModel(int vertexCount, int indexCount, int stride, uint32_t fvf,
                                    const Material& material, const std::string& texturePath) {
  if (!ready_ || modelCount_ >= kModelSlots) return -1;
  if (vertexCount <= 0 || indexCount <= 0 || stride <= 0) return -1;
  const size_t vertexBytes = static_cast<size_t>(vertexCount) * static_cast<size_t>(stride);
  const size_t indexBytes = static_cast<size_t>(indexCount) * sizeof(uint16_t);
  GpuHandle vertexBuffer = device_->CreateBuffer(vertexBytes);
  if (vertexBuffer == 0) return -1;
  GpuHandle indexBuffer = device_->CreateBuffer(indexBytes);
  if (indexBuffer == 0) {
    device_->Release(vertexBuffer);
    return -1;
  }
  VertexModel& model = models_[modelCount_];
  model.vertexBuffer = vertexBuffer;
  model.indexBuffer = indexBuffer;
  model.material = material;
  model.stride = stride;
  model.vertexCount = vertexCount;
  model.indexCount = indexCount;
  model.fvf = fvf;
  // These are main-memory copies, zero-filled. The Lock calls hand out pointers into them, and
  // nothing reaches the device until the matching Unlock.
  model.vertices.assign(vertexBytes, 0);
  model.indices.assign(indexBytes, 0);
  // This handle does not go through meshTextures_, so each model owns its texture and ReleaseAll
  // releases it per model.
  model.texture = texturePath == "NONE" ? 0 : LoadTextureFile(texturePath, 0).texture;
  return modelCount_++;
}

// A non-zero vertex buffer marks a slot as filled, which is how ids not yet given out are turned
// away.
Renderer::VertexModel* Renderer::Model(ModelId id) {
  if (!ready_ || id < 0 || id >= kModelSlots || models_[id].vertexBuffer == 0) return nullptr;
  return &models_[id];
}

// The array keeps its contents between locks, so a caller may change a few vertices and leave the
// rest. The pointer stays good until ReleaseAll frees the array.
int Renderer::LockModelVertices(ModelId id, void** data) {
  VertexModel* model = Model(id);
  if (!model || !data) return 0;
  *data = model->vertices.data();
  return 1;
}

// Sends the whole vertex array, however little was changed.
int Renderer::UnlockModelVertices(ModelId id) {
  VertexModel* model = Model(id);
  if (!model) return 0;
  device_->WriteBuffer(model->vertexBuffer, model->vertices.data(), model->vertices.size());
  return 1;
}

int Renderer::LockModelIndices(ModelId id, void** data) {
  VertexModel* model = Model(id);
  if (!model || !data) return 0;
  *data = model->indices.data();
  return 1;
}

int Renderer::UnlockModelIndices(ModelId id) {
  VertexModel* model = Model(id);
  if (!model) return 0;
  device_->WriteBuffer(model->indexBuffer, model->indices.data(), model->indices.size());
  return 1;
}

int Renderer::SetModelMaterial(ModelId id, const Material& material) {
  VertexModel* model = Model(id);
  if (!model) return 0;
  model->material = material;
  return 1;
}

// Returns 0 without a device, -1 for a negative id, which leaves the current binding alone, and
// otherwise 1. An id whose texture failed to load, or one beyond the table, binds 0 and so clears
// the stage.
int Renderer::BindTexture(int stage, TextureId id) {
  if (!ready_) return 0;
  if (id < 0) return -1;
  GpuHandle texture = static_cast<size_t>(id) < textures_.size() ? textures_[id].texture : 0;
  device_->SetTexture(stage, texture);
  return 1;
}

int Renderer::SetStageState(int stage, uint32_t state, uint32_t value) {
  if (!ready_) return 0;
  device_->SetStageState(stage, state, value);
  return 1;
}

// Setting the light also switches it on, so a light that should stay dark needs EnableLight(0,
// false) afterwards.
int Renderer::SetupLight(int index, const Light& light) {
  if (!ready_ || index != 0) return 0;
  light_ = light;
  device_->SetLight(0, light);
  device_->EnableLight(0, true);
  return 1;
}

int Renderer::EnableLight(int index, bool on) {
  if (!ready_ || index != 0) return 0;
  device_->EnableLight(0, on);
  return 1;
}

int Renderer::SetCamera(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, float upX, float upY, float upZ) {
  return SetCamera(platform::Vec3(eyeX, eyeY, eyeZ), platform::Vec3(targetX, targetY, targetZ),
                   platform::Vec3(upX, upY, upZ));
}

int Renderer::SetCamera(const platform::Vec3& eye, const platform::Vec3& target,
                        const platform::Vec3& up) {
  if (!ready_) return 0;
  view_.eye = eye;
  view_.target = target;
  view_.up = up;
  view_.view = platform::MatrixLookAtLH(eye, target, up);
  device_->SetTransform(TransformKind::View, view_.view);
  // CreateDevice only computes the projection; this is where the device receives it, so a camera
  // must be set before anything is drawn in 3D.
  device_->SetTransform(TransformKind::Projection, view_.projection);
  return 1;
}

int Renderer::BeginDraw() { return ready_ && device_->BeginScene() ? 1 : 0; }
int Renderer::EndDraw() { return ready_ && device_->EndScene() ? 1 : 0; }
int Renderer::BeginSprites() { return ready_ && device_->BeginSprites() ? 1 : 0; }
int Renderer::EndSprites() { return ready_ && device_->EndSprites() ? 1 : 0; }

int Renderer::ClearScreen(Colour colour) {
  if (!ready_) return 0;
  device_->Clear(colour);
  return 1;
}

// Each edge is converted by itself and not as a position plus a size, so rectangles that touch in
// the layout also touch in pixels: at 0.625 a shared edge at 101 becomes 63 for both.
Rect Renderer::ToPixels(const Rect& layout) const {
  return Rect{Truncate(static_cast<float>(layout.left) * layoutScale_),
              Truncate(static_cast<float>(layout.top) * layoutScale_),
              Truncate(static_cast<float>(layout.right) * layoutScale_),
              Truncate(static_cast<float>(layout.bottom) * layoutScale_)};
}

int Renderer::PresentFrame(const Rect* destination, const Rect* source) {
  if (!ready_) return 0;
  Rect destinationPixels;
  Rect sourcePixels;
  if (destination) destinationPixels = ToPixels(*destination);
  if (source) sourcePixels = ToPixels(*source);
  // The device takes the source first, the reverse of this method's order. A null rectangle is
  // passed on as null.
  device_->Present(source ? &sourcePixels : nullptr, destination ? &destinationPixels : nullptr);
  return 1;
}

int Renderer::DrawMeshWorld(MeshId id, const platform::Mat4& world, float alpha,
                            bool useMeshTextures) {
  if (!ready_ || id < 0 || id >= kMeshSlots || meshes_[id].mesh == 0) return 0;
  const MeshSlot& slot = meshes_[id];
  device_->SetTransform(TransformKind::World, world);
  for (size_t i = 0; i < slot.materials.size(); ++i) {
    if (alpha == 1.0f) {
      device_->SetMaterial(slot.materials[i]);
    } else {
      // Fades a copy, so the slot keeps its loaded alpha for the next draw. The factor multiplies
      // that alpha: a material at 0.8 drawn with 0.5 comes out at 0.4.
      Material faded = slot.materials[i];
      faded.diffuse.a *= alpha;
      device_->SetMaterial(faded);
    }
    // A subset without a texture binds 0 here, or it would wear the one from the subset before.
    // With useMeshTextures false, whatever the caller bound on stage 0 stays in use.
    if (useMeshTextures) device_->SetTexture(0, slot.textures[i]);
    device_->DrawSubset(slot.mesh, static_cast<int>(i));
  }
  return 1;
}

int Renderer::DrawMesh(MeshId id, float sx, float sy, float sz, float rx, float ry, float rz,
                       float tx, float ty, float tz, float alpha, bool useMeshTextures) {
  using namespace platform;
  // The order matters: scale, then turn about X, Y and Z, then move. With the translation last, a
  // mesh scaled by 2 and placed at tx = 10 stands at 10 and not at 20.
  Mat4 world = MatrixMultiply(MatrixScaling(sx, sy, sz), MatrixRotationX(rx));
  world = MatrixMultiply(world, MatrixRotationY(ry));
  world = MatrixMultiply(world, MatrixRotationZ(rz));
  world = MatrixMultiply(world, MatrixTranslation(tx, ty, tz));
  return DrawMeshWorld(id, world, alpha, useMeshTextures);
}

// Sets the model's own material and stage 0 texture every time, replacing an earlier BindTexture
// on that stage.
int Renderer::DrawVertexModel(ModelId id, const platform::Mat4& world) {
  VertexModel* model = Model(id);
  if (!model) return 0;
  device_->SetTransform(TransformKind::World, world);
  device_->SetMaterial(model->material);
  device_->SetTexture(0, model->texture);
  device_->DrawIndexed(model->vertexBuffer, model->indexBuffer, model->stride, model->fvf,
                       model->vertexCount, model->indexCount);
  return 1;
}

int Renderer::DrawSprite(TextureId id, const Rect& destination, const Rect& source, Colour colour) {
  if (!ready_ || id < 0 || static_cast<size_t>(id) >= textures_.size()) return 0;
  if (textures_[id].texture == 0) return 0;
  // An empty source rectangle has no size to scale from.
  if (source.right == source.left || source.bottom == source.top) return 0;
  // Only the destination is in layout units. The source is already in texture pixels and goes
  // through unscaled; scaling it would pick the wrong part of the image.
  const Rect pixels = ToPixels(destination);
  const PixelRect target{static_cast<float>(pixels.left), static_cast<float>(pixels.top),
                         static_cast<float>(pixels.right), static_cast<float>(pixels.bottom)};
  return device_->DrawSprite(textures_[id].texture, source, target, colour) ? 1 : 0;
}

int Renderer::DrawString(FontId fontId, const std::string& text, const Rect& rect, uint32_t format,
                         Colour colour) {
  if (!HasFont(fontId) || !ready_) return 0;
  return device_->DrawText(fonts_[fontId], text, ToPixels(rect), format, colour);
}

// Later copies cover earlier ones, so the rim goes down first, then the shadow, shifted left and
// down by offset, and the text last. Only the result of that last draw is returned.
int Renderer::DrawShadowedString(FontId fontId, const std::string& text, const Rect& rect,
                                 uint32_t format, Colour colour, Colour shadowColour, int offset) {
  const Colour opacity = std::max(colour >> 24, shadowColour >> 24);
  // The rim is black at three quarters of the stronger opacity: 255 gives 191, or 0xBF000000.
  // Fully transparent text gives 0, and the four rim draws are skipped.
  const Colour rim = (opacity * 3 / 4) << 24;
  if (rim != 0) {
    for (const int dx : {-kTextRim, kTextRim}) {
      for (const int dy : {-kTextRim, kTextRim}) {
        DrawString(fontId, text, {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy},
                   format, rim);
      }
    }
  }
  const Rect shadow{rect.left - offset, rect.top + offset, rect.right - offset,
                    rect.bottom + offset};
  DrawString(fontId, text, shadow, format, shadowColour);
  return DrawString(fontId, text, rect, format, colour);
}

// Handles go back through the device, so all releases come before the reset at the end. Mesh
// textures are released from meshTextures_ alone, since going through the slots would release
// shared ones twice. The tables are cleared even without a device, and a second call finds nothing
// to release.
void Renderer::ReleaseAll() {
  if (device_) {
    for (MeshSlot& slot : meshes_) {
      if (slot.mesh != 0) device_->Release(slot.mesh);
    }
    for (const auto& [name, texture] : meshTextures_) {
      if (texture != 0) device_->Release(texture);
    }
    for (TextureEntry& entry : textures_) {
      if (entry.texture != 0) device_->Release(entry.texture);
    }
    for (GpuHandle& font : fonts_) {
      if (font != 0) device_->Release(font);
    }
    for (VertexModel& model : models_) {
      if (model.texture != 0) device_->Release(model.texture);
      if (model.vertexBuffer != 0) device_->Release(model.vertexBuffer);
      if (model.indexBuffer != 0) device_->Release(model.indexBuffer);
    }
  }
  for (MeshSlot& slot : meshes_) slot = MeshSlot{};
  meshCount_ = 0;
  meshTextures_.clear();
  // Forgetting the failures lets the next device try those files again.
  failedFiles_.clear();
  textures_.assign(kInitialTextureCapacity, TextureEntry{});
  textureCount_ = 0;
  for (GpuHandle& font : fonts_) font = 0;
  for (VertexModel& model : models_) model = VertexModel{};
  modelCount_ = 0;
  device_.reset();
  ready_ = false;
}

}  // namespace velmora::render
