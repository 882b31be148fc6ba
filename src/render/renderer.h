// The Renderer: the one program-wide owner of the drawing device and of everything loaded on it
// (block and stage meshes, screen textures, the background and bubble quads, the fonts, the
// light and the current view).
//
// Main thread only (the main loop and the screens it hands input to). Every 2D position a caller
// passes (sprite and text rectangles, present rectangles) is in the fixed 1024 x 768 layout space and is multiplied by LayoutScale()
// (back-buffer width / 1024) and truncated toward zero on the way to the device.
//
// Results follow the game's habit: 1 or 0, or an id that is -1 on failure. Until CreateDevice
// has succeeded every operation but ReleaseAll does nothing and reports failure, so a game
// whose device could not be made runs on with a blank window. Resources are looked up by path
// (byte for byte), so loading a path twice gives the same id without loading it again. A mesh or
// texture that cannot be loaded still takes the next id, left empty (drawing it draws nothing,
// loading its path again gives -1 again), so that every other one keeps the id the game knows
// it by. The textures named by meshes' materials are loaded once per name, shared by the meshes,
// and a picture file that failed to load is not tried again under any of its names (so the
// player is told of it once).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/d3dx_math.h"
#include "render/gpu_device.h"
#include "render/render_types.h"

namespace velmora::render {

constexpr int kMeshSlots = 11;
constexpr int kModelSlots = 3;  // the background, the bubble and the guide quad
constexpr int kFontSlots = 4;
// How far the dark rim of a shadowed text reaches, in layout units.
constexpr int kTextRim = 2;
constexpr int kInitialTextureCapacity = 30;
constexpr int kTextureCapacityStep = 10;

// The camera last given to SetCamera, with its matrices (projection made by CreateDevice).
struct View {
  platform::Vec3 eye{5.0f, 6.0f, -8.0f};
  platform::Vec3 target{0.0f, 0.0f, 1.0f};
  platform::Vec3 up{0.0f, 1.0f, 0.0f};
  platform::Mat4 view{1.0f};
  platform::Mat4 projection{1.0f};
};

// The layout scale at a back-buffer width, and a length in layout units as device pixels at a
// scale (truncated toward zero), as the Renderer works them out.
float LayoutScaleFor(int backBufferWidth);
int LayoutToPixels(int units, float layoutScale);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Takes the device (null = none could be made) and sets up the fixed state, the layout
  // scale and the projection (fov pi/4, aspect of the back buffer, near 1, far 1000). 1 on
  // success; on failure the device is dropped and the Renderer stays not ready.
  int CreateDevice(std::unique_ptr<GpuDevice> device, int backBufferWidth, int backBufferHeight,
                   bool windowed);

  // Loading (start-up only).
  // What drawing meshes needs beyond sprites and text, made ahead (GpuDevice::PrepareMeshDrawing):
  // 1, or 0 when meshes cannot be drawn (or not ready).
  int PrepareMeshDrawing();
  MeshId LoadMesh(const std::string& path);
  // Writes the image size of the file (also for a cached path). colourKey 0 = none.
  TextureId LoadTexture(const std::string& path, int* width, int* height, Colour colourKey);
  // height and width in layout units; fontId 0..3. Replaces the slot's font.
  int LoadFont(FontId fontId, int height, int width, int weight, bool italic,
               const std::string& faceName);
  // texturePath "NONE" = untextured. The buffers are filled through the lock operations.
  ModelId CreateVertexModel(int vertexCount, int indexCount, int stride, uint32_t fvf,
                            const Material& material, const std::string& texturePath);
  // The whole buffer as writable memory until the matching unlock, which sends it to the
  // device. 1, or 0 when the id is not 0 or 1, the slot is empty or not ready.
  int LockModelVertices(ModelId id, void** data);
  int UnlockModelVertices(ModelId id);
  int LockModelIndices(ModelId id, void** data);
  int UnlockModelIndices(ModelId id);
  int SetModelMaterial(ModelId id, const Material& material);

  // State. BindTexture: -1 for a negative id, else 1 (an id with no texture unbinds).
  int BindTexture(int stage, TextureId id);
  int SetStageState(int stage, uint32_t state, uint32_t value);
  // Only light index 0 exists: SetupLight stores, sets and switches it on.
  int SetupLight(int index, const Light& light);
  int EnableLight(int index, bool on);
  int SetCamera(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                float upX, float upY, float upZ);
  int SetCamera(const platform::Vec3& eye, const platform::Vec3& target, const platform::Vec3& up);

