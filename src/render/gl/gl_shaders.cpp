#include "render/gl/gl_shaders.h"

#include <string>

#include "platform/log_line.h"

namespace velmora::render::gl {

namespace {

// Lighting is worked out per vertex, as the game's look was made with: colour = emissive +
// ambient x (global ambient + light ambient) + diffuse x light diffuse x N.L, alpha = diffuse
// alpha; specular is added after texturing. The projection maps depth to 0..1; clip space here
// wants -w..w, so z is stretched on the way out.
//
// Each draw's states pick a variant built with only the parts it needs (see SceneFeatures): a
// software driver runs every instruction of a shader for every vertex and pixel, branches on
// uniforms included.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColour;
uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;
uniform float uMatPower;
uniform vec3 uLightDirection;
uniform vec4 uLightDiffuse, uLightSpecular, uLightAmbient, uGlobalAmbient;
out vec4 vDiffuse;
#ifdef U_ONLY
out vec4 vSpecularU;  // specular, and u: with one texture coordinate v stays 0
#else
out vec3 vSpecular;
out vec2 vTexCoord;
#endif
void main() {
  vec4 world = uWorld * vec4(aPosition, 1.0);
#ifdef VERTEX_COLOUR
  vec4 diffuse = aColour;
#else
  vec4 diffuse = uMatDiffuse;
#endif
  vec3 colour = uMatEmissive.rgb + uMatAmbient.rgb * (uGlobalAmbient.rgb + uLightAmbient.rgb);
  vec3 specular = vec3(0.0);
#ifdef LIT
  // Without branches, which a software driver would run both sides of: a normal of no length
  // stays one, and so gets no light, and specular needs the face lit at all.
  vec3 normal = uNormalMatrix * aNormal;
  normal *= inversesqrt(max(dot(normal, normal), 1e-30));
  vec3 toLight = -normalize(uLightDirection);
  float lit = max(dot(normal, toLight), 0.0);
  colour += diffuse.rgb * uLightDiffuse.rgb * lit;
#ifdef SPECULAR
  vec3 halfway = normalize(normalize(uEye - world.xyz) + toLight);
  specular = uMatSpecular.rgb * uLightSpecular.rgb *
             (pow(max(dot(normal, halfway), 0.0), uMatPower) * float(lit > 0.0));
#endif
#endif
  vDiffuse = vec4(clamp(colour, 0.0, 1.0), diffuse.a);
#ifdef U_ONLY
  vSpecularU = vec4(clamp(specular, 0.0, 1.0), aTexCoord.x);
#else
  vSpecular = clamp(specular, 0.0, 1.0);
  vTexCoord = aTexCoord;
#endif
  vec4 clip = uViewProjection * world;
  clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
}
)";

// The stage-0 colour operation arrives as weights (worked out on the CPU from the operation and
// its arguments): colour = wSelect1 x arg1 + wSelect2 x arg2 + wProduct x arg1 x arg2 + wSum x
// (arg1 + arg2), where an argument is the texture or the lit colour; the modulating operations
// of the texture with the lit colour, which the blocks use, are only the product. Without a
// texture the device binds a white one.
constexpr const char* kSceneFragment = R"(
in vec4 vDiffuse;
#ifdef U_ONLY
in vec4 vSpecularU;
#define vSpecular vSpecularU.rgb
#define vTexCoord vec2(vSpecularU.a, 0.0)
#else
in vec3 vSpecular;
in vec2 vTexCoord;
#endif
uniform sampler2D uSampler;
uniform vec4 uOpWeights;   // select arg1, select arg2, product, sum
uniform vec2 uArgIsTexture;  // arg1, arg2: 1 = texture, 0 = lit colour
out vec4 fragColour;
void main() {
  vec4 texel = texture(uSampler, vTexCoord);
#ifdef MODULATE
  vec3 colour = uOpWeights.z * texel.rgb * vDiffuse.rgb;
#else
  vec3 a1 = mix(vDiffuse.rgb, texel.rgb, uArgIsTexture.x);
  vec3 a2 = mix(vDiffuse.rgb, texel.rgb, uArgIsTexture.y);
  vec3 colour = uOpWeights.x * a1 + uOpWeights.y * a2 + uOpWeights.z * a1 * a2 +
                uOpWeights.w * (a1 + a2);
#endif
#ifdef SPECULAR
  colour += vSpecular;
#endif
  fragColour = vec4(clamp(colour, 0.0, 1.0), texel.a * vDiffuse.a);
}
)";

