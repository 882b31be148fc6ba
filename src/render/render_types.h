// The small value types that the Renderer, its device seam and every screen that draws share.
//
// The numbers here (vertex-format bits, texture-stage states and their values, text format
// flags, light types) are the values the game's drawing code was written with; they are kept
// as they are so the screens can pass them through unchanged.
#pragma once

#include <cstdint>

#include "platform/d3dx_math.h"

namespace velmora::render {

using MeshId = int32_t;     // 0..10, -1 = none
using TextureId = int32_t;  // index into the texture cache, -1 = none
using ModelId = int32_t;    // 0 or 1, -1 = none
using FontId = int32_t;     // 0..3

// Colours are 32-bit A, R, G, B words (0xAARRGGBB).
using Colour = uint32_t;

// Left, top, right, bottom. Layout units (1024 x 768) unless a function says pixels.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The fixed layout space every screen is drawn in, whatever the back buffer's size: the Renderer
// scales it to the back buffer (Renderer::LayoutScale), and the window's size in config.ini is
// this size times the window scale.
constexpr int32_t kLayoutWidth = 1024;
constexpr int32_t kLayoutHeight = 768;
constexpr Rect kLayoutScreen{0, 0, kLayoutWidth, kLayoutHeight};

// A floating-point colour, each channel nominally 0..1.
struct ColourValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const ColourValue&, const ColourValue&) = default;
};

// A lit surface. Loaded meshes get ambient = diffuse; the lit alpha is the diffuse alpha.
struct Material {
  ColourValue diffuse;
  ColourValue ambient;
  ColourValue specular;
  ColourValue emissive;
  float power = 0.0f;
  friend bool operator==(const Material&, const Material&) = default;
};

enum LightType : int32_t { kLightPoint = 1, kLightSpot = 2, kLightDirectional = 3 };

// The one light of the scene. Only directional lights are drawn; the other members are kept
// as given.
struct Light {
  int32_t type = kLightDirectional;
  ColourValue diffuse;
  ColourValue specular;
  ColourValue ambient;
  platform::Vec3 position{0.0f};
  platform::Vec3 direction{0.0f};
  float range = 0.0f;
  float falloff = 0.0f;
  float attenuation0 = 0.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float theta = 0.0f;
  float phi = 0.0f;
};

// Vertex-format bits of the vertex models. Vertices hold their parts in this order.
constexpr uint32_t kFvfXyz = 0x002;      // position, 3 floats
constexpr uint32_t kFvfNormal = 0x010;   // normal, 3 floats
constexpr uint32_t kFvfDiffuse = 0x040;  // colour, one ARGB word
constexpr uint32_t kFvfTex1 = 0x100;     // one (u, v) pair, 2 floats

// Texture-stage state names.
constexpr uint32_t kStageColorOp = 1;
constexpr uint32_t kStageColorArg1 = 2;
constexpr uint32_t kStageColorArg2 = 3;
constexpr uint32_t kStageAlphaOp = 4;
constexpr uint32_t kStageAlphaArg1 = 5;
constexpr uint32_t kStageAlphaArg2 = 6;
constexpr uint32_t kStageTexCoordIndex = 11;
constexpr uint32_t kStageTextureTransformFlags = 24;

// Values of kStageColorOp / kStageAlphaOp.
constexpr uint32_t kOpDisable = 1;
constexpr uint32_t kOpSelectArg1 = 2;
constexpr uint32_t kOpSelectArg2 = 3;
constexpr uint32_t kOpModulate = 4;
constexpr uint32_t kOpModulate2x = 5;
constexpr uint32_t kOpModulate4x = 6;
constexpr uint32_t kOpAdd = 7;

// Values of the colour and alpha arguments.
constexpr uint32_t kArgDiffuse = 0;
constexpr uint32_t kArgCurrent = 1;
constexpr uint32_t kArgTexture = 2;

// Values of kStageTextureTransformFlags: how many texture coordinates reach the sampler
// (1 = only u, v is taken as 0).
constexpr uint32_t kTexCoordCountDisable = 0;
constexpr uint32_t kTexCoordCount1 = 1;
constexpr uint32_t kTexCoordCount2 = 2;

// Text format flags. Without kTextSingleLine a '\n' starts a new line.
constexpr uint32_t kTextLeft = 0x000;
constexpr uint32_t kTextCenter = 0x001;
constexpr uint32_t kTextRight = 0x002;
constexpr uint32_t kTextTop = 0x000;
constexpr uint32_t kTextVCenter = 0x004;
constexpr uint32_t kTextBottom = 0x008;
constexpr uint32_t kTextSingleLine = 0x020;
constexpr uint32_t kTextNoClip = 0x100;

}  // namespace velmora::render
