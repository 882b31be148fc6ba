// Vector and matrix helpers with the conventions the game's camera and scene maths were written
// in: row vectors (v' = v * M), left-handed rotations and a left-handed look-at and projection.
//
// Matrices are glm::mat4. For the same transform, our glm matrix holds the same 16 floats in the
// same order as the row-major matrix of those conventions: m[r][c] (glm's indexing) is row r,
// column c of the row-vector matrix, translation sits in m[3][0..2], and
// MatrixMultiply(a, b) means "a, then b".
#pragma once

#include <glm/glm.hpp>

namespace velmora::platform {

using Vec3 = glm::vec3;
using Mat4 = glm::mat4;

Mat4 MatrixIdentity();
Mat4 MatrixMultiply(const Mat4& first, const Mat4& then);
Mat4 MatrixScaling(float sx, float sy, float sz);
Mat4 MatrixTranslation(float tx, float ty, float tz);
Mat4 MatrixRotationX(float angle);
Mat4 MatrixRotationY(float angle);
Mat4 MatrixRotationZ(float angle);
// Rotation by angle about axis (normalised here).
Mat4 MatrixRotationAxis(const Vec3& axis, float angle);
Mat4 MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Mat4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Inverse; a singular matrix gives the identity.
Mat4 MatrixInverse(const Mat4& m);

// v as a point (w = 1) times m, divided by the resulting w.
Vec3 Vec3TransformCoord(const Vec3& v, const Mat4& m);
// Unit vector of v; the zero vector stays zero.
Vec3 Vec3Normalize(const Vec3& v);
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
float Vec3Length(const Vec3& v);

}  // namespace velmora::platform
