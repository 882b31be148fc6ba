/*
 * Draws meshes in software into a supersampled buffer and averages that down to a picture.
 * DrawMesh projects the vertices, then walks the bounding box of each triangle and keeps the
 * nearest sample, coloured by a texture or by GameShade. The colour, depth and coverage buffers
 * are filled once at construction and never cleared, so successive DrawMesh calls build one scene
 * whose meshes hide each other. Resolve only reads the buffers and can be called at any point.
 */
#include "art/art_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::tools::art {

float RampFactor(float u) {
  // Gentle curve: deep shadow at 0, unchanged at 0.5, nearly double brightness at 1.
  u = std::clamp(u, 0.0f, 1.0f);
  // Both branches give 1 at u = 0.5, so the ramp has no jump there. It runs from 0.12 at 0 to 1.98
  // at 1.
  float t = u < 0.5f ? 0.12f + 0.88f * std::pow(u / 0.5f, 1.15f)
                     : 1.0f + 0.98f * std::pow((u - 0.5f) / 0.5f, 0.9f);
  return t;
}

glm::vec3 GameShade(const Material& m, glm::vec3 normal, glm::vec3 toEye, float u) {
  const glm::vec3 toLight(0.0f, 1.0f, 0.0f);
  // Normals blended across a triangle come out shorter than 1, so they are normalized again.
  glm::vec3 n = glm::normalize(normal);
  glm::vec3 diffuse(m.diffuse);
  glm::vec3 lit = m.emissive + diffuse * 0.5f + diffuse * std::max(0.0f, glm::dot(n, toLight));
  // The clamp comes before the ramp, so light beyond 1 is lost: diffuse 0.8 facing up gives 0.4 +
  // 0.8 = 1.2, cut to 1 and only then scaled.
  lit = glm::clamp(lit, 0.0f, 1.0f) * RampFactor(u);
  glm::vec3 h = glm::normalize(toLight + glm::normalize(toEye));
  // The exponent is held at 1 or more, because a power of 0 would give a full highlight in every
  // direction.
  float specularTerm = std::pow(std::max(0.0f, glm::dot(n, h)), std::max(m.power, 1.0f));
  return glm::clamp(lit + m.specular * specularTerm, 0.0f, 1.0f);
}

// Width and height are stored in samples, not output pixels. They are declared before the buffers,
// so they are already set when the buffers are sized from them.
Raster::Raster(int width, int height, int supersample)
    : width_(width * supersample),
      height_(height * supersample),
      ss_(supersample),
      colour_(static_cast<size_t>(width_) * height_, glm::vec3(0.0f)),
      depth_(static_cast<size_t>(width_) * height_, std::numeric_limits<float>::max()),
      covered_(static_cast<size_t>(width_) * height_, 0) {}

namespace {

struct ScreenVertex {
  glm::vec2 xy;
  float depth;
  glm::vec3 worldPos, normal;
  float u, v;
};

}  // namespace

