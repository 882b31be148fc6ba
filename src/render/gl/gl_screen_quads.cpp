/*
 * Builds textured quads as plain triangles on the CPU and draws a batch of them with one texture.
 * Make records the vertex layout once, AppendQuad gathers vertices, and Draw uploads and draws
 * them in a single call.
 */
#include "render/gl/gl_screen_quads.h"

#include "render/gl/gl_shaders.h"

namespace velmora::render::gl {

void AppendQuad(std::vector<ScreenVertex>* out, float l, float t, float r, float b, float u0,
                float v0, float u1, float v1, const ColourValue& c) {
  const ScreenVertex corners[4] = {{l, t, 0, u0, v0, c.r, c.g, c.b, c.a},
                                   {r, t, 0, u1, v0, c.r, c.g, c.b, c.a},
                                   {r, b, 0, u1, v1, c.r, c.g, c.b, c.a},
                                   {l, b, 0, u0, v1, c.r, c.g, c.b, c.a}};
  // Triangles 0, 1, 2 and 0, 2, 3 share the diagonal from top left to bottom right.
  for (int i : {0, 1, 2, 0, 2, 3}) out->push_back(corners[i]);
}

void ScreenQuads::Make() {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const GLsizei stride = sizeof(ScreenVertex);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kAttribTexCoord);
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(kAttribColour);
  // Colour follows three position floats and two texture floats, at byte 20.
  glVertexAttribPointer(kAttribColour, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
}

void ScreenQuads::Delete() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &vertexBuffer_);
}

void ScreenQuads::Draw(const std::vector<ScreenVertex>& vertices, GLuint texture) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vertexArray_);
  // The array buffer binding is not part of vertex array state, so binding vertexArray_ does not
  // restore it.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Replaces the whole store, so GL need not wait for earlier draws still reading the old one.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ScreenVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
  glBindVertexArray(0);
}

}  // namespace velmora::render::gl
