// A GpuDevice in front of the game's own that leaves out frames that would only draw again what
// the screen already shows: a menu between two blinks, the pause, the title while it waits.
//
// Everything a frame does (its drawing state, its draws and the buffers it writes) is held back
// until its Present, as one tape of bytes that also begins with the drawing state in force when
// the frame began. A frame whose tape is byte for byte the tape of the last frame presented into
// the same place is not drawn and not presented: the presented image and the window hold its
// pixels already. Any other frame is played through to the device and presented. Loading and
// releasing pass straight through and make the next frames draw (handles may be reused).
//
// Frames are taken as the game makes them: each begins with a clear of the whole back buffer. A
// frame that draws before its clear builds on what the back buffer held, so it is always drawn,
// after the frame left out before it. Whatever the device returns for a held-back call is not
// known yet: those calls report success. Main thread only, like the device behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/gpu_device.h"

namespace velmora::render {

class RepeatFilter final : public GpuDevice {
 public:
  explicit RepeatFilter(std::unique_ptr<GpuDevice> device);
  ~RepeatFilter() override;

  // Whether a frame reached the screen since the last call (a frame left out did not).
  bool TakePresented();
  // The window lost what it showed (uncovered, resized, shown again): the next frames are drawn
  // whatever they hold.
  void Forget();
  GpuDevice& Device() { return *device_; }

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
  class Tape;
  struct Shown {
    std::vector<uint8_t> tape;  // the frame, its Present last
    Rect destination;           // where it was presented
  };

  void BeginTape();
  void Play(const std::vector<uint8_t>& tape);

  std::unique_ptr<GpuDevice> device_;
  std::unique_ptr<Tape> tape_;    // the frame being made
  std::vector<Shown> shown_;      // the frames the presented image shows, by place
  std::vector<uint8_t> leftOut_;  // the last frame left out, while the back buffer lacks it
  bool presented_ = false;
  int backBufferWidth_ = 0;
  int backBufferHeight_ = 0;
};

}  // namespace velmora::render
