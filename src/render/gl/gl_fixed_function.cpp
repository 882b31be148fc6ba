#include "render/gl/gl_fixed_function.h"

#include <algorithm>

namespace velmora::render::gl {

namespace {

// The lit colour of a draw whose every vertex comes out the same, as the scene program works it
// out; false when it can vary across the draw or specular may add to it. When the colour
// operation ignores the lit colour (colourUsed false), only specular matters.
bool ConstantLitColour(const Material& m, const Light& light, bool lightOn, bool hasNormal,
                       bool colourUsed, const ColourValue& globalAmbient,
                       std::array<float, 3>* out) {
  const float emissive[3] = {m.emissive.r, m.emissive.g, m.emissive.b};
  const float ambient[3] = {m.ambient.r, m.ambient.g, m.ambient.b};
  const float global[3] = {globalAmbient.r, globalAmbient.g, globalAmbient.b};
  const float lightAmbient[3] = {light.ambient.r, light.ambient.g, light.ambient.b};
  const float diffuse[3] = {m.diffuse.r * light.diffuse.r, m.diffuse.g * light.diffuse.g,
                            m.diffuse.b * light.diffuse.b};
  if (lightOn && m.power > 0.0f) {
    const float specular[3] = {m.specular.r * light.specular.r, m.specular.g * light.specular.g,
                               m.specular.b * light.specular.b};
    for (float s : specular) {
      if (s != 0.0f) return false;
    }
  }
  if (!colourUsed) return true;
  // Without a normal no diffuse light arrives; with one, a base already at full brightness in
  // every channel stays there whatever non-negative diffuse light adds.
  const bool diffuseReaches = lightOn && hasNormal;
  for (int i = 0; i < 3; ++i) {
    const float base = emissive[i] + ambient[i] * (global[i] + lightAmbient[i]);
    if (diffuseReaches && !(base >= 1.0f && diffuse[i] >= 0.0f)) return false;
    (*out)[size_t(i)] = std::clamp(base, 0.0f, 1.0f);
  }
  return true;
}

}  // namespace

ColourValue FromArgb(Colour c) {
  return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
          (c >> 24) / 255.0f};
}

// A disabled stage passes the lit colour through, which is argument 2 when that is the lit
// colour (the game leaves it at "current").
std::array<float, 4> OpWeights(uint32_t op) {
  switch (op) {
    case kOpSelectArg1:
      return {1, 0, 0, 0};
    case kOpSelectArg2:
      return {0, 1, 0, 0};
    case kOpModulate:
      return {0, 0, 1, 0};
    case kOpModulate2x:
      return {0, 0, 2, 0};
    case kOpModulate4x:
      return {0, 0, 4, 0};
    case kOpAdd:
      return {0, 0, 0, 1};
    default:
      return {0, 1, 0, 0};
  }
}

SceneFeatures FeaturesFor(const FixedFunctionState& s, VertexParts parts) {
  const bool argTexture[2] = {s.colourArg1 == kArgTexture, s.colourArg2 == kArgTexture};
  const std::array<float, 4> weights = OpWeights(s.colourOp);
  const Material& m = s.material;
  SceneFeatures features;
  features.lit = s.lightOn && s.light.type == kLightDirectional && parts.normal;
  features.specular = m.power > 0.0f && (m.specular.r * s.light.specular.r != 0.0f ||
                                         m.specular.g * s.light.specular.g != 0.0f ||
                                         m.specular.b * s.light.specular.b != 0.0f);
  features.vertexColour = parts.colour;
  features.uOnly = s.texCoordCount == kTexCoordCount1;
  features.modulate = weights[0] == 0.0f && weights[1] == 0.0f && weights[3] == 0.0f &&
                      argTexture[0] != argTexture[1];
  return features;
}

bool FlatShadingFor(const FixedFunctionState& s, VertexParts parts, FlatShade* out) {
  if (parts.colour) return false;
  const bool argTexture[2] = {s.colourArg1 == kArgTexture, s.colourArg2 == kArgTexture};
  if (argTexture[0] && argTexture[1]) return false;
  const bool lightOn = s.lightOn && s.light.type == kLightDirectional;
  const std::array<float, 4> w = OpWeights(s.colourOp);
  const bool oneTexture = argTexture[0] || argTexture[1];
  const float wC = argTexture[0] ? w[1] : w[0];
  const bool colourUsed = !oneTexture || w[2] != 0.0f || w[3] != 0.0f || wC != 0.0f;
  std::array<float, 3> lit{};
  if (!ConstantLitColour(s.material, s.light, lightOn, parts.normal, colourUsed,
                         FromArgb(kGlobalAmbient), &lit)) {
    return false;
  }
  // colour = w1 a1 + w2 a2 + wP a1 a2 + wS (a1 + a2) with one argument the texel t and the
  // other the lit colour c is t (wT + wP c + wS) + c (wC + wS), wT / wC the select weights of
  // the texel's and the colour's argument.
  std::array<float, 3>& scale = out->scale;
  std::array<float, 3>& offset = out->offset;
  scale = {};
  offset = {};
  for (size_t i = 0; i < 3; ++i) {
    const float c = lit[i];
    if (oneTexture) {
      const float wT = argTexture[0] ? w[0] : w[1];
      scale[i] = wT + w[2] * c + w[3];
      offset[i] = c * (wC + w[3]);
    } else {
      offset[i] = w[0] * c + w[1] * c + w[2] * c * c + w[3] * (c + c);
    }
  }
  out->alpha = s.material.diffuse.a;
  out->useV = s.texCoordCount == kTexCoordCount1 ? 0.0f : 1.0f;
  return true;
}

}  // namespace velmora::render::gl
