// Drawing operations of the OpenGL device: meshes and vertex models through the scene program
// (or the flat one), sprites and text through the screen programs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/gl/gl_device_impl.h"
#include "render/text_layout.h"

namespace velmora::render::gl {

namespace {

// Bytes per vertex that a vertex format needs, and the offsets of its parts.
struct VertexLayout {
  int size = 0;
  int normal = -1, colour = -1, texCoord = -1;
  VertexParts Parts() const { return {normal >= 0, colour >= 0}; }
};

VertexLayout LayoutOf(uint32_t fvf) {
  VertexLayout layout;
  layout.size = (fvf & kFvfXyz) ? 12 : 0;
  if (fvf & kFvfNormal) {
    layout.normal = layout.size;
    layout.size += 12;
  }
  if (fvf & kFvfDiffuse) {
    layout.colour = layout.size;
    layout.size += 4;
  }
  if (fvf & kFvfTex1) {
    layout.texCoord = layout.size;
    layout.size += 8;
  }
  return layout;
}

void* Offset(int bytes) { return reinterpret_cast<void*>(static_cast<intptr_t>(bytes)); }

constexpr VertexParts kMeshParts{true, false};  // meshes carry normals, never colours

}  // namespace

void GlDevice::BindSceneTexture(VertexParts parts) {
  const Texture* texture = resources_.Find<Texture>(fixed_.texture);
  // How far a scene draw shrinks its texture is not known here; it may want every level.
  if (texture && !texture->mipmapped) resources_.NeedMipChain(fixed_.texture);
  // Alpha is texel alpha x diffuse alpha; when both are 1 blending would give the source itself.
  const bool opaque =
      (texture ? texture->opaque : true) && !parts.colour && fixed_.material.diffuse.a >= 1.0f;
  state_.SetBlend(opaque ? Blend::Off : Blend::Alpha);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->id : resources_.WhiteTexture());
}

// Draws of one constant lit colour (the backdrop behind the board is one) go through the flat
// program. The first draw after a clear has nothing behind it to test against, so it only
// writes its depth (for the draws after it, which may lie behind it) without reading any.
void GlDevice::PrepareFlat(const FlatShade& shade) {
  frame_.UseBackBuffer(state_);
  state_.ClearScissor();
  state_.SetDepthTest(clearedSinceDraw_ ? DepthTest::Always : DepthTest::LessEqual);
  programs_.UseFlat(fixed_, shade);
  BindSceneTexture({});
}

bool GlDevice::PrepareScene(VertexParts parts) {
  if (!programs_.UseScene(fixed_, FeaturesFor(fixed_, parts))) return false;
  frame_.UseBackBuffer(state_);
  state_.ClearScissor();
  state_.SetDepthTest(DepthTest::LessEqual);
  BindSceneTexture(parts);
  return true;
}

void GlDevice::CountTriangles(uint32_t triangles) {
  trianglesSinceFlush_ += triangles;
  if (trianglesSinceFlush_ < kFlushTriangles) return;
  trianglesSinceFlush_ = 0;
  glFlush();
}

bool GlDevice::DrawSubset(GpuHandle handle, int subset) {
  const Mesh* mesh = resources_.Find<Mesh>(handle);
  if (!configured_ || !mesh || subset < 0 || size_t(subset) >= mesh->subsets.size()) return false;
  const platform::MeshData::Subset& range = mesh->subsets[size_t(subset)];
  if (range.indexCount == 0) return true;
  FlatShade flat;
  if (FlatShadingFor(fixed_, kMeshParts, &flat)) {
    PrepareFlat(flat);
  } else if (!PrepareScene(kMeshParts)) {
    return false;
  }
  clearedSinceDraw_ = false;
  // Through a see-through solid its far faces show, so only opaque draws leave them out.
  state_.SetCulling(state_.Blending() ? 0 : mesh->solidWinding, fixed_.world);
  glBindVertexArray(mesh->vertexArray);
  glDrawElements(GL_TRIANGLES, GLsizei(range.indexCount), GL_UNSIGNED_INT,
                 Offset(int(range.firstIndex * sizeof(uint32_t))));
  CountTriangles(range.indexCount / 3);
  glBindVertexArray(0);
  return true;
}

