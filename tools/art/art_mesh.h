// In-memory triangle meshes of the game's models and their DirectX .x text form.
//
// Coordinates are the game's world convention: left-handed, y up, one board cell = 2 units.
// Every vertex carries a position, a normal and one texture coordinate pair; the blocks read
// only u (through the shading ramp), the stage reads u and v from its own texture.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace velmora::tools::art {

struct Material {
  std::string name;         // unique inside one file: a .x identifier
  glm::vec4 diffuse{1.0f};  // rgba; the game replaces ambient by this colour
  float power = 20.0f;      // specular exponent
  glm::vec3 specular{0.0f};
  glm::vec3 emissive{0.0f};
  std::string texture;  // "data/..." relative to the game's working directory, or empty
};

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.5f, 0.5f};
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<uint32_t> faceMaterial;  // one entry per face: index into materials
  std::vector<Material> materials;

  // Adds the material unless one of that name exists; returns its index.
  uint32_t AddMaterial(const Material& material);
  uint32_t AddVertex(const Vertex& vertex);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c, uint32_t material);
  // Quad a-b-c-d in order around its rim, split along a-c.
  void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t material);
};

// The whole file, "xof 0303txt 0032" header included: one frame holding one mesh with normals,
// texture coordinates and a material list. Numbers are written with a fixed precision, so the
// same mesh always gives the same bytes.
std::string WriteXFile(const Mesh& mesh, const std::string& meshName);

}  // namespace velmora::tools::art
