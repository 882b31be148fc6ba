// Small files the drawing back-end tests write for themselves: a cube mesh in the text .x
// format with one flat-coloured material, and plain PNG pictures. Each test makes its own
// folder under the working directory (the build folder) and removes it at the end.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora::testing {

struct FlatColour {
  float r, g, b;
};

// A cube of side 2 centred on the origin with a normal per face; vertex 0 has the texture
// coordinate (0.25, 0.75) and the position (-1, -1, 1).
// skipFace (0 to 5: +z, -z, +y, -y, +x, -x) leaves that face out, for a box open on one side.
inline void WriteCubeX(const std::filesystem::path& path, FlatColour c,
                       const std::string& textureName = "", int skipFace = -1) {
  static const float faces[6][4][3] = {
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},      // +z
      {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},  // -z
      {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},      // +y
      {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},  // -y
      {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},      // +x
      {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},  // -x
  };
  static const float normals[6][3] = {{0, 0, 1},  {0, 0, -1}, {0, 1, 0},
                                      {0, -1, 0}, {1, 0, 0},  {-1, 0, 0}};
  std::ofstream x(path);
  x << "xof 0303txt 0032\n";
  x << "Material Flat {\n " << c.r << ";" << c.g << ";" << c.b << ";1.0;;\n 8.0;\n 0.2;0.2;0.2;;\n"
    << " 0.0;0.0;0.0;;\n";
  if (!textureName.empty()) x << " TextureFilename { \"" << textureName << "\"; }\n";
  x << "}\nMesh Cube {\n 24;\n";
  for (int f = 0; f < 6; ++f)
    for (int v = 0; v < 4; ++v)
      x << " " << faces[f][v][0] << ";" << faces[f][v][1] << ";" << faces[f][v][2] << ";"
        << (f == 5 && v == 3 ? ";\n" : ",\n");
  std::vector<int> kept;
  for (int f = 0; f < 6; ++f) {
    if (f != skipFace) kept.push_back(f);
  }
  const size_t triangles = 2 * kept.size();
  x << " " << triangles << ";\n";
  for (size_t i = 0; i < kept.size(); ++i) {
    const int b = 4 * kept[i];
    const bool last = i + 1 == kept.size();
    x << " 3;" << b << "," << b + 1 << "," << b + 2 << ";,\n";
    x << " 3;" << b << "," << b + 2 << "," << b + 3 << (last ? ";;\n" : ";,\n");
  }
  x << " MeshNormals {\n  6;\n";
  for (int f = 0; f < 6; ++f)
    x << "  " << normals[f][0] << ";" << normals[f][1] << ";" << normals[f][2]
      << (f == 5 ? ";;\n" : ";,\n");
  x << "  " << triangles << ";\n";
  for (size_t i = 0; i < kept.size(); ++i) {
    const int f = kept[i];
    const bool last = i + 1 == kept.size();
    x << "  3;" << f << "," << f << "," << f << ";,\n";
    x << "  3;" << f << "," << f << "," << f << (last ? ";;\n" : ";,\n");
  }
  x << " }\n MeshTextureCoords {\n  24;\n";
  for (int v = 0; v < 24; ++v)
    x << (v == 0 ? "  0.25;0.75;" : "  0.5;0.5;") << (v == 23 ? ";\n" : ",\n");
  x << " }\n MeshMaterialList {\n  1;\n  " << triangles << ";\n";
  for (size_t f = 0; f < triangles; ++f) x << "  0" << (f + 1 == triangles ? ";\n" : ",\n");
  x << "  { Flat }\n }\n}\n";
}

// A width x height PNG of ARGB texels, row by row from the top.
inline bool WritePng(const std::filesystem::path& path, int width, int height,
                     std::vector<uint32_t> texels) {
  if (texels.size() != size_t(width) * height) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(texels.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
  const bool ok = surface && IMG_SavePNG(surface, path.string().c_str()) == 0;
  if (surface) SDL_FreeSurface(surface);
  return ok;
}

// A width x height PNG of one ARGB colour.
inline bool WritePng(const std::filesystem::path& path, int width, int height, uint32_t argb) {
  return WritePng(path, width, height, std::vector<uint32_t>(size_t(width) * height, argb));
}

// A folder of its own under the working directory, removed again at the end of the test. The
// process id keeps tests that ctest runs side by side apart.
class FixtureFolder {
 public:
  explicit FixtureFolder(const std::string& name)
      : path_(std::filesystem::current_path() /
              ("fixture_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "data");
  }
  ~FixtureFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes the folder the working directory for the life of the object (the game reads data/
// from its working directory).
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

}  // namespace velmora::testing