BackdropKey GlDevice::BackdropKeyOf(const Buffer& vertices, const uint16_t* index, int stride,
                                    int texCoordOffset, int indexCount,
                                    const FlatShade& shade) const {
  BackdropKey key;
  key.clearColour = frame_.PendingClearColour();
  key.texture = resources_.Find<Texture>(fixed_.texture) ? fixed_.texture : 0;
  key.shade = shade;
  const platform::Mat4 viewProjection = platform::MatrixMultiply(fixed_.view, fixed_.projection);
  for (int i = 0; i < indexCount - indexCount % 3; ++i) {
    const uint8_t* vertex = vertices.shadow.data() + size_t(index[i]) * size_t(stride);
    float p[3] = {0, 0, 0}, uv[2] = {0, 0};
    std::memcpy(p, vertex, sizeof(p));
    if (texCoordOffset >= 0) std::memcpy(uv, vertex + texCoordOffset, sizeof(uv));
    const glm::vec4 clip = viewProjection * (fixed_.world * glm::vec4(p[0], p[1], p[2], 1.0f));
    key.corners.push_back({clip.x, clip.y, clip.z, clip.w, uv[0], uv[1] * shade.useV});
  }
  return key;
}

bool GlDevice::DrawIndexed(GpuHandle vertices, GpuHandle indices, int stride, uint32_t fvf,
                           int vertexCount, int indexCount) {
  const Buffer* vertexBuffer = resources_.Find<Buffer>(vertices);
  const Buffer* indexBuffer = resources_.Find<Buffer>(indices);
  const VertexLayout layout = LayoutOf(fvf);
  if (!configured_ || !vertexBuffer || !indexBuffer || !(fvf & kFvfXyz)) return false;
  if (stride < layout.size || vertexCount <= 0 || indexCount < 3) return false;
  if (vertexBuffer->shadow.size() < size_t(vertexCount) * size_t(stride)) return false;
  if (indexBuffer->shadow.size() < size_t(indexCount) * 2) return false;
  // Indices come from the game's own buffers; one past the vertices would read outside them.
  const auto* index = reinterpret_cast<const uint16_t*>(indexBuffer->shadow.data());
  for (int i = 0; i < indexCount; ++i) {
    if (index[i] >= vertexCount) return false;
  }
  FlatShade flat;
  const bool isFlat = FlatShadingFor(fixed_, layout.Parts(), &flat);
  BackdropKey backdrop;
  bool sameBackdrop = false;
  const bool firstAfterClear =
      isFlat && frame_.ClearPending() && vertexCount <= KeptBackdrop::kMaxVertices;
  if (firstAfterClear) {
    backdrop = BackdropKeyOf(*vertexBuffer, index, stride, layout.texCoord, indexCount, flat);
    sameBackdrop = backdrop_.SameAsLast(backdrop, frame_.Width(), frame_.Height());
    if (sameBackdrop && backdrop_.Restore(frame_, state_)) {
      clearedSinceDraw_ = false;
      return true;
    }
  }
  if (isFlat) {
    PrepareFlat(flat);
  } else if (!PrepareScene(layout.Parts())) {
    return false;
  }
  clearedSinceDraw_ = false;
  state_.SetCulling(0, fixed_.world);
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
  if (firstAfterClear) backdrop_.Drawn(std::move(backdrop), sameBackdrop, frame_, state_);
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
                               ScreenKind kind, Blend blend, const Rect* clip) {
  frame_.UseBackBuffer(state_);
  if (clip) state_.SetScissor(*clip, frame_.Height());
  clearedSinceDraw_ = false;
  state_.SetBlend(blend);
  state_.SetCulling(0, fixed_.world);
  state_.SetDepthTest(DepthTest::Off);
  programs_.UseScreen(kind);
  quads_.Draw(vertices, texture);
  state_.ClearScissor();
}

