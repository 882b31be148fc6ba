/*
 * Builds triangle meshes in memory and turns them into DirectX .x text. AddMaterial and AddVertex
 * hand back the indices that the triangle and quad calls take, so materials and vertices go in
 * before the faces that use them. WriteXFile first merges the vertices that would print alike,
 * then appends block after block to one string in file order. Merging and writing both format
 * numbers through AppendFloat, so they agree on which values are equal.
 */
#include "art/art_mesh.h"

#include <cstdio>
#include <unordered_map>

namespace velmora::tools::art {

namespace {

// Fixed six-decimal text independent of the C++ locale; -0 is written as 0 so that mirrored
// geometry does not change bytes between runs or machines.
void AppendFloat(std::string& out, float value) {
  // Minus zero compares equal to zero, so this assignment drops its sign.
  if (value == 0.0f) value = 0.0f;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(value));
  // A tiny negative such as -0.0000001 passes the test above but still rounds to this text, so its
  // sign has to go after formatting.
  if (std::string_view(buffer) == "-0.000000") {
    out += "0.000000";
  } else {
    out += buffer;
  }
}

void AppendMaterial(std::string& out, const Material& m) {
  out += "Material " + m.name + " {\n  ";
  for (int i = 0; i < 4; ++i) {
    AppendFloat(out, m.diffuse[i]);
    out += ";";
  }
  // Each number already ends in its own semicolon; this extra one closes the colour as a nested
  // structure of the .x format.
  out += ";\n  ";
  AppendFloat(out, m.power);
  out += ";\n  ";
  for (int i = 0; i < 3; ++i) {
    AppendFloat(out, m.specular[i]);
    out += ";";
  }
  out += ";\n  ";
  for (int i = 0; i < 3; ++i) {
    AppendFloat(out, m.emissive[i]);
    out += ";";
  }
  out += ";\n";
  if (!m.texture.empty()) out += "  TextureFilename {\n    \"" + m.texture + "\";\n  }\n";
  out += "}\n\n";
}

void AppendVectors(std::string& out, const Mesh& mesh, bool normals) {
  out += std::to_string(mesh.vertices.size()) + ";\n";
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const glm::vec3& v = normals ? mesh.vertices[i].normal : mesh.vertices[i].position;
    out += "  ";
    for (int k = 0; k < 3; ++k) {
      AppendFloat(out, v[k]);
      out += ";";
    }
    out += i + 1 < mesh.vertices.size() ? ",\n" : ";\n";
  }
}

void AppendFaces(std::string& out, const Mesh& mesh) {
  out += std::to_string(mesh.faces.size()) + ";\n";
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const auto& f = mesh.faces[i];
    // The leading 3 is the corner count that the format wants before the indices.
    out += "  3;" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) +
           ";";
    out += i + 1 < mesh.faces.size() ? ",\n" : ";\n";
  }
}

}  // namespace

uint32_t Mesh::AddMaterial(const Material& material) {
  // Only names are compared: a second material with a known name but other colours is dropped, and
  // the first one's index comes back.
  for (uint32_t i = 0; i < materials.size(); ++i) {
    if (materials[i].name == material.name) return i;
  }
  materials.push_back(material);
  return static_cast<uint32_t>(materials.size() - 1);
}

uint32_t Mesh::AddVertex(const Vertex& vertex) {
  vertices.push_back(vertex);
  return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, uint32_t material) {
  // The two lists grow together, so entry i of each describes the same triangle. The indices are
  // stored unchecked.
  faces.push_back({a, b, c});
  faceMaterial.push_back(material);
}

void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t material) {
  // Both halves run the same way round the rim, so they face the same side.
  AddTriangle(a, b, c, material);
  AddTriangle(a, c, d, material);
}

// The mesh with each vertex that would be written as one already written (same position,
// normal and texture coordinates) replaced by that one: the game then shades it once.
Mesh WithoutRepeatedVertices(const Mesh& mesh) {
  Mesh out = mesh;
  out.vertices.clear();
  std::unordered_map<std::string, uint32_t> seen;
  std::vector<uint32_t> remap(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    std::string key;
    for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                    v.uv.x, v.uv.y}) {
      // The key is the printed text, so 0.1234562 and 0.1234564 count as equal: both are written
      // as 0.123456.
      AppendFloat(key, f);
      key += ';';
    }
    // The candidate index is the size before the push, which is where a new vertex lands. For a
    // repeat, emplace keeps the older entry and its index is used.
    auto [it, added] = seen.emplace(key, uint32_t(out.vertices.size()));
    if (added) out.vertices.push_back(v);
    remap[i] = it->second;
  }
  // Faces are renumbered but never removed, so faceMaterial still matches them one to one.
  for (auto& face : out.faces) {
    for (uint32_t& index : face) index = remap[index];
  }
  return out;
}

std::string WriteXFile(const Mesh& input, const std::string& meshName) {
  const Mesh mesh = WithoutRepeatedVertices(input);
  std::string out = "xof 0303txt 0032\n\n";
  out += "Frame " + meshName + "Frame {\n";
  out +=
      "FrameTransformMatrix {\n  "
      "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n}\n";
  out += "Mesh " + meshName + " {\n";
  AppendVectors(out, mesh, false);
  AppendFaces(out, mesh);
  out += "MeshNormals {\n";
  AppendVectors(out, mesh, true);
  AppendFaces(out, mesh);  // one normal per vertex, so the normal faces repeat the faces
  out += "}\n";
  out += "MeshTextureCoords {\n" + std::to_string(mesh.vertices.size()) + ";\n";
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    out += "  ";
    AppendFloat(out, mesh.vertices[i].uv.x);
    out += ";";
    AppendFloat(out, mesh.vertices[i].uv.y);
    out += i + 1 < mesh.vertices.size() ? ";,\n" : ";;\n";
  }
  out += "}\n";
  // The list opens with the material count and the face count, then gives one material index per
  // face.
  out += "MeshMaterialList {\n" + std::to_string(mesh.materials.size()) + ";\n" +
         std::to_string(mesh.faces.size()) + ";\n";
  for (size_t i = 0; i < mesh.faceMaterial.size(); ++i) {
    out += "  " + std::to_string(mesh.faceMaterial[i]);
    out += i + 1 < mesh.faceMaterial.size() ? ",\n" : ";\n";
  }
  for (const Material& m : mesh.materials) AppendMaterial(out, m);
  // Closes the material list, the mesh and the frame, in that order.
  out += "}\n}\n}\n";
  return out;
}

}  // namespace velmora::tools::art
