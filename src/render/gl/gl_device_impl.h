// The OpenGL GpuDevice itself (made by the factories of gl_device.h). Main thread only; its GL
// context is current on that thread for the device's whole life.
//
// Two framebuffers of the back-buffer size: the back buffer the frame is drawn into (colour and
// a 24-bit depth buffer) and the presented image that Present copies rectangles into. The
// presented image is what the window shows and what ReadPresented returns.
//
// A software driver fills every pixel on the CPU, so a frame avoids whole-screen passes: a
// present of the whole back buffer 1:1 swaps the two colour images instead of copying, and the
// back buffer gets its copy of the presented image back only if something draws before the next
// full clear (the game clears first every frame). Draws whose every pixel comes out opaque skip
// blending.
//
// A clear waits until something draws or presents. When the first draw after it is a small
// model of one constant lit colour (the game's backdrop is one) and it comes out exactly where,
// and as, the same draw after the same clear came out in the frames before, the kept result of
// that draw, colour and depth, is copied in instead of filling every pixel of the screen again.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/backend/font_freetype.h"
#include "platform/backend/mesh_loader_assimp.h"
#include "render/gl/gl_shaders.h"
#include "render/gpu_device.h"

namespace velmora::render::gl {

// The maths and the loaders the device is built on.
using platform::BuildGlyphAtlas;
using platform::GlyphAtlas;
using platform::LoadMeshFile;
using platform::Mat4;
using platform::MatrixInverse;
using platform::MatrixMultiply;
using platform::MeshData;
using platform::MeshVertex;
using platform::Vec3;
using platform::Vec3TransformCoord;

class GlDevice final : public render::GpuDevice {
 public:
  GlDevice(SDL_Window* window, SDL_GLContext context, bool ownsWindow, bool offscreen);
  ~GlDevice() override;

  bool ReadPresented(std::vector<uint32_t>* argb, int* width, int* height);

  bool Configure(int backBufferWidth, int backBufferHeight, bool windowed) override;
  bool LoadMesh(const std::string& path, render::LoadedMesh* out) override;
  render::LoadedTexture LoadTexture(const std::string& path, render::Colour colourKey) override;
  render::GpuHandle CreateFont(int height, int width, int weight, bool italic,
                               const std::string& faceName) override;
  render::GpuHandle CreateBuffer(size_t bytes) override;
  bool WriteBuffer(render::GpuHandle buffer, const void* data, size_t bytes) override;
  void Release(render::GpuHandle handle) override;
  void SetTransform(render::TransformKind kind, const Mat4& matrix) override;
  void SetMaterial(const render::Material& material) override;
  void SetTexture(int stage, render::GpuHandle texture) override;
  void SetStageState(int stage, uint32_t state, uint32_t value) override;
  void SetLight(int index, const render::Light& light) override;
  void EnableLight(int index, bool on) override;
  void Clear(render::Colour colour) override;
  bool BeginScene() override;
  bool EndScene() override;
  void Present(const render::Rect* source, const render::Rect* destination) override;
  bool DrawSubset(render::GpuHandle mesh, int subset) override;
  bool DrawIndexed(render::GpuHandle vertices, render::GpuHandle indices, int stride, uint32_t fvf,
                   int vertexCount, int indexCount) override;
  bool BeginSprites() override;
  bool EndSprites() override;
  bool DrawSprite(render::GpuHandle texture, const render::Rect& source,
                  const render::PixelRect& destination, render::Colour colour) override;
  int DrawText(render::GpuHandle font, const std::string& text, const render::Rect& rect,
               uint32_t format, render::Colour colour) override;

