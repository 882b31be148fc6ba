// The device's programs: the scene program's variants (each built the first time a draw needs
// it, or the fullest of them ahead), the flat program and the two screen programs, with what
// each was last sent, so that a draw sends only the uniforms that changed. A frame of the game
// draws a few hundred meshes that differ in little more than their world matrix. Main thread,
// with the device's context current.
#pragma once

#include <epoxy/gl.h>

#include <array>

#include "render/gl/gl_fixed_function.h"
#include "render/gl/gl_shaders.h"

namespace velmora::render::gl {

class Programs {
 public:
  // The flat program and the screen programs, with the uniforms that never change: all that a
  // screen of sprites and text needs. False when one does not build.
  bool Build(int backBufferWidth, int backBufferHeight);
  // The fullest scene variant, ahead of the first draw of a mesh (a driver that cannot build the
  // scene program is found out then, before a match). False when it does not build.
  bool BuildScene();
  void Delete();

  // Makes the variant the draw needs current and sends it what changed of the state; false when
  // that variant does not build.
  bool UseScene(const FixedFunctionState& state, const SceneFeatures& features);
  void UseFlat(const FixedFunctionState& state, const FlatShade& shade);
  void UseScreen(ScreenKind kind);

 private:
  static constexpr int kCachedUniforms = 64;
  struct CachedUniform {
    bool known = false;
    std::array<float, 16> values{};
  };
  struct SceneVariant {
    bool tried = false;
    bool built = false;
    SceneProgram program;
    std::array<CachedUniform, kCachedUniforms> uniforms{};
    CachedUniform normalSource;  // the world matrix the normal matrix was last made from
  };

  // The active scene variant's uniforms as last sent, by location.
  bool UniformChanged(GLint location, const float* values, int count);
  void SetFloats(GLint location, const float* values, int count);
  void SetInt(GLint location, int value);

  std::array<SceneVariant, SceneFeatures::kCount> scene_{};
  SceneVariant* activeScene_ = nullptr;
  FlatProgram flat_;
  std::array<ScreenProgram, kScreenKinds> screen_{};
};

}  // namespace velmora::render::gl
