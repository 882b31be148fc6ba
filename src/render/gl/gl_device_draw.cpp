// Drawing operations of the OpenGL device: meshes and vertex models through the scene
// program, sprites and text through the screen program.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "render/gl/gl_device_impl.h"
#include "render/text_layout.h"

namespace velmora::render::gl {

namespace {

constexpr render::Colour kGlobalAmbient = 0x80808080u;

render::ColourValue FromArgb(render::Colour c) {
  return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
          (c >> 24) / 255.0f};
}

// Bytes per vertex that a vertex format needs, and the offsets of its parts.
struct VertexLayout {
  int size = 0;
  int normal = -1, colour = -1, texCoord = -1;
};

VertexLayout LayoutOf(uint32_t fvf) {
  VertexLayout layout;
  layout.size = (fvf & render::kFvfXyz) ? 12 : 0;
  if (fvf & render::kFvfNormal) {
    layout.normal = layout.size;
    layout.size += 12;
  }
  if (fvf & render::kFvfDiffuse) {
    layout.colour = layout.size;
    layout.size += 4;
  }
  if (fvf & render::kFvfTex1) {
    layout.texCoord = layout.size;
    layout.size += 8;
  }
  return layout;
}

// Weights of (arg1, arg2, arg1 x arg2, arg1 + arg2) for a stage-0 colour operation. A disabled
// stage passes the lit colour through, which is argument 2 when that is the lit colour (the
// game leaves it at "current").
std::array<float, 4> OpWeights(uint32_t op) {
  switch (op) {
    case render::kOpSelectArg1:
      return {1, 0, 0, 0};
    case render::kOpSelectArg2:
      return {0, 1, 0, 0};
    case render::kOpModulate:
      return {0, 0, 1, 0};
    case render::kOpModulate2x:
      return {0, 0, 2, 0};
    case render::kOpModulate4x:
      return {0, 0, 4, 0};
    case render::kOpAdd:
      return {0, 0, 0, 1};
    default:
      return {0, 1, 0, 0};
  }
}

// The lit colour of a draw whose every vertex comes out the same, as the scene program works it
// out; false when it can vary across the draw or specular may add to it.
// colourUsed false: the colour operation ignores the lit colour, so only specular matters.
bool ConstantLitColour(const render::Material& m, const render::Light& light, bool lightOn,
                       bool hasNormal, bool colourUsed, const render::ColourValue& globalAmbient,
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

void* Offset(int bytes) { return reinterpret_cast<void*>(static_cast<intptr_t>(bytes)); }

}  // namespace

bool GlDevice::UniformChanged(GLint location, const float* values, int count) {
  if (location < 0) return false;
  if (location >= kCachedUniforms || !activeScene_) return true;
  CachedUniform& cached = activeScene_->uniforms[size_t(location)];
  if (cached.known && std::equal(values, values + count, cached.values.begin())) return false;
  cached.known = true;
  std::copy(values, values + count, cached.values.begin());
  return true;
}

void GlDevice::SetFloats(GLint location, const float* values, int count) {
  if (!UniformChanged(location, values, count)) return;
  if (count == 16) glUniformMatrix4fv(location, 1, GL_FALSE, values);
  if (count == 9) glUniformMatrix3fv(location, 1, GL_FALSE, values);
  if (count == 4) glUniform4fv(location, 1, values);
  if (count == 3) glUniform3fv(location, 1, values);
  if (count == 2) glUniform2fv(location, 1, values);
  if (count == 1) glUniform1f(location, values[0]);
}

void GlDevice::SetInt(GLint location, int value) {
  const float asFloat = float(value);
  if (UniformChanged(location, &asFloat, 1)) glUniform1i(location, value);
}

// Draws of one constant lit colour (the backdrop behind the board is one) go through the flat
// program. The first draw after a clear has nothing behind it to test against, so it only
// writes its depth (for the draws after it, which may lie behind it) without reading any.
void GlDevice::SetDepthAlways(bool always) {
  if (always == depthAlways_) return;
  depthAlways_ = always;
  glDepthFunc(always ? GL_ALWAYS : GL_LEQUAL);
}

bool GlDevice::FlatShading(bool hasNormal, bool hasVertexColour, FlatShade* out) const {
  if (hasVertexColour) return false;
  const bool argTexture[2] = {colourArg1_ == render::kArgTexture,
                              colourArg2_ == render::kArgTexture};
  if (argTexture[0] && argTexture[1]) return false;
  const bool lightOn = lightOn_ && light_.type == render::kLightDirectional;
  const std::array<float, 4> w = OpWeights(colourOp_);
  const bool oneTexture = argTexture[0] || argTexture[1];
  const float wC = argTexture[0] ? w[1] : w[0];
  const bool colourUsed = !oneTexture || w[2] != 0.0f || w[3] != 0.0f || wC != 0.0f;
  std::array<float, 3> lit{};
  if (!ConstantLitColour(material_, light_, lightOn, hasNormal, colourUsed,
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
  out->alpha = material_.diffuse.a;
  out->useV = texCoordCount_ == render::kTexCoordCount1 ? 0.0f : 1.0f;
  return true;
}

void GlDevice::UseFlatProgram(const FlatShade& shade) {
  UseBackBuffer();
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  SetDepthAlways(clearedSinceDraw_);
  glUseProgram(flat_.program);
  glUniformMatrix4fv(flat_.world, 1, GL_FALSE, glm::value_ptr(world_));
  const Mat4 viewProjection = MatrixMultiply(view_, projection_);
  glUniformMatrix4fv(flat_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1f(flat_.useV, shade.useV);
  glUniform3fv(flat_.scale, 1, shade.scale.data());
  glUniform3fv(flat_.offset, 1, shade.offset.data());
  glUniform1f(flat_.alpha, shade.alpha);
  BindSceneTexture(false);
}

bool GlDevice::SameBackdrop(const BackdropKey& key) const {
  const BackdropKey& kept = backdrop_;
  if (key.clearColour != kept.clearColour || key.texture != kept.texture ||
      key.shade.scale != kept.shade.scale || key.shade.offset != kept.shade.offset ||
      key.shade.alpha != kept.shade.alpha || key.shade.useV != kept.shade.useV ||
      key.corners.size() != kept.corners.size()) {
    return false;
  }
  // The camera's matrices are worked out anew each frame, and their rounding moves a backdrop
  // that stays put on the screen by a little: corners within a 256th of a pixel (the
  // rasteriser's own step) and 2^-18 in depth (a few steps of the depth buffer), with the same
  // texture coordinates, give the same picture.
  for (size_t i = 0; i < key.corners.size(); ++i) {
    const std::array<float, 6>& a = key.corners[i];
    const std::array<float, 6>& b = kept.corners[i];
    if (a[3] <= 0.0f || b[3] <= 0.0f || a[4] != b[4] || a[5] != b[5]) return false;
    const float dx = std::fabs(a[0] / a[3] - b[0] / b[3]) * 0.5f * float(width_);
    const float dy = std::fabs(a[1] / a[3] - b[1] / b[3]) * 0.5f * float(height_);
    const float dz = std::fabs(a[2] / a[3] - b[2] / b[3]);
    const float dw = std::fabs(a[3] - b[3]) / b[3];
    if (dx > 1.0f / 256.0f || dy > 1.0f / 256.0f || dz > 1.0f / 262144.0f || dw > 1e-5f) {
      return false;
    }
  }
  return true;
}

void GlDevice::BindSceneTexture(bool hasVertexColour) {
  const Texture* texture = Find<Texture>(texture_);
  // Alpha is texel alpha x diffuse alpha; when both are 1 blending would give the source itself.
  SetBlending(!(texture ? texture->opaque : true) || hasVertexColour || material_.diffuse.a < 1.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->id : whiteTexture_);
}

// Sends only what changed since the last draw: a frame of the game draws a few hundred meshes
// that differ in little more than their world matrix.
bool GlDevice::UseSceneProgram(bool hasNormal, bool hasVertexColour) {
  const bool argTexture[2] = {colourArg1_ == render::kArgTexture,
                              colourArg2_ == render::kArgTexture};
  const std::array<float, 4> weights = OpWeights(colourOp_);
  SceneFeatures features;
  features.lit = lightOn_ && light_.type == render::kLightDirectional && hasNormal;
  features.specular = material_.power > 0.0f && (material_.specular.r * light_.specular.r != 0.0f ||
                                                 material_.specular.g * light_.specular.g != 0.0f ||
                                                 material_.specular.b * light_.specular.b != 0.0f);
  features.vertexColour = hasVertexColour;
  features.uOnly = texCoordCount_ == render::kTexCoordCount1;
  features.modulate = weights[0] == 0.0f && weights[1] == 0.0f && weights[3] == 0.0f &&
                      argTexture[0] != argTexture[1];
  SceneVariant& variant = scene_[size_t(features.Index())];
  if (!variant.tried) {
    variant.tried = true;
    variant.built = BuildSceneProgram(features, &variant.program);
  }
  if (!variant.built) return false;
  UseBackBuffer();
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  SetDepthAlways(false);
  activeScene_ = &variant;
  const SceneProgram& p = variant.program;
  glUseProgram(p.program);
  SetFloats(p.world, glm::value_ptr(world_), 16);
  if (features.lit &&
      (!variant.normalSource.known || variant.normalSource.values != WorldValues())) {
    variant.normalSource.known = true;
    variant.normalSource.values = WorldValues();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world_)));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
  const Mat4 viewProjection = MatrixMultiply(view_, projection_);
  if (UniformChanged(p.viewProjection, glm::value_ptr(viewProjection), 16)) {
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vec3 eye = Vec3TransformCoord(Vec3(0.0f), MatrixInverse(view_));
    glUniform3f(p.eye, eye.x, eye.y, eye.z);
  }
  SetFloats(p.matDiffuse, &material_.diffuse.r, 4);
  SetFloats(p.matAmbient, &material_.ambient.r, 4);
  SetFloats(p.matSpecular, &material_.specular.r, 4);
  SetFloats(p.matEmissive, &material_.emissive.r, 4);
  SetFloats(p.matPower, &material_.power, 1);
  SetFloats(p.lightDirection, &light_.direction.x, 3);
  SetFloats(p.lightDiffuse, &light_.diffuse.r, 4);
  SetFloats(p.lightSpecular, &light_.specular.r, 4);
  SetFloats(p.lightAmbient, &light_.ambient.r, 4);
  const render::ColourValue ambient = FromArgb(kGlobalAmbient);
  SetFloats(p.globalAmbient, &ambient.r, 4);
  BindSceneTexture(hasVertexColour);
  SetInt(p.sampler, 0);
  SetFloats(p.opWeights, weights.data(), 4);
  const float argIsTexture[2] = {argTexture[0] ? 1.0f : 0.0f, argTexture[1] ? 1.0f : 0.0f};
  SetFloats(p.argIsTexture, argIsTexture, 2);
  return true;
}

// A software driver fills pixels only once the drawing is flushed to its worker threads, while
// the main thread keeps working out the triangles of the draws after; handing over every so many
// triangles lets the two go on side by side instead of one after the other.
void GlDevice::CountTriangles(uint32_t triangles) {
  trianglesSinceFlush_ += triangles;
  if (trianglesSinceFlush_ < kFlushTriangles) return;
  trianglesSinceFlush_ = 0;
  glFlush();
}

bool GlDevice::DrawSubset(render::GpuHandle handle, int subset) {
  const Mesh* mesh = Find<Mesh>(handle);
  if (!configured_ || !mesh || subset < 0 || size_t(subset) >= mesh->subsets.size()) return false;
  const MeshData::Subset& range = mesh->subsets[size_t(subset)];
  if (range.indexCount == 0) return true;
  FlatShade flat;
  if (FlatShading(true, false, &flat)) {
    UseFlatProgram(flat);
  } else if (!UseSceneProgram(true, false)) {
    return false;
  }
  clearedSinceDraw_ = false;
  // Through a see-through solid its far faces show, so only opaque draws leave them out.
  SetCulling(blending_ ? 0 : mesh->solidWinding);
  glBindVertexArray(mesh->vertexArray);
  glDrawElements(GL_TRIANGLES, GLsizei(range.indexCount), GL_UNSIGNED_INT,
                 Offset(int(range.firstIndex * sizeof(uint32_t))));
  CountTriangles(range.indexCount / 3);
  glBindVertexArray(0);
  return true;
}

bool GlDevice::DrawIndexed(render::GpuHandle vertices, render::GpuHandle indices, int stride,
                           uint32_t fvf, int vertexCount, int indexCount) {
  const Buffer* vertexBuffer = Find<Buffer>(vertices);
  const Buffer* indexBuffer = Find<Buffer>(indices);
  const VertexLayout layout = LayoutOf(fvf);
  if (!configured_ || !vertexBuffer || !indexBuffer || !(fvf & render::kFvfXyz)) return false;
  if (stride < layout.size || vertexCount <= 0 || indexCount < 3) return false;
  if (vertexBuffer->shadow.size() < size_t(vertexCount) * size_t(stride)) return false;
  if (indexBuffer->shadow.size() < size_t(indexCount) * 2) return false;
  // Indices come from the game's own buffers; one past the vertices would read outside them.
  const auto* index = reinterpret_cast<const uint16_t*>(indexBuffer->shadow.data());
  for (int i = 0; i < indexCount; ++i) {
    if (index[i] >= vertexCount) return false;
  }
  FlatShade flat;
  const bool isFlat = FlatShading(layout.normal >= 0, layout.colour >= 0, &flat);
  BackdropKey backdrop;
  bool repeated = false;  // the same as the last frame's first draw
  const bool firstAfterClear = isFlat && clearPending_ && vertexCount <= kBackdropVertices;
  if (firstAfterClear) {
    backdrop.clearColour = clearColour_;
    backdrop.texture = Find<Texture>(texture_) ? texture_ : 0;
    backdrop.shade = flat;
    const Mat4 viewProjection = MatrixMultiply(view_, projection_);
    for (int i = 0; i < indexCount - indexCount % 3; ++i) {
      const uint8_t* vertex = vertexBuffer->shadow.data() + size_t(index[i]) * size_t(stride);
      float p[3] = {0, 0, 0}, uv[2] = {0, 0};
      std::memcpy(p, vertex, sizeof(p));
      if (layout.texCoord >= 0) std::memcpy(uv, vertex + layout.texCoord, sizeof(uv));
      const glm::vec4 clip = viewProjection * (world_ * glm::vec4(p[0], p[1], p[2], 1.0f));
      backdrop.corners.push_back({clip.x, clip.y, clip.z, clip.w, uv[0], uv[1] * flat.useV});
    }
    repeated = SameBackdrop(backdrop);
    if (repeated && backdropKept_ && CopyBackdrop(true)) {
      clearPending_ = false;
      clearedSinceDraw_ = false;
      return true;
    }
  }
  if (isFlat) {
    UseFlatProgram(flat);
  } else if (!UseSceneProgram(layout.normal >= 0, layout.colour >= 0)) {
    return false;
  }
  clearedSinceDraw_ = false;
  SetCulling(0);
  glBindVertexArray(modelVertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer->id);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->id);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  auto attribute = [&](GLuint slot, int offset, GLint count, GLenum type, GLboolean normalise) {
    if (offset < 0) {
      glDisableVertexAttribArray(slot);
      return;
    }
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, count, type, normalise, stride, Offset(offset));
  };
  attribute(kAttribNormal, layout.normal, 3, GL_FLOAT, GL_FALSE);
  attribute(kAttribTexCoord, layout.texCoord, 2, GL_FLOAT, GL_FALSE);
  // The vertex colour word is B, G, R, A in memory.
  attribute(kAttribColour, layout.colour, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
  if (layout.normal < 0) glVertexAttrib3f(kAttribNormal, 0.0f, 0.0f, 0.0f);
  if (layout.texCoord < 0) glVertexAttrib2f(kAttribTexCoord, 0.0f, 0.0f);
  glDrawElements(GL_TRIANGLES, indexCount - indexCount % 3, GL_UNSIGNED_SHORT, nullptr);
  CountTriangles(uint32_t(indexCount / 3));
  glBindVertexArray(0);
  // A copy is kept once the same backdrop begins two frames running: one that changes every
  // frame costs no copy.
  if (firstAfterClear) {
    backdropKept_ = repeated && CopyBackdrop(false);
    backdrop_ = std::move(backdrop);
  }
  return true;
}

bool GlDevice::BeginSprites() {
  if (!configured_ || inSprites_) return false;
  inSprites_ = true;
  return true;
}

bool GlDevice::EndSprites() {
  if (!inSprites_) return false;
  inSprites_ = false;
  return true;
}

void GlDevice::DrawScreenQuads(const std::vector<ScreenVertex>& vertices, GLuint texture,
                               bool coverageOnly, bool opaque) {
  UseBackBuffer();
  clearedSinceDraw_ = false;
  SetBlending(!opaque);
  SetCulling(0);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(screen_[coverageOnly ? 1 : 0].program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(screenVertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, screenVertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ScreenVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
}

namespace {

template <typename Vertex>
void AppendQuad(std::vector<Vertex>* out, float l, float t, float r, float b, float u0, float v0,
                float u1, float v1, const render::ColourValue& c) {
  const Vertex corners[4] = {{l, t, 0, u0, v0, c.r, c.g, c.b, c.a},
                             {r, t, 0, u1, v0, c.r, c.g, c.b, c.a},
                             {r, b, 0, u1, v1, c.r, c.g, c.b, c.a},
                             {l, b, 0, u0, v1, c.r, c.g, c.b, c.a}};
  for (int i : {0, 1, 2, 0, 2, 3}) out->push_back(corners[i]);
}

}  // namespace

bool GlDevice::DrawSprite(render::GpuHandle handle, const render::Rect& source,
                          const render::PixelRect& destination, render::Colour colour) {
  const Texture* texture = Find<Texture>(handle);
  if (!inSprites_ || !texture || texture->width <= 0 || texture->height <= 0) return false;
  std::vector<ScreenVertex> vertices;
  const float w = float(texture->width), h = float(texture->height);
  AppendQuad(&vertices, destination.left, destination.top, destination.right, destination.bottom,
             source.left / w, source.top / h, source.right / w, source.bottom / h,
             FromArgb(colour));
  DrawScreenQuads(vertices, texture->id, false, texture->opaque && (colour >> 24) == 0xFF);
  return true;
}

int GlDevice::DrawText(render::GpuHandle handle, const std::string& text, const render::Rect& rect,
                       uint32_t format, render::Colour colour) {
  const Font* font = Find<Font>(handle);
  if (!configured_ || !font) return 0;
  const render::TextPlacement placement =
      render::LayoutText(text, rect, format, font->atlas.metrics);
  std::vector<ScreenVertex> vertices;
  const float aw = float(font->atlasTexture.width), ah = float(font->atlasTexture.height);
  const render::ColourValue c = FromArgb(colour);
  for (const render::PlacedGlyph& placed : placement.glyphs) {
    const GlyphAtlas::Glyph& g = font->atlas.glyphs[placed.character];
    if (g.width == 0 || g.height == 0) continue;
    const float left = float(placed.penX + g.bearingX), top = float(placed.baseline - g.bearingY);
    AppendQuad(&vertices, left, top, left + g.width, top + g.height, g.x / aw, g.y / ah,
               (g.x + g.width) / aw, (g.y + g.height) / ah, c);
  }
  if (!vertices.empty()) {
    const bool clip = !(format & render::kTextNoClip);
    if (clip) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(rect.left, height_ - rect.bottom, std::max(0, rect.right - rect.left),
                std::max(0, rect.bottom - rect.top));
    }
    DrawScreenQuads(vertices, font->atlasTexture.id, true, false);
    glDisable(GL_SCISSOR_TEST);
  }
  return placement.height;
}

}  // namespace velmora::render::gl