// Draws whose lit colour is the same at every vertex (no vertex colours, no specular, and either
// no diffuse light reaching them or an emissive colour that already saturates): the colour
// operation then reduces to texel x uScale + uOffset, worked out once on the CPU. Same position
// arithmetic as the scene program, so depths agree with it.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform float uUseV;
out vec2 vTexCoord;
void main() {
  vec4 world = uWorld * vec4(aPosition, 1.0);
  vTexCoord = vec2(aTexCoord.x, aTexCoord.y * uUseV);
  vec4 clip = uViewProjection * world;
  clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
}
)";

constexpr const char* kFlatFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uSampler;
uniform vec3 uScale, uOffset;
uniform float uAlpha;
out vec4 fragColour;
void main() {
  vec4 texel = texture(uSampler, vTexCoord);
  fragColour = vec4(clamp(texel.rgb * uScale + uOffset, 0.0, 1.0), texel.a * uAlpha);
}
)";

// Sprites and text: positions in back-buffer pixels from the top left.
constexpr const char* kScreenVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColour;
uniform vec2 uViewport;
out vec2 vTexCoord;
out vec4 vColour;
void main() {
  vTexCoord = aTexCoord;
  vColour = aColour;
  gl_Position = vec4(2.0 * aPosition.x / uViewport.x - 1.0, 1.0 - 2.0 * aPosition.y / uViewport.y,
                     0.0, 1.0);
}
)";

// Two builds: sprites (the texel times the colour) and text (COVERAGE: the colour, its alpha
// times the glyph's coverage in the red channel).
constexpr const char* kScreenFragment = R"(
in vec2 vTexCoord;
in vec4 vColour;
uniform sampler2D uSampler;
out vec4 fragColour;
void main() {
  vec4 texel = texture(uSampler, vTexCoord);
#ifdef COVERAGE
  fragColour = vec4(vColour.rgb, vColour.a * texel.r);
#else
  fragColour = texel * vColour;
#endif
}
)";

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    platform::LogLine("a drawing shader does not compile: %s", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const std::string& vertexSource, const std::string& fragmentSource) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource.c_str());
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource.c_str());
  if (!vertex || !fragment) {
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    platform::LogLine("a drawing program does not link: %s", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

bool BuildSceneProgram(const SceneFeatures& features, SceneProgram* out) {
  std::string defines = "#version 330 core\n";
  if (features.lit) defines += "#define LIT\n";
  if (features.lit && features.specular) defines += "#define SPECULAR\n";
  if (features.vertexColour) defines += "#define VERTEX_COLOUR\n";
  if (features.modulate) defines += "#define MODULATE\n";
  if (features.uOnly) defines += "#define U_ONLY\n";
  SceneProgram p;
  p.program = Link(defines + kSceneVertex, defines + kSceneFragment);
  if (!p.program) return false;
  auto at = [&](const char* name) { return glGetUniformLocation(p.program, name); };
  p.world = at("uWorld");
  p.viewProjection = at("uViewProjection");
  p.normalMatrix = at("uNormalMatrix");
  p.eye = at("uEye");
  p.matDiffuse = at("uMatDiffuse");
  p.matAmbient = at("uMatAmbient");
  p.matSpecular = at("uMatSpecular");
  p.matEmissive = at("uMatEmissive");
  p.matPower = at("uMatPower");
  p.lightDirection = at("uLightDirection");
  p.lightDiffuse = at("uLightDiffuse");
  p.lightSpecular = at("uLightSpecular");
  p.lightAmbient = at("uLightAmbient");
  p.globalAmbient = at("uGlobalAmbient");
  p.sampler = at("uSampler");
  p.opWeights = at("uOpWeights");
  p.argIsTexture = at("uArgIsTexture");
  *out = p;
  return true;
}

bool BuildFlatProgram(FlatProgram* out) {
  FlatProgram p;
  p.program = Link(kFlatVertex, kFlatFragment);
  if (!p.program) return false;
  auto at = [&](const char* name) { return glGetUniformLocation(p.program, name); };
  p.world = at("uWorld");
  p.viewProjection = at("uViewProjection");
  p.useV = at("uUseV");
  p.sampler = at("uSampler");
  p.scale = at("uScale");
  p.offset = at("uOffset");
  p.alpha = at("uAlpha");
  *out = p;
  return true;
}

bool BuildScreenProgram(ScreenKind kind, ScreenProgram* out) {
  ScreenProgram p;
  const std::string fragment = std::string("#version 330 core\n") +
                               (kind == ScreenKind::Text ? "#define COVERAGE\n" : "") +
                               kScreenFragment;
  p.program = Link(kScreenVertex, fragment);
  if (!p.program) return false;
  p.viewport = glGetUniformLocation(p.program, "uViewport");
  p.sampler = glGetUniformLocation(p.program, "uSampler");
  *out = p;
  return true;
}

}  // namespace velmora::render::gl
