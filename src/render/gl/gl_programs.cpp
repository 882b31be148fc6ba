/*
 * Builds the GL programs and makes one of them current for a draw, sending the uniforms it needs.
 * A scene draw first picks the variant for its features, building it on first use, and then passes
 * each value through a record of what that variant was last sent, so equal values cost no GL call.
 * The flat program bypasses that record and gets its uniforms on every use, while the screen
 * programs get theirs once, in Build. Build therefore has to succeed before any flat or screen
 * draw.
 */
#include "render/gl/gl_programs.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace velmora::render::gl {

namespace {

std::array<float, 16> ValuesOf(const platform::Mat4& matrix) {
  std::array<float, 16> values;
  std::copy(&matrix[0][0], &matrix[0][0] + 16, values.begin());
  return values;
}

}  // namespace

// Uniform calls act on the current program, so each program is made current before its constants
// are set. The viewport is sent only here and turns pixels into clip space: with a width of 800, x
// = 400 lands at 0, the middle.
bool Programs::Build(int backBufferWidth, int backBufferHeight) {
  if (!BuildFlatProgram(&flat_) ||
      !BuildScreenProgram(ScreenKind::Sprite, &screen_[size_t(ScreenKind::Sprite)]) ||
      !BuildScreenProgram(ScreenKind::Text, &screen_[size_t(ScreenKind::Text)])) {
    return false;
  }
  glUseProgram(flat_.program);
  glUniform1i(flat_.sampler, 0);
  for (const ScreenProgram& screen : screen_) {
    glUseProgram(screen.program);
    glUniform2f(screen.viewport, float(backBufferWidth), float(backBufferHeight));
    glUniform1i(screen.sampler, 0);
  }
  return true;
}

bool Programs::BuildScene() {
  const SceneFeatures fullest{true, true, true, false};
  SceneVariant& full = scene_[size_t(fullest.Index())];
  if (!full.tried) {
    // Set before the build, so a variant that fails is not compiled again at every draw.
    full.tried = true;
    full.built = BuildSceneProgram(fullest, &full.program);
  }
  return full.built;
}

void Programs::Delete() {
  for (SceneVariant& variant : scene_) {
    if (variant.built) glDeleteProgram(variant.program.program);
  }
  glDeleteProgram(flat_.program);
  for (const ScreenProgram& screen : screen_) glDeleteProgram(screen.program);
}

// A location of -1 means the linker dropped the uniform from this variant, so there is nothing to
// send. Locations of 64 and up have no slot and count as changed every time. GL keeps uniform
// values per program, which is why the record belongs to the variant and stays valid while other
// programs are in use.
bool Programs::UniformChanged(GLint location, const float* values, int count) {
  if (location < 0) return false;
  if (location >= kCachedUniforms || !activeScene_) return true;
  CachedUniform& cached = activeScene_->uniforms[size_t(location)];
  if (cached.known && std::equal(values, values + count, cached.values.begin())) return false;
  cached.known = true;
  std::copy(values, values + count, cached.values.begin());
  return true;
}

void Programs::SetFloats(GLint location, const float* values, int count) {
  if (!UniformChanged(location, values, count)) return;
  if (count == 16) glUniformMatrix4fv(location, 1, GL_FALSE, values);
  if (count == 9) glUniformMatrix3fv(location, 1, GL_FALSE, values);
  if (count == 4) glUniform4fv(location, 1, values);
  if (count == 3) glUniform3fv(location, 1, values);
  if (count == 2) glUniform2fv(location, 1, values);
  if (count == 1) glUniform1f(location, values[0]);
}

void Programs::SetInt(GLint location, int value) {
  const float asFloat = float(value);
  if (UniformChanged(location, &asFloat, 1)) glUniform1i(location, value);
}

bool Programs::UseScene(const FixedFunctionState& s, const SceneFeatures& features) {
  SceneVariant& variant = scene_[size_t(features.Index())];
  if (!variant.tried) {
    variant.tried = true;
    variant.built = BuildSceneProgram(features, &variant.program);
  }
  // Leaves the previous program and activeScene_ in place on failure.
  if (!variant.built) return false;
  // Must come before the first SetFloats, which compares against this variant's record.
  activeScene_ = &variant;
  const SceneProgram& p = variant.program;
  glUseProgram(p.program);
  SetFloats(p.world, glm::value_ptr(s.world), 16);
  const std::array<float, 16> world = ValuesOf(s.world);
  // The inverse is worked out again only when the world matrix differs from the one this variant
  // last used. The inverse transpose keeps normals perpendicular under uneven scaling: a scale of
  // (2, 1, 1) gives (0.5, 1, 1).
  if (features.lit && (!variant.normalSource.known || variant.normalSource.values != world)) {
    variant.normalSource.known = true;
    variant.normalSource.values = world;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(s.world)));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
  const platform::Mat4 viewProjection = platform::MatrixMultiply(s.view, s.projection);
  if (UniformChanged(p.viewProjection, glm::value_ptr(viewProjection), 16)) {
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The eye is view space's origin taken back into the world.
    const platform::Vec3 eye =
        platform::Vec3TransformCoord(platform::Vec3(0.0f), platform::MatrixInverse(s.view));
    glUniform3f(p.eye, eye.x, eye.y, eye.z);
  }
  const Material& m = s.material;
  SetFloats(p.matDiffuse, &m.diffuse.r, 4);
  SetFloats(p.matAmbient, &m.ambient.r, 4);
  SetFloats(p.matSpecular, &m.specular.r, 4);
  SetFloats(p.matEmissive, &m.emissive.r, 4);
  SetFloats(p.matPower, &m.power, 1);
  SetFloats(p.lightDirection, &s.light.direction.x, 3);
  SetFloats(p.lightDiffuse, &s.light.diffuse.r, 4);
  SetFloats(p.lightSpecular, &s.light.specular.r, 4);
  SetFloats(p.lightAmbient, &s.light.ambient.r, 4);
  const ColourValue ambient = FromArgb(kGlobalAmbient);
  SetFloats(p.globalAmbient, &ambient.r, 4);
  SetInt(p.sampler, 0);
  const std::array<float, 4> weights = OpWeights(s.colourOp);
  SetFloats(p.opWeights, weights.data(), 4);
  // Texture times lit colour, for example, gives (1, 0).
  const float argIsTexture[2] = {s.colourArg1 == kArgTexture ? 1.0f : 0.0f,
                                 s.colourArg2 == kArgTexture ? 1.0f : 0.0f};
  SetFloats(p.argIsTexture, argIsTexture, 2);
  return true;
}

// Sends directly, because UniformChanged would compare with the active scene variant's record, not
// this program's.
void Programs::UseFlat(const FixedFunctionState& s, const FlatShade& shade) {
  glUseProgram(flat_.program);
  glUniformMatrix4fv(flat_.world, 1, GL_FALSE, glm::value_ptr(s.world));
  const platform::Mat4 viewProjection = platform::MatrixMultiply(s.view, s.projection);
  glUniformMatrix4fv(flat_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1f(flat_.useV, shade.useV);
  glUniform3fv(flat_.scale, 1, shade.scale.data());
  glUniform3fv(flat_.offset, 1, shade.offset.data());
  glUniform1f(flat_.alpha, shade.alpha);
}

void Programs::UseScreen(ScreenKind kind) { glUseProgram(screen_[size_t(kind)].program); }

}  // namespace velmora::render::gl