  // Frame: SetCamera, ClearScreen, BeginDraw, 3D drawing, BeginSprites .. EndSprites, text,
  // EndDraw, PresentFrame.
  int BeginDraw();
  int EndDraw();
  int BeginSprites();
  int EndSprites();
  int ClearScreen(Colour colour);
  // Null = the whole back buffer / the whole window. Layout units.
  int PresentFrame(const Rect* destination, const Rect* source);

  // Meshes: every subset with its material (diffuse alpha times alpha unless alpha is exactly
  // 1) and, when useMeshTextures, its own texture; otherwise stage 0 keeps what was bound.
  int DrawMeshWorld(MeshId id, const platform::Mat4& world, float alpha, bool useMeshTextures);
  // World = scaling, then rotations about x, y, z (radians), then translation.
  int DrawMesh(MeshId id, float sx, float sy, float sz, float rx, float ry, float rz, float tx,
               float ty, float tz, float alpha, bool useMeshTextures);
  int DrawVertexModel(ModelId id, const platform::Mat4& world);
  // Between BeginSprites and EndSprites: the source rectangle (texture pixels) lands exactly on
  // the destination (layout units), the texture modulated by colour.
  int DrawSprite(TextureId id, const Rect& destination, const Rect& source, Colour colour);
  int DrawString(FontId fontId, const std::string& text, const Rect& rect, uint32_t format,
                 Colour colour);
  // A dark rim first, so that the text reads on any background: the text in black, at the
  // larger of the two colours' opacities times 3/4, moved kTextRim layout units along each
  // diagonal. Then the text in shadowColour moved offset left and offset down, then the text in
  // colour.
  int DrawShadowedString(FontId fontId, const std::string& text, const Rect& rect, uint32_t format,
                         Colour colour, Colour shadowColour, int offset);

  // Frees every resource and the device (program end; safe to call more than once). Call it
  // before the window and its GL context go away.
  void ReleaseAll();

  // Read-only views for the screens and tests.
  bool Ready() const { return ready_; }
  float LayoutScale() const { return layoutScale_; }
  int BackBufferWidth() const { return backBufferWidth_; }
  int BackBufferHeight() const { return backBufferHeight_; }
  const View& CurrentView() const { return view_; }
  int MeshCount() const { return meshCount_; }
  int TextureCount() const { return static_cast<int>(textureCount_); }
  int TextureCapacity() const { return static_cast<int>(textures_.size()); }
  int ModelCount() const { return modelCount_; }
  bool HasFont(FontId id) const;
  const Light& CurrentLight() const { return light_; }
  // The device in use, or null (tests reach the recording device through this).
  GpuDevice* Device() const { return device_.get(); }

 private:
  struct MeshSlot {
    GpuHandle mesh = 0;
    std::vector<Material> materials;
    std::vector<GpuHandle> textures;  // per material, owned by meshTextures_
    std::string path;
  };
  struct TextureEntry {
    GpuHandle texture = 0;
    std::string path;
    int width = 0;
    int height = 0;
  };
  struct VertexModel {
    GpuHandle vertexBuffer = 0;
    GpuHandle indexBuffer = 0;
    GpuHandle texture = 0;
    Material material;
    int stride = 0;
    int vertexCount = 0;
    int indexCount = 0;
    uint32_t fvf = 0;
    std::vector<uint8_t> vertices;  // what the lock hands out
    std::vector<uint8_t> indices;
  };

  VertexModel* Model(ModelId id);
  GpuHandle MeshTexture(const std::string& name);
  LoadedTexture LoadTextureFile(const std::string& path, Colour colourKey);
  Rect ToPixels(const Rect& layout) const;

  bool ready_ = false;
  std::unique_ptr<GpuDevice> device_;
  int backBufferWidth_ = 0;
  int backBufferHeight_ = 0;
  float layoutScale_ = 0.0f;
  MeshSlot meshes_[kMeshSlots];
  int meshCount_ = 0;
  std::map<std::string, GpuHandle> meshTextures_;  // by material texture name; 0 = failed
  std::set<std::string> failedFiles_;              // picture files (native paths) that did not load
  std::vector<TextureEntry> textures_;
  size_t textureCount_ = 0;
  VertexModel models_[kModelSlots];
  int modelCount_ = 0;
  GpuHandle fonts_[kFontSlots] = {};
  Light light_;
  View view_;
};

// The game's Renderer, constructed before main and destroyed after it.
extern Renderer gRenderer;

}  // namespace velmora::render
