/*
 * Loads files into GL objects and keeps them in one table, keyed by handles that count up from 1.
 * Each loader fills a Texture, Mesh, Buffer or Font and passes it to Add, after which the table
 * owns the GL names: Release drops one entry and DeleteAll the rest. Pictures begin with level 0
 * alone, and NeedMipChain later reads that level back from GL to make the smaller ones, so no CPU
 * copy of the texels is kept.
 */
#include "render/gl/gl_resources.h"

#include <cstring>

#include "platform/backend/image_loader_sdl.h"
#include "render/gl/gl_mip_chain.h"
#include "render/gl/gl_shaders.h"
#include "render/solid_mesh.h"

namespace velmora::render::gl {

namespace {

// The texels of a picture, without a mip chain.
void UploadTexture(GLuint id, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Level 0 is declared the last level, so the texture is complete without a chain; UploadMipChain
  // raises this limit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The rest of the mip chain below level 0, each level made from the one before it.
void UploadMipChain(GLuint id, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  MipLevel level;
  int levels = 0;
  // Runs until both sides are 1: an 8 x 2 picture gives 4 x 1, 2 x 1 and 1 x 1, so levels ends at
  // 3. A 1 x 1 picture adds none.
  for (int n = 1; width > 1 || height > 1; ++n) {
    // From the second pass on, rgba points into level's own bytes. HalveLevel finishes a separate
    // image before the assignment replaces them, and rgba must then be pointed at the new bytes.
    level = HalveLevel(width, height, rgba);
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, level.rgba.data());
    width = level.width;
    height = level.height;
    rgba = level.rgba.data();
    levels = n;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
}

}  // namespace

void Resources::Make() {
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  UploadTexture(whiteTexture_, 1, 1, white);
}

void Resources::NeedMipChain(GpuHandle handle) {
  auto it = objects_.find(handle);
  Texture* texture = it == objects_.end() ? nullptr : std::get_if<Texture>(&it->second);
  // An unknown handle or one of another kind is ignored, and a chain is made once per texture.
  if (!texture || texture->mipmapped) return;
  texture->mipmapped = true;
  // Level 0 as it was uploaded, byte for byte, so the chain is the one the file would give.
  std::vector<uint8_t> rgba(size_t(texture->width) * size_t(texture->height) * 4);
  glBindTexture(GL_TEXTURE_2D, texture->id);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  UploadMipChain(texture->id, texture->width, texture->height, rgba.data());
}

GpuHandle Resources::Add(Object object) {
  const GpuHandle handle = nextHandle_++;
  objects_.emplace(handle, std::move(object));
  return handle;
}

void Resources::Delete(Object& object) {
  if (auto* texture = std::get_if<Texture>(&object)) glDeleteTextures(1, &texture->id);
  if (auto* font = std::get_if<Font>(&object)) glDeleteTextures(1, &font->atlasTexture.id);
  if (auto* buffer = std::get_if<Buffer>(&object)) glDeleteBuffers(1, &buffer->id);
  if (auto* mesh = std::get_if<Mesh>(&object)) {
    glDeleteVertexArrays(1, &mesh->vertexArray);
    glDeleteBuffers(1, &mesh->vertexBuffer);
    glDeleteBuffers(1, &mesh->indexBuffer);
  }
}

void Resources::DeleteAll() {
  for (auto& [handle, object] : objects_) Delete(object);
  objects_.clear();
  glDeleteTextures(1, &whiteTexture_);
  whiteTexture_ = 0;
}

void Resources::Release(GpuHandle handle, bool contextAlive) {
  auto it = objects_.find(handle);
  if (it == objects_.end()) return;
  // Skipped once the context is gone, as GL calls need one; the entry is erased either way.
  if (contextAlive) Delete(it->second);
  objects_.erase(it);
}

bool Resources::LoadMesh(const std::string& path, LoadedMesh* out) {
  platform::MeshData data;
  if (!platform::LoadMeshFile(path, &data)) return false;
  Mesh mesh;
  mesh.subsets = data.subsets;
  {
    std::vector<platform::Vec3> positions, normals;
    positions.reserve(data.vertices.size());
    normals.reserve(data.vertices.size());
    for (const platform::MeshVertex& v : data.vertices) {
      positions.emplace_back(v.x, v.y, v.z);
      normals.emplace_back(v.nx, v.ny, v.nz);
    }
    // Worked out while the CPU vertices still exist; the Mesh keeps only this result and the
    // subsets.
    mesh.solidWinding = SolidWinding(positions, normals, data.indices);
  }
  glGenVertexArrays(1, &mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(platform::MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding is part of the vertex array's state, so it is made while
  // vertexArray is bound, and binding the array later brings the indices back.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(platform::MeshVertex);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kAttribNormal);
  // Normals start after three position floats, at byte 12, and texture coordinates after six, at
  // byte 24.
  glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(kAttribTexCoord);
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(6 * sizeof(float)));
  // Unbound so that later element buffer binds do not change this mesh.
  glBindVertexArray(0);
  out->mesh = Add(std::move(mesh));
  out->materials = std::move(data.materials);
  out->textureNames = std::move(data.textureNames);
  return true;
}

LoadedTexture Resources::LoadTexture(const std::string& path, Colour colourKey) {
  Image image;
  if (!platform::LoadImageFile(path, &image)) return {};
  ApplyColourKey(image, colourKey);
  Texture texture;
  texture.width = image.width;
  texture.height = image.height;
  texture.opaque = true;
  // Bytes 3, 7, 11 and so on are the alphas; the scan stops at the first that is not 255. It runs
  // after the colour key step so that the flag describes the texels uploaded.
  for (size_t i = 3; i < image.rgba.size() && texture.opaque; i += 4) {
    texture.opaque = image.rgba[i] == 255;
  }
  glGenTextures(1, &texture.id);
  UploadTexture(texture.id, image.width, image.height, image.rgba.data());
  LoadedTexture loaded;
  loaded.width = image.width;
  loaded.height = image.height;
  loaded.texture = Add(texture);
  return loaded;
}

GpuHandle Resources::CreateFont(int height, int width, int weight, bool italic,
                                const std::string& faceName) {
  Font font;
  if (!platform::BuildGlyphAtlas(faceName, height, width, weight, italic, &font.atlas)) return 0;
  font.atlasTexture.width = font.atlas.width;
  font.atlasTexture.height = font.atlas.height;
  glGenTextures(1, &font.atlasTexture.id);
  glBindTexture(GL_TEXTURE_2D, font.atlasTexture.id);
  // With one byte per texel a row can have any length; under the default alignment of 4, GL would
  // step 8 bytes for a row 5 wide and skew the glyphs.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlas.width, font.atlas.height, 0, GL_RED,
               GL_UNSIGNED_BYTE, font.atlas.coverage.data());
  // Glyphs are always drawn texel for pixel at whole-pixel positions, where the nearest texel is
  // exactly what filtering would give, and a software driver fills it faster.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL has its own copy now, so the CPU bytes are given back; clear alone would keep the capacity.
  // The rest of the atlas stays with the font.
  font.atlas.coverage.clear();
  font.atlas.coverage.shrink_to_fit();
  return Add(std::move(font));
}

GpuHandle Resources::CreateBuffer(size_t bytes) {
  if (bytes == 0) return 0;
  Buffer buffer;
  buffer.shadow.assign(bytes, 0);
  glGenBuffers(1, &buffer.id);
  // This target is not part of vertex array state, so a bound mesh keeps its index buffer.
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.id);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), buffer.shadow.data(), GL_DYNAMIC_DRAW);
  return Add(std::move(buffer));
}

bool Resources::WriteBuffer(GpuHandle handle, const void* data, size_t bytes) {
  auto it = objects_.find(handle);
  Buffer* buffer = it == objects_.end() ? nullptr : std::get_if<Buffer>(&it->second);
  // Rejects a write longer than the size given to CreateBuffer. A shorter one replaces only the
  // first bytes, in the shadow and in GL alike, and the rest stay.
  if (!buffer || !data || bytes > buffer->shadow.size()) return false;
  std::memcpy(buffer->shadow.data(), data, bytes);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->id);
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(bytes), data);
  return true;
}

}  // namespace velmora::render::gl
