// A small software renderer that draws our meshes the way the game lights them, for the
// pictures that show blocks (the icon sheet, the title picture) and for looking at models.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "art/art_image.h"
#include "art/art_mesh.h"

namespace velmora::tools::art {

// The shading ramp of shadow.png: u in 0..1 to the factor the game's MODULATE2X applies
// (2 x texel), 1.0 at u = 0.5.
float RampFactor(float u);

// The game's lighting of a block: one white directional light straight down, global ambient
// 0.5, ambient = diffuse, emissive added, the result clamped, then doubled by the ramp; the
// specular of the light (1, 1, 1) is added on top.
glm::vec3 GameShade(const Material& material, glm::vec3 normal, glm::vec3 toEye, float u);

struct RasterCamera {
  glm::vec3 eye{0.0f, 0.0f, -10.0f};
  glm::vec3 target{0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  bool orthographic = true;
  float halfHeight = 1.5f;  // orthographic: world units from the centre to the top edge
  float fovY = 0.7853982f;  // perspective
  float stretchY = 1.0f;    // >1 draws taller, for pictures shown squashed on screen
};

class Raster {
 public:
  // width x height output pixels, each made of supersample^2 samples.
  Raster(int width, int height, int supersample);
  // Draws into the sub-rectangle (x, y, w, h) of the output, in output pixels.
  // With a texture the mesh is drawn unlit in the texture's colour (how the game draws the
  // stage); without one it is lit like a block.
  void DrawMesh(const Mesh& mesh, const glm::mat4& world, const RasterCamera& camera,
                glm::ivec4 viewport, const Image* texture = nullptr);
  // Colour with coverage as alpha (straight alpha).
  Image Resolve() const;

 private:
  int width_, height_, ss_;
  std::vector<glm::vec3> colour_;
  std::vector<float> depth_;
  std::vector<uint8_t> covered_;
};

}  // namespace velmora::tools::art
