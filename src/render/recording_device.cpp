/*
 * Answers device calls from in-memory tables and appends a GpuCall for each to one log, in call
 * order. Loads and creations take a handle from a single counter and file its name in live_; later
 * calls look names up there, so a record holds the path as it stood when the call was made. The
 * world matrix, material and stage 0 texture are also kept as current state, which draws copy into
 * their record. Failures, image sizes and mesh recipes are consulted only at the moment of the
 * load, so set them up beforehand.
 */
#include "render/recording_device.h"

#include <algorithm>

namespace velmora::render {

namespace {

constexpr int kDefaultImageSize = 64;

Material WhiteMaterial() {
  Material material;
  material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  material.ambient = material.diffuse;
  return material;
}

}  // namespace

void RecordingDevice::SetImageSize(const std::string& path, int width, int height) {
  imageSizes_[path] = {width, height};
}

// Names pair with materials by index. The lengths are not compared here, and Renderer::LoadMesh
// accepts a shorter name list, leaving the remaining subsets without a texture.
void RecordingDevice::SetMeshSubsets(const std::string& path, std::vector<Material> materials,
                                     std::vector<std::string> textureNames) {
  meshRecipes_[path] = MeshRecipe{std::move(materials), std::move(textureNames)};
}

// Returns copies, so the result stays usable after ClearCalls or further drawing.
std::vector<GpuCall> RecordingDevice::CallsOf(GpuOp op) const {
  std::vector<GpuCall> found;
  for (const GpuCall& call : calls_) {
    if (call.op == op) found.push_back(call);
  }
  return found;
}

int RecordingDevice::CountOf(GpuOp op) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [op](const GpuCall& c) { return c.op == op; }));
}

// Failed loads count too, because LoadMesh and LoadTexture record the call before they look at
// failing_.
int RecordingDevice::LoadsOf(const std::string& path) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const GpuCall& c) {
    return (c.op == GpuOp::LoadMesh || c.op == GpuOp::LoadTexture) && c.name == path;
  }));
}

std::vector<std::string> RecordingDevice::Texts() const {
  std::vector<std::string> texts;
  for (const GpuCall& call : calls_) {
    if (call.op == GpuOp::DrawText) texts.push_back(call.name);
  }
  return texts;
}

// Walks the log from the newest call back, so with 4 and then 2 set for a state the answer is 2.
// ClearCalls therefore also makes this forget, and it returns -1 again. The wider signed result
// keeps -1 apart from every 32-bit value.
int64_t RecordingDevice::StageState(uint32_t state) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->op == GpuOp::SetStageState && it->a == 0 && it->b == state) return it->c;
  }
  return -1;
}

std::string RecordingDevice::NameOf(GpuHandle handle) const {
  auto it = live_.find(handle);
  return it == live_.end() ? std::string() : it->second;
}

// Counting starts at 1, which leaves 0 to mean no resource, and Release does not rewind the
// counter.
GpuHandle RecordingDevice::NewHandle(const std::string& name) {
  GpuHandle handle = nextHandle_++;
  live_[handle] = name;
  return handle;
}

// The reference points into calls_, and the next Record may move the vector's storage, so finish
// filling one call before recording another.
GpuCall& RecordingDevice::Record(GpuOp op) {
  calls_.push_back(GpuCall{});
  calls_.back().op = op;
  return calls_.back();
}

// A bound handle of 0 is not in live_, so its name comes out as "", which reads as no texture.
void RecordingDevice::FillDrawState(GpuCall& call) const {
  call.matrix = world_;
  call.material = material_;
  call.texture = NameOf(boundTexture_);
}

bool RecordingDevice::Configure(int backBufferWidth, int backBufferHeight, bool windowed) {
  GpuCall& call = Record(GpuOp::Configure);
  call.a = backBufferWidth;
  call.b = backBufferHeight;
  call.c = windowed ? 1 : 0;
  return !failConfigure_;
}