bool GlDevice::DrawSprite(GpuHandle handle, const Rect& source, const PixelRect& destination,
                          Colour colour) {
  const Texture* texture = resources_.Find<Texture>(handle);
  if (!inSprites_ || !texture || texture->width <= 0 || texture->height <= 0) return false;
  std::vector<ScreenVertex> vertices;
  const float w = float(texture->width), h = float(texture->height);
  // Shrunk by more than the square root of 2 either way, the sprite samples a smaller level
  // (the nearest level to the shrink's log2 is the one drawn). Under it, level 0 alone is
  // sampled, so the chain is not made: the title's pictures, 1024 texels high on 768 rows
  // (a shrink of 1.33), stay under it, with a margin for the driver's estimate of the shrink.
  constexpr float kShrinkWithoutMips = 1.4f;
  const float shrink =
      std::max(std::fabs(float(source.right - source.left) /
                         std::max(1e-6f, std::fabs(destination.right - destination.left))),
               std::fabs(float(source.bottom - source.top) /
                         std::max(1e-6f, std::fabs(destination.bottom - destination.top))));
  if (!texture->mipmapped && shrink > kShrinkWithoutMips) resources_.NeedMipChain(handle);
  AppendQuad(&vertices, destination.left, destination.top, destination.right, destination.bottom,
             source.left / w, source.top / h, source.right / w, source.bottom / h,
             FromArgb(colour));
  // A sprite over the whole screen, first after a clear, is kept as a backdrop.
  const float width = float(frame_.Width()), height = float(frame_.Height());
  const bool backdrop = frame_.ClearPending() && destination.left <= 0.0f &&
                        destination.top <= 0.0f && destination.right >= width &&
                        destination.bottom >= height;
  BackdropKey key;
  bool sameBackdrop = false;
  if (backdrop) {
    key.clearColour = frame_.PendingClearColour();
    key.texture = handle;
    key.screenSprite = true;
    key.spriteColour = colour;
    for (const ScreenVertex& v : vertices) {
      key.corners.push_back(
          {2.0f * v.x / width - 1.0f, 1.0f - 2.0f * v.y / height, 0.0f, 1.0f, v.u, v.v});
    }
    sameBackdrop = backdrop_.SameAsLast(key, frame_.Width(), frame_.Height());
    if (sameBackdrop && backdrop_.Restore(frame_, state_)) {
      clearedSinceDraw_ = false;
      return true;
    }
  }
  const bool opaque = texture->opaque && (colour >> 24) == 0xFF;
  DrawScreenQuads(vertices, texture->id, ScreenKind::Sprite, opaque ? Blend::Off : Blend::Alpha,
                  nullptr);
  if (backdrop) backdrop_.Drawn(std::move(key), sameBackdrop, frame_, state_);
  return true;
}

int GlDevice::DrawText(GpuHandle handle, const std::string& text, const Rect& rect, uint32_t format,
                       Colour colour) {
  const Font* font = resources_.Find<Font>(handle);
  if (!configured_ || !font) return 0;
  const TextPlacement placement = LayoutText(text, rect, format, font->atlas.metrics);
  std::vector<ScreenVertex> vertices;
  const float aw = float(font->atlasTexture.width), ah = float(font->atlasTexture.height);
  const ColourValue c = FromArgb(colour);
  for (const PlacedGlyph& placed : placement.glyphs) {
    const platform::GlyphAtlas::Glyph& g = font->atlas.glyphs[placed.character];
    if (g.width == 0 || g.height == 0) continue;
    const float left = float(placed.penX + g.bearingX), top = float(placed.baseline - g.bearingY);
    AppendQuad(&vertices, left, top, left + g.width, top + g.height, g.x / aw, g.y / ah,
               (g.x + g.width) / aw, (g.y + g.height) / ah, c);
  }
  if (!vertices.empty()) {
    DrawScreenQuads(vertices, font->atlasTexture.id, ScreenKind::Text, Blend::Alpha,
                    (format & kTextNoClip) ? nullptr : &rect);
  }
  return placement.height;
}

}  // namespace velmora::render::gl
