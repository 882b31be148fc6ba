// The drawing state the game sets through the device, as the fixed-function pipeline it was
// made for knows it (matrices, material, one light, the stage-0 colour operation), and what a
// draw of it needs of the device's programs: which scene variant, or whether the draw's lit
// colour is one constant, so that the flat program can draw it. Plain CPU work; no GL calls.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3dx_math.h"
#include "render/gl/gl_shaders.h"
#include "render/gpu_device.h"

namespace velmora::render::gl {

// The global ambient light of the game's fixed state.
constexpr Colour kGlobalAmbient = 0x80808080u;

ColourValue FromArgb(Colour c);

struct FixedFunctionState {
  platform::Mat4 world{1.0f}, view{1.0f}, projection{1.0f};
  Material material;
  GpuHandle texture = 0;  // stage 0
  uint32_t colourOp = kOpModulate;
  uint32_t colourArg1 = kArgTexture;
  uint32_t colourArg2 = kArgCurrent;
  uint32_t texCoordCount = kTexCoordCountDisable;
  Light light;  // light 0
  bool lightOn = false;
};

// What the vertices of a draw carry besides their positions.
struct VertexParts {
  bool normal = false;
  bool colour = false;
};

// What a draw of one constant lit colour needs of the flat program.
struct FlatShade {
  std::array<float, 3> scale{}, offset{};
  float alpha = 1.0f;
  float useV = 1.0f;
  friend bool operator==(const FlatShade&, const FlatShade&) = default;
};

// Weights of (arg1, arg2, arg1 x arg2, arg1 + arg2) for a stage-0 colour operation.
std::array<float, 4> OpWeights(uint32_t op);

// The scene variant a draw needs.
SceneFeatures FeaturesFor(const FixedFunctionState& state, VertexParts parts);

// False when the draw's lit colour is not one constant.
bool FlatShadingFor(const FixedFunctionState& state, VertexParts parts, FlatShade* out);

}  // namespace velmora::render::gl