bool RecordingDevice::PrepareMeshDrawing() {
  Record(GpuOp::PrepareMeshDrawing);
  return !failMeshDrawing_;
}

// On failure *out is left untouched; the caller has to go by the return value.
bool RecordingDevice::LoadMesh(const std::string& path, LoadedMesh* out) {
  Record(GpuOp::LoadMesh).name = path;
  if (failing_.count(path)) return false;
  out->mesh = NewHandle(path);
  auto recipe = meshRecipes_.find(path);
  if (recipe == meshRecipes_.end()) {
    out->materials = {WhiteMaterial()};
    out->textureNames = {""};
  } else {
    out->materials = recipe->second.materials;
    out->textureNames = recipe->second.textureNames;
  }
  return true;
}

LoadedTexture RecordingDevice::LoadTexture(const std::string& path, Colour colourKey) {
  GpuCall& call = Record(GpuOp::LoadTexture);
  call.name = path;
  call.colour = colourKey;
  if (failing_.count(path)) return {};
  auto size = imageSizes_.find(path);
  LoadedTexture loaded;
  loaded.width = size == imageSizes_.end() ? kDefaultImageSize : size->second.first;
  loaded.height = size == imageSizes_.end() ? kDefaultImageSize : size->second.second;
  loaded.texture = NewHandle(path);
  return loaded;
}

// The italic flag travels in colour because a, b and c are taken by the sizes and weight. A font
// is made to fail by passing its face name to FailPath.
GpuHandle RecordingDevice::CreateFont(int height, int width, int weight, bool italic,
                                      const std::string& faceName) {
  GpuCall& call = Record(GpuOp::CreateFont);
  call.name = faceName;
  call.a = height;
  call.b = width;
  call.c = weight;
  call.colour = italic ? 1 : 0;
  if (failing_.count(faceName)) return 0;
  GpuHandle handle = NewHandle(faceName);
  fontHeights_[handle] = height;
  return handle;
}

GpuHandle RecordingDevice::CreateBuffer(size_t bytes) {
  Record(GpuOp::CreateBuffer).a = static_cast<int64_t>(bytes);
  return NewHandle("buffer");
}

// The bytes are copied, so a test can compare what was uploaded even after the caller changes or
// frees its data.
bool RecordingDevice::WriteBuffer(GpuHandle buffer, const void* data, size_t bytes) {
  GpuCall& call = Record(GpuOp::WriteBuffer);
  call.a = buffer;
  const auto* begin = static_cast<const uint8_t*>(data);
  call.bytes.assign(begin, begin + bytes);
  return live_.count(buffer) != 0;
}

void RecordingDevice::Release(GpuHandle handle) {
  GpuCall& call = Record(GpuOp::Release);
  call.a = handle;
  // The name must be read before the erase below, or the record would say "". Releasing an unknown
  // handle is logged with an empty name and changes nothing else.
  call.name = NameOf(handle);
  live_.erase(handle);
  if (boundTexture_ == handle) boundTexture_ = 0;
}

void RecordingDevice::SetTransform(TransformKind kind, const platform::Mat4& matrix) {
  GpuCall& call = Record(GpuOp::SetTransform);
  call.a = static_cast<int64_t>(kind);
  call.matrix = matrix;
  // Only the world matrix is carried into draws; view and projection can be found only as logged
  // SetTransform calls.
  if (kind == TransformKind::World) world_ = matrix;
}

void RecordingDevice::SetMaterial(const Material& material) {
  Record(GpuOp::SetMaterial).material = material;
  material_ = material;
}

void RecordingDevice::SetTexture(int stage, GpuHandle texture) {
  GpuCall& call = Record(GpuOp::SetTexture);
  call.a = stage;
  call.name = NameOf(texture);
  if (stage == 0) boundTexture_ = texture;
}