void Raster::DrawMesh(const Mesh& mesh, const glm::mat4& world, const RasterCamera& cam,
                      glm::ivec4 viewport, const Image* texture) {
  // Left-handed view axes: looking along +z with y up, r is +x. The camera's up must not be
  // parallel to the view direction.
  glm::vec3 f = glm::normalize(cam.target - cam.eye);
  glm::vec3 r = glm::normalize(glm::cross(cam.up, f));
  glm::vec3 up = glm::cross(f, r);
  const float vx = static_cast<float>(viewport.x * ss_), vy = static_cast<float>(viewport.y * ss_);
  const float vw = static_cast<float>(viewport.z * ss_), vh = static_cast<float>(viewport.w * ss_);
  // Dividing by stretchY here and multiplying only y by it later keeps the height fitted to
  // halfHeight and narrows the width. With 300 rows, halfHeight 1.5 and stretchY 1.25, a unit is
  // 80 samples wide and 100 tall.
  const float pixelsPerUnit = vh / (2.0f * cam.halfHeight) / cam.stretchY;
  // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling;
  // world must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
  std::vector<ScreenVertex> sv(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    glm::vec3 p = glm::vec3(world * glm::vec4(v.position, 1.0f));
    glm::vec3 d = p - cam.eye;
    float x = glm::dot(d, r), y = glm::dot(d, up), z = glm::dot(d, f);
    float scale = pixelsPerUnit;
    if (!cam.orthographic)
      scale = vh / (2.0f * std::tan(cam.fovY / 2.0f) * std::max(z, 1e-3f)) / cam.stretchY;
    // Rows count downwards, so y is subtracted from the centre. Depth is the distance along the
    // view axis in world units.
    sv[i] = {{vx + vw / 2 + x * scale, vy + vh / 2 - y * scale * cam.stretchY},
             z,
             p,
             glm::normalize(normalMatrix * v.normal),
             v.uv.x,
             v.uv.y};
  }
  for (size_t t = 0; t < mesh.faces.size(); ++t) {
    const ScreenVertex& a = sv[mesh.faces[t][0]];
    const ScreenVertex& b = sv[mesh.faces[t][1]];
    const ScreenVertex& c = sv[mesh.faces[t][2]];
    const Material& material = mesh.materials[mesh.faceMaterial[t]];
    // Twice the signed area. The weights are divided by it, sign included, so triangles of either
    // winding are drawn and no back faces are culled.
    float area = (b.xy.x - a.xy.x) * (c.xy.y - a.xy.y) - (b.xy.y - a.xy.y) * (c.xy.x - a.xy.x);
    if (std::fabs(area) < 1e-9f) continue;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.xy.x, b.xy.x, c.xy.x}))));
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.xy.x, b.xy.x, c.xy.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.xy.y, b.xy.y, c.xy.y}))));
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.xy.y, b.xy.y, c.xy.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        glm::vec2 p(x + 0.5f, y + 0.5f);
        float w0 = ((b.xy.x - p.x) * (c.xy.y - p.y) - (b.xy.y - p.y) * (c.xy.x - p.x)) / area;
        float w1 = ((c.xy.x - p.x) * (a.xy.y - p.y) - (c.xy.y - p.y) * (a.xy.x - p.x)) / area;
        float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Halfway on screen between depths 1 and 3, the weights 0.5 and 0.5 become 0.75 and 0.25,
        // which gives depth 1.5 rather than 2.
        if (!cam.orthographic) {  // perspective-correct: screen weights over depth
          float q0 = w0 / a.depth, q1 = w1 / b.depth, q2 = w2 / c.depth, sum = q0 + q1 + q2;
          w0 = q0 / sum;
          w1 = q1 / sum;
          w2 = q2 / sum;
        }
        float z = w0 * a.depth + w1 * b.depth + w2 * c.depth;
        size_t idx = static_cast<size_t>(y) * width_ + x;
        // On equal depth the sample drawn first stays, so the order of faces and calls decides
        // ties.
        if (z >= depth_[idx]) continue;
        glm::vec3 n = w0 * a.normal + w1 * b.normal + w2 * c.normal;
        glm::vec3 wp = w0 * a.worldPos + w1 * b.worldPos + w2 * c.worldPos;
        float u = w0 * a.u + w1 * b.u + w2 * c.u;
        float tv = w0 * a.v + w1 * b.v + w2 * c.v;
        // Orthographic rays are parallel, so one direction towards the eye serves every sample.
        glm::vec3 toEye = cam.orthographic ? -f : cam.eye - wp;
        depth_[idx] = z;
        colour_[idx] = texture
                           ? glm::vec3(texture->Sample(u * texture->width, tv * texture->height))
                           : GameShade(material, n, toEye, u);
        covered_[idx] = 1;
      }
    }
  }
}

Image Raster::Resolve() const {
  Image out(width_ / ss_, height_ / ss_, glm::vec4(0.0f));
  const float samples = static_cast<float>(ss_ * ss_);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      glm::vec3 sum(0.0f);
      int count = 0;
      for (int sy = 0; sy < ss_; ++sy) {
        for (int sx = 0; sx < ss_; ++sx) {
          size_t idx = static_cast<size_t>(y * ss_ + sy) * width_ + (x * ss_ + sx);
          if (covered_[idx]) {
            sum += colour_[idx];
            ++count;
          }
        }
      }
      // Colour is averaged over the covered samples only, so the empty ones do not darken the
      // edges; their share goes into alpha. With 3 of 4 samples covered, the pixel gets the mean
      // of the three and alpha 0.75.
      out.At(x, y) =
          count ? glm::vec4(sum / static_cast<float>(count), count / samples) : glm::vec4(0.0f);
    }
  }
  return out;
}

}  // namespace velmora::tools::art
