// What the device has loaded, by handle: textures, meshes, byte buffers and fonts, each with
// the GL objects it owns, and the loading of each from its file. A handle is never 0 and never
// given out twice. Main thread, with the device's context current.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/backend/font_freetype.h"
#include "platform/backend/mesh_loader_assimp.h"
#include "render/gpu_device.h"

namespace velmora::render::gl {

struct Texture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every texel's alpha is 255
  bool mipmapped = false;
};

struct Mesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  std::vector<platform::MeshData::Subset> subsets;
  int solidWinding = 0;  // as SolidWinding gives it: 0 = draw every face
};

struct Buffer {
  GLuint id = 0;
  std::vector<uint8_t> shadow;  // the bytes last written, to check indices before drawing
};

struct Font {
  Texture atlasTexture;
  platform::GlyphAtlas atlas;
};

class Resources {
 public:
  // The 1 x 1 white texture bound where a draw has none.
  void Make();
  // Frees every GL object (the context must still be current).
  void DeleteAll();
  // Forgets the handle; its GL objects are freed only when the context is alive.
  void Release(GpuHandle handle, bool contextAlive);

  // Each false / 0 with one line on stderr when the file cannot be read.
  bool LoadMesh(const std::string& path, LoadedMesh* out);
  LoadedTexture LoadTexture(const std::string& path, Colour colourKey);
  GpuHandle CreateFont(int height, int width, int weight, bool italic, const std::string& faceName);
  GpuHandle CreateBuffer(size_t bytes);
  bool WriteBuffer(GpuHandle handle, const void* data, size_t bytes);

  // Makes the texture's mip chain if it has none yet. A texture starts with its own texels only,
  // which is all a draw samples unless it shrinks the picture by more than 1.4 times: screen
  // pictures drawn at their size never carry the third of their size again that a chain takes.
  void NeedMipChain(GpuHandle handle);

  // Null when the handle is not one of that kind.
  template <typename T>
  const T* Find(GpuHandle handle) const {
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : std::get_if<T>(&it->second);
  }
  GLuint WhiteTexture() const { return whiteTexture_; }

 private:
  using Object = std::variant<Texture, Mesh, Buffer, Font>;
  GpuHandle Add(Object object);
  static void Delete(Object& object);

  std::unordered_map<GpuHandle, Object> objects_;
  GpuHandle nextHandle_ = 1;
  GLuint whiteTexture_ = 0;
};

}  // namespace velmora::render::gl