void RecordingDevice::SetStageState(int stage, uint32_t state, uint32_t value) {
  GpuCall& call = Record(GpuOp::SetStageState);
  call.a = stage;
  call.b = state;
  call.c = value;
}

// GpuCall has no vector member, so the direction is stored as a translation matrix: read it back
// from the translation part. Position, range and the cone and attenuation values are not recorded.
void RecordingDevice::SetLight(int index, const Light& light) {
  GpuCall& call = Record(GpuOp::SetLight);
  call.a = index;
  call.b = light.type;
  call.material.diffuse = light.diffuse;
  call.material.specular = light.specular;
  call.material.ambient = light.ambient;
  call.matrix =
      platform::MatrixTranslation(light.direction.x, light.direction.y, light.direction.z);
}

void RecordingDevice::EnableLight(int index, bool on) {
  GpuCall& call = Record(GpuOp::EnableLight);
  call.a = index;
  call.b = on ? 1 : 0;
}

void RecordingDevice::Clear(Colour colour) { Record(GpuOp::Clear).colour = colour; }
bool RecordingDevice::BeginScene() {
  Record(GpuOp::BeginScene);
  return true;
}
bool RecordingDevice::EndScene() {
  Record(GpuOp::EndScene);
  return true;
}

// Renderer::PresentFrame passes pointers to its own locals, so the rectangles are copied by value.
// The two flags tell a null pointer from a rectangle of zeros.
void RecordingDevice::Present(const Rect* source, const Rect* destination) {
  GpuCall& call = Record(GpuOp::Present);
  call.hasSource = source != nullptr;
  call.hasDestination = destination != nullptr;
  if (source) call.source = *source;
  if (destination) call.destination = *destination;
}

// The call is logged even when the mesh handle is no longer live; only the result and the empty
// mesh name show it. The subset number is not checked against the mesh.
bool RecordingDevice::DrawSubset(GpuHandle mesh, int subset) {
  GpuCall& call = Record(GpuOp::DrawSubset);
  call.a = subset;
  call.mesh = NameOf(mesh);
  FillDrawState(call);
  return live_.count(mesh) != 0;
}

bool RecordingDevice::DrawIndexed(GpuHandle vertices, GpuHandle indices, int stride, uint32_t fvf,
                                  int vertexCount, int indexCount) {
  GpuCall& call = Record(GpuOp::DrawIndexed);
  call.a = vertexCount;
  call.b = indexCount;
  call.c = stride;
  call.colour = fvf;
  FillDrawState(call);
  return live_.count(vertices) != 0 && live_.count(indices) != 0;
}

bool RecordingDevice::BeginSprites() {
  Record(GpuOp::BeginSprites);
  return true;
}
bool RecordingDevice::EndSprites() {
  Record(GpuOp::EndSprites);
  return true;
}

bool RecordingDevice::DrawSprite(GpuHandle texture, const Rect& source,
                                 const PixelRect& destination, Colour colour) {
  GpuCall& call = Record(GpuOp::DrawSprite);
  // Both name and texture hold the sprite's own path. The stage 0 binding is neither used nor
  // changed by a sprite.
  call.name = NameOf(texture);
  call.texture = call.name;
  call.hasSource = true;
  call.source = source;
  call.spriteDestination = destination;
  call.colour = colour;
  return live_.count(texture) != 0;
}

// The result is 1 for a live font and not a text height, so layout that depends on measured text
// cannot be tested with it.
int RecordingDevice::DrawText(GpuHandle font, const std::string& text, const Rect& rect,
                              uint32_t format, Colour colour) {
  GpuCall& call = Record(GpuOp::DrawText);
  call.name = text;
  call.texture = NameOf(font);
  call.destination = rect;
  call.a = format;
  auto height = fontHeights_.find(font);
  call.b = height == fontHeights_.end() ? 0 : height->second;
  call.colour = colour;
  return live_.count(font) != 0 ? 1 : 0;
}

}  // namespace velmora::render
