// A GpuDevice for tests of anything that draws: it writes down every call with its arguments
// and answers every load with a fake success, so a test can hand it to a Renderer, draw a
// screen and assert what was drawn, in which order, where and with what.
//
// Loads succeed unless the path was named in FailPath(); a loaded texture reports the size
// given by SetImageSize() (64 x 64 otherwise); a loaded mesh has one subset with a white
// material and no texture unless SetMeshSubsets() says otherwise. Each draw call also carries
// the state in force when it was made (world matrix, material, the resource bound on stage 0),
// and names its resources by the path they were loaded from, so assertions read naturally.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/gpu_device.h"

namespace velmora::render {

struct GpuCall {
  GpuOp op = GpuOp::Clear;
  // The path of the mesh, texture (or bound texture of a draw), the font's face, or the text.
  std::string name;
  // Small arguments: SetStageState (stage, state, value), SetTransform (kind), DrawSubset
  // (subset), DrawText (format, the font's pixel height), CreateFont (height, width, weight),
  // DrawIndexed (vertex count, index count, stride), EnableLight (index, on) ...
  int64_t a = 0;
  int64_t b = 0;
  int64_t c = 0;
  Colour colour = 0;
  bool hasSource = false;       // Present, DrawSprite
  bool hasDestination = false;  // Present
  Rect source;                  // pixels (Present), texture pixels (DrawSprite)
  Rect destination;             // pixels (Present, DrawText rectangle)
  PixelRect spriteDestination;  // DrawSprite
  platform::Mat4 matrix{1.0f};  // SetTransform; for DrawSubset / DrawIndexed the world in force
  Material material;            // SetMaterial; for draws the material in force
  std::string texture;          // draws: path of the texture bound on stage 0, "" = none
  std::string mesh;             // DrawSubset: path of the mesh
  std::vector<uint8_t> bytes;   // WriteBuffer
};

class RecordingDevice : public GpuDevice {
 public:
  // Test set-up.
  void FailPath(const std::string& path) { failing_.insert(path); }
  void SetImageSize(const std::string& path, int width, int height);
  void SetMeshSubsets(const std::string& path, std::vector<Material> materials,
                      std::vector<std::string> textureNames);
  void FailConfigure() { failConfigure_ = true; }
  void FailMeshDrawing() { failMeshDrawing_ = true; }

  // What happened.
  const std::vector<GpuCall>& Calls() const { return calls_; }
  std::vector<GpuCall> CallsOf(GpuOp op) const;
  int CountOf(GpuOp op) const;
  // How often each path was loaded (LoadMesh and LoadTexture).
  int LoadsOf(const std::string& path) const;
  // The texts drawn, in order.
  std::vector<std::string> Texts() const;
  // The last value set for a texture-stage state of stage 0, or -1.
  int64_t StageState(uint32_t state) const;
  void ClearCalls() { calls_.clear(); }
  // Handles given out and not yet released.
  int LiveHandles() const { return static_cast<int>(live_.size()); }
  std::string NameOf(GpuHandle handle) const;

  // GpuDevice.
  bool Configure(int backBufferWidth, int backBufferHeight, bool windowed) override;
  bool LoadMesh(const std::string& path, LoadedMesh* out) override;
  LoadedTexture LoadTexture(const std::string& path, Colour colourKey) override;
  GpuHandle CreateFont(int height, int width, int weight, bool italic,
                       const std::string& faceName) override;
  bool PrepareMeshDrawing() override;
  GpuHandle CreateBuffer(size_t bytes) override;
  bool WriteBuffer(GpuHandle buffer, const void* data, size_t bytes) override;
  void Release(GpuHandle handle) override;
  void SetTransform(TransformKind kind, const platform::Mat4& matrix) override;
  void SetMaterial(const Material& material) override;
  void SetTexture(int stage, GpuHandle texture) override;
  void SetStageState(int stage, uint32_t state, uint32_t value) override;
  void SetLight(int index, const Light& light) override;
  void EnableLight(int index, bool on) override;
  void Clear(Colour colour) override;
  bool BeginScene() override;
  bool EndScene() override;
  void Present(const Rect* source, const Rect* destination) override;
  bool DrawSubset(GpuHandle mesh, int subset) override;
  bool DrawIndexed(GpuHandle vertices, GpuHandle indices, int stride, uint32_t fvf, int vertexCount,
                   int indexCount) override;
  bool BeginSprites() override;
  bool EndSprites() override;
  bool DrawSprite(GpuHandle texture, const Rect& source, const PixelRect& destination,
                  Colour colour) override;
  int DrawText(GpuHandle font, const std::string& text, const Rect& rect, uint32_t format,
               Colour colour) override;

 private:
  struct MeshRecipe {
    std::vector<Material> materials;
    std::vector<std::string> textureNames;
  };
  GpuHandle NewHandle(const std::string& name);
  GpuCall& Record(GpuOp op);
  void FillDrawState(GpuCall& call) const;

  std::vector<GpuCall> calls_;
  std::set<std::string> failing_;
  std::map<std::string, std::pair<int, int>> imageSizes_;
  std::map<std::string, MeshRecipe> meshRecipes_;
  std::map<GpuHandle, std::string> live_;
  std::map<GpuHandle, int> fontHeights_;
  GpuHandle nextHandle_ = 1;
  bool failConfigure_ = false;
  bool failMeshDrawing_ = false;
  platform::Mat4 world_{1.0f};
  Material material_;
  GpuHandle boundTexture_ = 0;
};

}  // namespace velmora::render
