#pragma once
// Maths helpers with the game's conventions: y up, z forward, x right, left-handed; positive yaw turns +z
// toward +x (clockwise seen from above). Every angle is in degrees unless the name ends in Rad.
#include "engine/math/Types.h"

namespace eng {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
/// Smallest positive normal float; thresholds for "zero" axes and normals.
inline constexpr float kTinyFloat = 1.17549435e-38f;

// --- scalars --------------------------------------------------------------------------------
float clamp(float v, float lo, float hi);
float clamp01(float v);
int clampInt(int v, int lo, int hi);
float lerp(float a, float b, float t);           ///< t clamped to [0, 1]
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);    ///< clamped; 0 when a == b
float moveTowards(float cur, float target, float maxDelta);  ///< never overshoots
float repeat(float t, float len);                ///< t - floor(t/len)*len, in [0, len)
float pingPong(float t, float len);
float deltaAngle(float a, float b);              ///< shortest b - a in (-180, 180]
float moveTowardsAngle(float cur, float target, float maxDelta);
float lerpAngle(float a, float b, float t);
float roundHalfEven(float v);                    ///< 0.5 -> 0, 1.5 -> 2, -0.5 -> -0
float sign(float v);                             ///< +1 for v >= 0, else -1
bool approx(float a, float b);                   ///< equal within a few float steps
float smoothStep(float from, float to, float t);

// --- vectors ---------------------------------------------------------------------------------
float length(vec3 v);
float sqrLength(vec3 v);
float distance(vec3 a, vec3 b);
float dot(vec3 a, vec3 b);
vec3 cross(vec3 a, vec3 b);                      ///< standard formula: cross(up, forward) = right
vec3 safeNormal(vec3 v, float eps = 1e-5f);      ///< zero when |v| <= eps
vec2 safeNormal(vec2 v, float eps = 1e-5f);
vec3 lerp(vec3 a, vec3 b, float t);              ///< t clamped
vec3 lerpUnclamped(vec3 a, vec3 b, float t);
vec3 moveTowards(vec3 cur, vec3 target, float maxDelta);
/// Turns cur toward target by at most maxDeg in their common plane and changes its length by at most
/// maxLenDelta; a zero vector moves like moveTowards.
vec3 rotateTowards(vec3 cur, vec3 target, float maxDeg, float maxLenDelta);
float angle(vec3 a, vec3 b);                     ///< unsigned, degrees; 0 for near-zero vectors
/// Angle from a to b seen about axis; positive is clockwise looking down the axis (about up: from above).
float signedAngle(vec3 a, vec3 b, vec3 axis);
vec3 project(vec3 v, vec3 n);                    ///< zero when |n|^2 is below the smallest float
vec3 projectOnPlane(vec3 v, vec3 n);
vec3 reflect(vec3 v, vec3 n);
vec3 clampLength(vec3 v, float maxLen);
float heading(vec3 v);                           ///< atan2(x, z) in degrees
vec3 scaleBy(vec3 a, vec3 b);                    ///< component-wise product

// --- rotations -------------------------------------------------------------------------------
/// Euler (x pitch, y yaw, z roll) in degrees -> Ry(y) * Rx(x) * Rz(z).
quat fromEuler(vec3 deg);
/// Inverse of fromEuler; each angle in [0, 360).
vec3 toEuler(quat q);
quat angleAxis(float deg, vec3 axis);            ///< zero axis gives identity
/// +z along f, +y as near up as possible; zero f -> identity; f parallel to up -> fromTo(Z, f).
quat lookRotation(vec3 f, vec3 up = kUp);
quat fromTo(vec3 a, vec3 b);                     ///< shortest arc; opposite: 180 about x (y when a is along x)
quat rotateTowards(quat from, quat to, float maxDeg);
float angle(quat a, quat b);                     ///< degrees between two rotations
quat slerp(quat a, quat b, float t);             ///< t clamped
quat slerpUnclamped(quat a, quat b, float t);
quat nlerp(quat a, quat b, float t);             ///< shorter path, normalised, t clamped
quat lerp(quat a, quat b, float t);              ///< same as nlerp
quat lerpUnclamped(quat a, quat b, float t);     ///< shorter path, normalised, t not clamped
quat inverse(quat q);
quat normalize(quat q);
vec3 rotate(quat q, vec3 v);
vec3 fwdOf(quat q);
vec3 rightOf(quat q);
vec3 upOf(quat q);

// --- matrices --------------------------------------------------------------------------------
mat4 trs(vec3 pos, quat rot, vec3 scale);
vec3 transformPoint(const mat4& m, vec3 p);
vec3 transformDir(const mat4& m, vec3 d);

}  // namespace eng
