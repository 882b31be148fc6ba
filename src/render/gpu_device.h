// The seam between the Renderer and whatever draws the pixels.
//
// The Renderer keeps the game's resource tables, ids, caches and the 1024 x 768 layout space;
// a GpuDevice only draws and loads. The game's device is OpenGL on its SDL window
// (platform/backend/gl_device.h); tests use RecordingDevice (recording_device.h), which writes
// down every call. Main thread only, like the Renderer.
//
// Coordinates: every rectangle a GpuDevice receives is in back-buffer pixels with the origin at
// the top left. Matrices use the row-vector conventions of platform/d3dx_math.h. Handles are
// the device's own; 0 is never a valid handle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx_math.h"
#include "render/render_types.h"

namespace velmora::render {

using GpuHandle = uint32_t;

enum class TransformKind : int32_t { World = 0, View = 1, Projection = 2 };

// Pixel rectangle with fractional edges, for sprite destinations.
struct PixelRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What a mesh file holds once it is on the device: the geometry (position, normal, one texture
// coordinate per vertex) split into subsets, one material and one texture file name per subset
// (empty = none; the name exactly as the file stores it).
struct LoadedMesh {
  GpuHandle mesh = 0;
  std::vector<Material> materials;
  std::vector<std::string> textureNames;
};

// A texture on the device and the size of the image in its file.
struct LoadedTexture {
  GpuHandle texture = 0;
  int width = 0;
  int height = 0;
};

// The operations of a GpuDevice, one for each of its calls, for whatever writes calls down.
enum class GpuOp : uint8_t {
  Configure,
  LoadMesh,
  LoadTexture,
  CreateFont,
  CreateBuffer,
  WriteBuffer,
  Release,
  SetTransform,
  SetMaterial,
  SetTexture,
  SetStageState,
  SetLight,
  EnableLight,
  Clear,
  BeginScene,
  EndScene,
  Present,
  DrawSubset,
  DrawIndexed,
  BeginSprites,
  EndSprites,
  DrawSprite,
  DrawText,
  PrepareMeshDrawing,
};

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;

  // Called once by Renderer::CreateDevice: puts the fixed drawing state in place (no culling,
  // depth test on, lighting on with global ambient 0x80808080, specular on, alpha blending
  // source-alpha / inverse-source-alpha, wrap addressing, linear filtering). False = unusable.
  virtual bool Configure(int backBufferWidth, int backBufferHeight, bool windowed) = 0;

  // Loading. Paths are given as the game names them; '\' and '/' both separate folders and
  // relative paths are resolved against the working directory. A failure returns a zero handle
  // and prints one line on stderr naming the file.
  virtual bool LoadMesh(const std::string& path, LoadedMesh* out) = 0;
  // A texel equal to colourKey (0 = no key) becomes transparent black. Full mip chain.
  virtual LoadedTexture LoadTexture(const std::string& path, Colour colourKey) = 0;
  // height and width in pixels (width 0 = the face's own proportions), weight 0..1000.
  virtual GpuHandle CreateFont(int height, int width, int weight, bool italic,
                               const std::string& faceName) = 0;
  // Makes ahead what drawing meshes and vertex models needs beyond what sprites and text need
  // (a device may otherwise make it at the first such draw), so that a screen of sprites and text
  // can be shown before it. False when it cannot be made: no mesh or model can then be drawn.
  virtual bool PrepareMeshDrawing() = 0;
  // A buffer of bytes on the device (vertices or 16-bit indices).
  virtual GpuHandle CreateBuffer(size_t bytes) = 0;
  virtual bool WriteBuffer(GpuHandle buffer, const void* data, size_t bytes) = 0;
  // Frees any handle this device gave out.
  virtual void Release(GpuHandle handle) = 0;

  // Drawing state.
  virtual void SetTransform(TransformKind kind, const platform::Mat4& matrix) = 0;
  virtual void SetMaterial(const Material& material) = 0;
  virtual void SetTexture(int stage, GpuHandle texture) = 0;  // 0 unbinds
  virtual void SetStageState(int stage, uint32_t state, uint32_t value) = 0;
  virtual void SetLight(int index, const Light& light) = 0;
  virtual void EnableLight(int index, bool on) = 0;

  // Frame.
  virtual void Clear(Colour colour) = 0;  // colour and depth (to 1.0)
  virtual bool BeginScene() = 0;
  virtual bool EndScene() = 0;
  // Copies the source rectangle of the back buffer (null = all of it) into the destination
  // rectangle of the presented image (null = all of it; the presented image has the size of the
  // back buffer), then shows the presented image. What is not covered keeps its last contents.
  virtual void Present(const Rect* source, const Rect* destination) = 0;

  // Geometry.
  virtual bool DrawSubset(GpuHandle mesh, int subset) = 0;
  // Triangle list from a vertex buffer of the given format and 16-bit indices.
  virtual bool DrawIndexed(GpuHandle vertices, GpuHandle indices, int stride, uint32_t fvf,
                           int vertexCount, int indexCount) = 0;

  // Sprites: screen-space quads, drawn over the scene without depth, alpha-blended, the
  // texture modulated by colour. Source rectangle in texture pixels.
  virtual bool BeginSprites() = 0;
  virtual bool EndSprites() = 0;
  virtual bool DrawSprite(GpuHandle texture, const Rect& source, const PixelRect& destination,
                          Colour colour) = 0;

  // Text in a rectangle of pixels with the kText* format flags; returns the height drawn.
  virtual int DrawText(GpuHandle font, const std::string& text, const Rect& rect, uint32_t format,
                       Colour colour) = 0;
};

}  // namespace velmora::render
