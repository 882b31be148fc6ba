// The OpenGL GpuDevice itself (made by the factories of gl_device.h). Main thread only; its GL
// context is current on that thread for the device's whole life.
//
// It records the drawing state the game sets (FixedFunctionState) and, for each draw, puts the
// pieces together, each with its own file: the frame's buffers and the present (gl_frame.h), the
// kept backdrop (gl_backdrop.h), the programs and their variants (gl_programs.h), the GL switches
// (gl_state_cache.h), what is loaded (gl_resources.h) and the screen quads of sprites and text
// (gl_screen_quads.h). Draws whose every pixel comes out opaque skip blending.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "render/gl/gl_backdrop.h"
#include "render/gl/gl_device.h"
#include "render/gl/gl_fixed_function.h"
#include "render/gl/gl_frame.h"
#include "render/gl/gl_programs.h"
#include "render/gl/gl_resources.h"
#include "render/gl/gl_screen_quads.h"
#include "render/gl/gl_state_cache.h"
#include "render/gpu_device.h"

namespace velmora::render::gl {

class GlDevice final : public GpuDevice {
 public:
  // Where the frames go: the game's window (which the shell owns), or a hidden window of the
  // device's own, for drawing off screen, which a present shows on or not.
  enum class Surface { GameWindow, OwnHiddenWindow, OwnHiddenWindowShown };

  GlDevice(SDL_Window* window, SDL_GLContext context, Surface surface, EdgeSmoothing smoothing);
  ~GlDevice() override;

  bool ReadPresented(std::vector<uint32_t>* argb, int* width, int* height);
  // Before Configure: a window of the back buffer's size gets read-back frames (Frame).
  void PutReadBackOnWindow() { readBackOnWindow_ = true; }
  int Samples() const { return frame_.Samples(); }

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
  // False once SDL video or this context has gone (a late release then only forgets).
  bool ContextAlive() const;
  // The back buffer, the depth test and the program for a scene draw, and its texture bound;
  // false when the scene variant it needs does not build.
  bool PrepareScene(VertexParts parts);
  void PrepareFlat(const FlatShade& shade);
  void BindSceneTexture(VertexParts parts);
  // clip: only inside this rectangle of back-buffer pixels (null = anywhere).
  void DrawScreenQuads(const std::vector<ScreenVertex>& vertices, GLuint texture, ScreenKind kind,
                       Blend blend, const Rect* clip);
  // How a flat draw that is the first after a clear comes out on the screen, to be compared
  // with the kept backdrop.
  BackdropKey BackdropKeyOf(const Buffer& vertices, const uint16_t* index, int stride,
                            int texCoordOffset, int indexCount, const FlatShade& shade) const;
  // A software driver fills pixels only once the drawing is flushed to its worker threads, while
  // the main thread keeps working out the triangles of the draws after; handing over every so
  // many triangles lets the two go on side by side instead of one after the other.
  void CountTriangles(uint32_t triangles);
  static constexpr uint32_t kFlushTriangles = 6000;

  SDL_Window* window_;
  SDL_GLContext context_;
  Surface surface_;
  EdgeSmoothing smoothing_;
  bool configured_ = false;
  bool readBackOnWindow_ = false;

  FixedFunctionState fixed_;
  StateCache state_;
  Programs programs_;
  Resources resources_;
  Frame frame_;
  KeptBackdrop backdrop_;
  ScreenQuads quads_;
  GLuint modelVertexArray_ = 0;  // DrawIndexed's attributes, set per draw
  // Nothing has been drawn since the last clear of colour and depth.
  bool clearedSinceDraw_ = false;
  bool inSprites_ = false;
  uint32_t trianglesSinceFlush_ = 0;
};

}  // namespace velmora::render::gl