 private:
  struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every texel's alpha is 255
  };
  struct Mesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::vector<MeshData::Subset> subsets;
    int solidWinding = 0;  // as SolidWinding gives it: 0 = draw every face
  };
  struct Buffer {
    GLuint id = 0;
    std::vector<uint8_t> shadow;  // the bytes last written, to check indices before drawing
  };
  struct Font {
    Texture atlasTexture;
    GlyphAtlas atlas;
  };
  using Object = std::variant<Texture, Mesh, Buffer, Font>;
  static constexpr int kCachedUniforms = 64;
  struct CachedUniform {
    bool known = false;
    std::array<float, 16> values{};
  };
  struct ScreenVertex {
    float x, y, z, u, v, r, g, b, a;
  };

  // False once SDL video or this context has gone (a late release then only forgets).
  bool ContextAlive() const;
  render::GpuHandle Add(Object object);
  template <typename T>
  T* Find(render::GpuHandle handle) {
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : std::get_if<T>(&it->second);
  }
  void DeleteObject(Object& object);
  bool MakeFramebuffers();
  // Binds the back buffer for drawing into it (restoring its contents after a swapping present).
  void UseBackBuffer();
  void BindBackBuffer();
  void RestoreBackBuffer();
  void SetBlending(bool on);
  // Leaves out the faces turned from the eye of a solid mesh wound this way (see SolidWinding)
  // under the current world matrix; 0 draws every face.
  void SetCulling(int winding);
  GLenum frontFace_ = GL_CCW;
  bool culling_ = false;
  // Carries out a clear that is still waiting, on the back buffer (left bound).
  void ResolveClear();
  // What a draw of one constant lit colour needs of the flat program.
  struct FlatShade {
    std::array<float, 3> scale{}, offset{};
    float alpha = 1.0f;
    float useV = 1.0f;
  };
  // The first draw after a clear, as it comes out on the screen: the clear, the shading, and
  // each index's vertex in clip space with its texture coordinates.
  struct BackdropKey {
    render::Colour clearColour = 0;
    render::GpuHandle texture = 0;
    FlatShade shade;
    std::vector<std::array<float, 6>> corners;
  };
  static constexpr int kBackdropVertices = 16;
  // Whether the draw comes out as the last frame's first draw after its clear (backdrop_).
  bool SameBackdrop(const BackdropKey& key) const;
  // Copies colour and depth between the back buffer and the kept backdrop; false when the kept
  // backdrop's buffers cannot be made.
  bool CopyBackdrop(bool intoBackBuffer);
  void CountTriangles(uint32_t triangles);
  static constexpr uint32_t kFlushTriangles = 6000;
  uint32_t trianglesSinceFlush_ = 0;
  // False when the variant the draw needs does not build.
  bool UseSceneProgram(bool hasNormal, bool hasVertexColour);
  // False when the draw's lit colour is not one constant.
  bool FlatShading(bool hasNormal, bool hasVertexColour, FlatShade* out) const;
  void UseFlatProgram(const FlatShade& shade);
  void BindSceneTexture(bool hasVertexColour);
  void SetDepthAlways(bool always);
  // The active scene variant's uniforms as last sent, by location.
  bool UniformChanged(GLint location, const float* values, int count);
  void SetFloats(GLint location, const float* values, int count);
  void SetInt(GLint location, int value);
  void DrawScreenQuads(const std::vector<ScreenVertex>& vertices, GLuint texture, bool coverageOnly,
                       bool opaque);
  void Show();

  SDL_Window* window_;
  SDL_GLContext context_;
  bool ownsWindow_;
  bool offscreen_;
  bool configured_ = false;
  int width_ = 0;
  int height_ = 0;

  GLuint backFramebuffer_ = 0, backColour_ = 0, backDepth_ = 0;
  GLuint presentFramebuffer_ = 0, presentColour_ = 0;
  // The back buffer's colour image was swapped into the presented image and holds an older frame.
  bool backStale_ = false;
  bool blending_ = true;
  GLuint modelVertexArray_ = 0;
  GLuint screenVertexArray_ = 0, screenVertexBuffer_ = 0;
  GLuint whiteTexture_ = 0;
  // The scene program's variants, built when first needed, each with its uniforms as last sent.
  struct SceneVariant {
    bool tried = false;
    bool built = false;
    SceneProgram program;
    std::array<CachedUniform, kCachedUniforms> uniforms{};
    CachedUniform normalSource;  // the world matrix the normal matrix was last made from
  };
  std::array<SceneVariant, SceneFeatures::kCount> scene_{};
  SceneVariant* activeScene_ = nullptr;
  FlatProgram flat_;
  // Nothing has been drawn since the last clear of colour and depth.
  bool clearedSinceDraw_ = false;
  bool clearPending_ = false;
  render::Colour clearColour_ = 0;
  bool backdropKept_ = false;    // the backdrop buffers hold what backdrop_ draws
  bool backdropUsable_ = false;  // the backdrop buffers could be made
  BackdropKey backdrop_;         // the last frame's first draw after its clear
  GLuint backdropFramebuffer_ = 0, backdropColour_ = 0, backdropDepth_ = 0;
  bool depthAlways_ = false;               // the depth test passes every pixel (else less-or-equal)
  std::array<ScreenProgram, 2> screen_{};  // sprites, and text (coverage only)

  std::array<float, 16> WorldValues() const {
    std::array<float, 16> values;
    std::copy(&world_[0][0], &world_[0][0] + 16, values.begin());
    return values;
  }
  std::unordered_map<render::GpuHandle, Object> objects_;
  render::GpuHandle nextHandle_ = 1;

  Mat4 world_{1.0f}, view_{1.0f}, projection_{1.0f};
  render::Material material_;
  render::GpuHandle texture_ = 0;
  uint32_t colourOp_ = render::kOpModulate;
  uint32_t colourArg1_ = render::kArgTexture;
  uint32_t colourArg2_ = render::kArgCurrent;
  uint32_t texCoordCount_ = render::kTexCoordCountDisable;
  render::Light light_;
  bool lightOn_ = false;
  bool inSprites_ = false;
};

}  // namespace velmora::render::gl
