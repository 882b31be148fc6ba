/*
 * Matrices are written out as row-vector rows, and row r is stored as glm column r. glm itself
 * multiplies column vectors, which is why point transforms put the matrix on the left. A zero
 * vector, a singular matrix or a zero w gets a plain fallback, so no division by zero spreads into
 * the scene maths.
 */
#include "platform/d3dx_math.h"

#include <cmath>

namespace velmora::platform {

namespace {
// Builds a matrix from its rows, in the row-vector convention.
Mat4 Rows(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
          float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
  Mat4 m;
  m[0] = glm::vec4(m00, m01, m02, m03);
  m[1] = glm::vec4(m10, m11, m12, m13);
  m[2] = glm::vec4(m20, m21, m22, m23);
  m[3] = glm::vec4(m30, m31, m32, m33);
  return m;
}
}  // namespace

Mat4 MatrixIdentity() { return Mat4(1.0f); }

// Reversed because glm applies the right-hand factor first.
Mat4 MatrixMultiply(const Mat4& first, const Mat4& then) { return then * first; }

Mat4 MatrixScaling(float sx, float sy, float sz) {
  return Rows(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
}

Mat4 MatrixTranslation(float tx, float ty, float tz) {
  return Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1);
}

Mat4 MatrixRotationX(float a) {
  float c = std::cos(a), s = std::sin(a);
  return Rows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

Mat4 MatrixRotationY(float a) {
  float c = std::cos(a), s = std::sin(a);
  return Rows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Mat4 MatrixRotationZ(float a) {
  float c = std::cos(a), s = std::sin(a);
  return Rows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Mat4 MatrixRotationAxis(const Vec3& axis, float a) {
  Vec3 n = Vec3Normalize(axis);
  float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
  float x = n.x, y = n.y, z = n.z;
  return Rows(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,  //
              t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,  //
              t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,  //
              0, 0, 0, 1);
}

Mat4 MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
  Vec3 zaxis = Vec3Normalize(at - eye);
  Vec3 xaxis = Vec3Normalize(Vec3Cross(up, zaxis));
  Vec3 yaxis = Vec3Cross(zaxis, xaxis);
  // The last row moves the eye to the origin: from (0, 0, -5) towards the origin the depth offset
  // is 5, so the target lands at z = 5.
  return Rows(xaxis.x, yaxis.x, zaxis.x, 0,  //
              xaxis.y, yaxis.y, zaxis.y, 0,  //
              xaxis.z, yaxis.z, zaxis.z, 0,  //
              -glm::dot(xaxis, eye), -glm::dot(yaxis, eye), -glm::dot(zaxis, eye), 1);
}

Mat4 MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  float yScale = 1.0f / std::tan(fovY / 2.0f);
  float xScale = yScale / aspect;
  // Depth runs from 0 at zn to 1 at zf after the divide by w, which is the view z: with planes 1
  // and 2, q is 2 and z = 2 gives (2 * 2 - 2) / 2 = 1. Equal planes would divide by zero.
  float q = zf / (zf - zn);
  return Rows(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
}

Mat4 MatrixInverse(const Mat4& m) {
  float det = glm::determinant(m);
  // The finite test also catches NaN and overflow.
  if (det == 0.0f || !std::isfinite(det)) return MatrixIdentity();
  return glm::inverse(m);
}

Vec3 Vec3TransformCoord(const Vec3& v, const Mat4& m) {
  glm::vec4 r = m * glm::vec4(v, 1.0f);
  // No divide is possible here, so x, y and z go back as they are.
  if (r.w == 0.0f) return Vec3(r);
  return Vec3(r) / r.w;
}

Vec3 Vec3Normalize(const Vec3& v) {
  float len = Vec3Length(v);
  if (len == 0.0f) return Vec3(0.0f);
  return v / len;
}

Vec3 Vec3Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }

float Vec3Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace velmora::platform
