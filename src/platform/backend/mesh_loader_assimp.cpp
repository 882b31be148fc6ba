/*
 * Imports a mesh from memory through assimp and flattens it into one vertex list and one index
 * list, grouped by material. LoadMeshFile checks the bytes before assimp parses them, then walks
 * the materials, converting each with ReadMaterial and adding its meshes with AppendMesh.
 * Materials, texture names and subsets are pushed together, so one index serves all three. The
 * imported scene is released on each path that obtained one, after its data has been copied.
 */
#include "platform/backend/mesh_loader_assimp.h"

#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/atomic_file.h"
#include "platform/data_path.h"
#include "platform/log_line.h"
#include "render/image.h"
#include "render/mesh_claims.h"

namespace velmora::platform {

namespace {

// The .x file is already in the game's left-handed space with its own winding and texture
// orientation; converting to left-handed undoes assimp's import conversion.
constexpr unsigned kImportFlags = aiProcess_ConvertToLeftHanded | aiProcess_Triangulate |
                                  aiProcess_JoinIdenticalVertices | aiProcess_ImproveCacheLocality |
                                  aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices |
                                  aiProcess_SortByPType;

// The AI_MATKEY macros expand to the key, type and index arguments, which is why the calls below
// seem to pass fewer. The fallback is used when the material lacks the property.
render::ColourValue Colour(const aiMaterial* material, const char* key, unsigned type,
                           unsigned index, render::ColourValue fallback) {
  aiColor4D colour;
  if (aiGetMaterialColor(material, key, type, index, &colour) != AI_SUCCESS) return fallback;
  return {colour.r, colour.g, colour.b, colour.a};
}

render::Material ReadMaterial(const aiMaterial* source, std::string* textureName) {
  render::Material material;
  material.diffuse = Colour(source, AI_MATKEY_COLOR_DIFFUSE, {1.0f, 1.0f, 1.0f, 1.0f});
  material.specular = Colour(source, AI_MATKEY_COLOR_SPECULAR, {0.0f, 0.0f, 0.0f, 0.0f});
  material.emissive = Colour(source, AI_MATKEY_COLOR_EMISSIVE, {0.0f, 0.0f, 0.0f, 0.0f});
  // Copied before the opacity is applied, so ambient keeps the alpha of the diffuse colour itself.
  material.ambient = material.diffuse;
  float opacity = 1.0f;
  // Only an opacity below 1 replaces the diffuse alpha; a value of 1 leaves the alpha stored with
  // the colour.
  if (aiGetMaterialFloat(source, AI_MATKEY_OPACITY, &opacity) == AI_SUCCESS && opacity < 1.0f) {
    material.diffuse.a = opacity;
  }
  float power = 0.0f;
  if (aiGetMaterialFloat(source, AI_MATKEY_SHININESS, &power) == AI_SUCCESS) {
    material.power = power;
  }
  aiString texture;
  if (aiGetMaterialTexture(source, aiTextureType_DIFFUSE, 0, &texture, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr) == AI_SUCCESS) {
    *textureName = texture.C_Str();
  }
  return material;
}

void AppendMesh(const aiMesh* mesh, MeshData* out) {
  // Face indices count from the mesh's own first vertex, so they are shifted by the vertices
  // already present: with 100 in the list, face 0, 1, 2 becomes 100, 101, 102.
  const uint32_t base = static_cast<uint32_t>(out->vertices.size());
  for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
    // Zeroed, so a mesh without normals or texture coordinates gets zeros there.
    MeshVertex vertex{};
    vertex.x = mesh->mVertices[i].x;
    vertex.y = mesh->mVertices[i].y;
    vertex.z = mesh->mVertices[i].z;
    if (mesh->mNormals) {
      vertex.nx = mesh->mNormals[i].x;
      vertex.ny = mesh->mNormals[i].y;
      vertex.nz = mesh->mNormals[i].z;
    }
    if (mesh->mTextureCoords[0]) {
      vertex.u = mesh->mTextureCoords[0][i].x;
      vertex.v = mesh->mTextureCoords[0][i].y;
    }
    out->vertices.push_back(vertex);
  }
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    const aiFace& face = mesh->mFaces[f];
    // Points and lines also arrive as faces, with one or two indices; only triangles are kept.
    if (face.mNumIndices != 3) continue;
    for (unsigned k = 0; k < 3; ++k) {
      // All three indices are checked before one is pushed, so the index list stays a multiple of
      // three. A bad index ends this mesh, keeping the triangles before it.
      if (face.mIndices[k] >= mesh->mNumVertices) return;
    }
    for (unsigned k = 0; k < 3; ++k) out->indices.push_back(base + face.mIndices[k]);
  }
}

}  // namespace

bool LoadMeshFile(const std::string& path, MeshData* out) {
  std::string bytes;
  std::string why;
  if (ReadWholeFile(NativePath(path), FileKind::kMesh, bytes, &why) != ReadResult::kRead) {
    LogLine("cannot load mesh %s: %s", path.c_str(), why.c_str());
    return false;
  }
  // The library takes a file's counts at their word; they are checked first.
  if (!render::MeshClaimsFit(bytes, &why)) {
    LogLine("cannot load mesh %s: %s", path.c_str(), why.c_str());
    return false;
  }
  // Data in memory has no file name, so the "x" hint tells assimp the format.
  const aiScene* scene =
      aiImportFileFromMemory(bytes.data(), static_cast<unsigned>(bytes.size()), kImportFlags, "x");
  if (!scene || !scene->mRootNode || scene->mNumMeshes == 0) {
    LogLine("cannot load mesh %s: %s", path.c_str(), scene ? "no geometry" : aiGetErrorString());
    if (scene) aiReleaseImport(scene);
    return false;
  }
  *out = MeshData{};
  for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
    std::string textureName;
    out->materials.push_back(ReadMaterial(scene->mMaterials[m], &textureName));
    out->textureNames.push_back(textureName);
    MeshData::Subset subset;
    subset.firstIndex = static_cast<uint32_t>(out->indices.size());
    // Gathering a material's meshes together makes its indices one unbroken run. If material 0
    // added 12 indices and material 1 has meshes of 6 and 3, the second subset starts at 12 and
    // counts 9. An unused material still gets a subset, of count 0. Node transforms need no
    // handling here, as the import has already applied them to the vertices.
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
      if (scene->mMeshes[i]->mMaterialIndex == m) AppendMesh(scene->mMeshes[i], out);
    }
    subset.indexCount = static_cast<uint32_t>(out->indices.size()) - subset.firstIndex;
    out->subsets.push_back(subset);
  }
  aiReleaseImport(scene);
  // Reached when the meshes held no triangles; unlike the earlier failures, this one has already
  // replaced the contents of out.
  if (out->indices.empty()) {
    LogLine("cannot load mesh %s: no triangles", path.c_str());
    return false;
  }
  return true;
}

}  // namespace velmora::platform
