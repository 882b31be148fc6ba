// The two GLSL programs of the drawing device: the scene program, which reproduces the lighting
// and texture-stage subset the game draws with (one directional light, materials, global
// ambient, specular, stage-0 colour operations MODULATE / MODULATE2X / SELECTARG1 and the
// texture-coordinate count), its flat variant for draws of one constant lit colour, and the screen
// program for sprites and text in pixels.
#pragma once

#include <epoxy/gl.h>

namespace velmora::render::gl {

struct SceneProgram {
  GLuint program = 0;
  GLint world = -1, viewProjection = -1, normalMatrix = -1, eye = -1;
  GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
  GLint lightDirection = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1,
        globalAmbient = -1;
  GLint sampler = -1, opWeights = -1, argIsTexture = -1;
};

// Scene draws of one constant lit colour: texel x scale + offset, alpha texel x alpha.
struct FlatProgram {
  GLuint program = 0;
  GLint world = -1, viewProjection = -1, useV = -1, sampler = -1, scale = -1, offset = -1,
        alpha = -1;
};

struct ScreenProgram {
  GLuint program = 0;
  GLint viewport = -1, sampler = -1;
};

// Vertex attribute slots shared by both programs.
constexpr GLuint kAttribPosition = 0;
constexpr GLuint kAttribNormal = 1;
constexpr GLuint kAttribTexCoord = 2;
constexpr GLuint kAttribColour = 3;

// The parts of the scene program a draw needs: lit (the light is on and the vertices have
// normals), specular (lit, with a power and a specular colour that is not black), vertex colours
// in place of the material's diffuse, and modulate (the colour operation is the texture times the
// lit colour, scaled).
struct SceneFeatures {
  bool lit = false;
  bool specular = false;
  bool vertexColour = false;
  bool modulate = false;
  bool uOnly = false;  // one texture coordinate reaches the sampler: it rides with the specular
  int Index() const {
    return int(lit) | int(specular) << 1 | int(vertexColour) << 2 | int(modulate) << 3 |
           int(uOnly) << 4;
  }
  static constexpr int kCount = 32;
};

// The two builds of the screen program: sprites (the texel times the colour) and text (the
// colour, with the red channel of the glyph atlas as its coverage).
enum class ScreenKind { Sprite, Text };
constexpr int kScreenKinds = 2;

// False (with the compiler's log on stderr) when a program does not build.
bool BuildSceneProgram(const SceneFeatures& features, SceneProgram* out);
bool BuildFlatProgram(FlatProgram* out);
bool BuildScreenProgram(ScreenKind kind, ScreenProgram* out);

}  // namespace velmora::render::gl
