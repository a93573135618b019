/*
 * Provides vector, colour, quaternion and matrix values that are copied freely and share no state.
 * Euler angles become a Quat through three AngleAxis turns, Quat products combine turns right to
 * left, and Mat4::TRS turns the result into a matrix. Normalizing something of almost no length
 * gives a zero vector or the identity instead of dividing by it, so callers can test for that
 * result. The interpolation helpers in this header do not clamp t, unlike Quat::Slerp.
 */
#pragma once
// Small value types for positions, rotations and colours. Conventions: a left-handed
// frame with +Y up and +Z forward; Euler angles in degrees applied Z, then X, then Y,
// so that (pitch, yaw, roll) read the way a level designer types them.

#include <algorithm>
#include <cmath>

#include "engine/core/PortableMath.h"

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Compared with lengths in some places and squared lengths in others; against a squared length, as
// in Quat::Inverse, it stands for a length of 0.001.
constexpr float kEpsilon = 1e-6f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares components exactly, so values one rounding apart are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        return l > kEpsilon ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // A t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8 on that axis.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Shortens the vector to at most maxLength, keeping its direction.
    Vec2 ClampedTo(float maxLength) const {
        // Comparing squares spares short vectors the square root. (3, 4) clamped to 2 is scaled by
        // 2 / 5 to (1.2, 1.6).
        float l2 = SqrLength();
        if (l2 <= maxLength * maxLength) return *this;
        return *this * (maxLength / std::sqrt(l2));
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    // No bounds check: any index other than 0 or 1 selects z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        return l > kEpsilon ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands sets the sign: Right x Up is Forward, and Up x Forward is Right, which
    // LookRotation relies on.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // Works per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0).
    static Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float l = d.Length();
        // Returns `to` itself once within reach, so repeated calls end exactly there: from 0 to 10
        // in steps of 4 goes 4, 8, 10. The second test guards the division when maxStep is
        // negative.
        if (l <= maxStep || l < kEpsilon) return to;
        return from + d * (maxStep / l);
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
    // A default colour is opaque white, not black or transparent.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        // A quaternion holds half the angle, because rotating a vector applies it twice. 90
        // degrees about Up gives (0, 0.707, 0, 0.707).
        float h = degrees * kDeg2Rad * 0.5f;
        float s = Sin(h);
        return {n.x * s, n.y * s, n.z * s, Cos(h)};
    }
    // Rotation about Z, then X, then Y (all in degrees).
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first, so swapping factors changes the rotation order that
        // EulerAngles expects.
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }

    // `a * b` rotates by b first and then by a; the product is not commutative.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives the same result as q * v * conjugate(q) with two cross products, for unit quaternions
    // only. With 90 degrees about Up, Forward becomes (0, 0, 1) + (1, 0, 0) + (0, 0, -1), which is
    // Right.
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // Equals the inverse only at unit length; Inverse also divides by the squared length.
    constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
    Quat Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        return n > kEpsilon ? Quat{-x / n, -y / n, -z / n, w / n} : Quat{};
    }
    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > kEpsilon ? Quat{x / n, y / n, z / n, w / n} : Quat{};
    }
    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quat a, Quat b) {
        // The absolute value treats q and -q as one rotation, keeping the answer within 0 to 180
        // degrees. The cap at 1 stops rounding from making Acos return NaN.
        float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
        return 2.0f * Acos(d) * kRad2Deg;
    }
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    // Forward along dir with up as close to `up` as the direction allows.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    // Euler angles (degrees) in [0, 360), the inverse of Euler() up to equivalence.
    Vec3 EulerAngles() const;
};

// A NaN fails both comparisons and passes through unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Brings an angle in degrees into [0, 360).
inline float Repeat360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to 360 exactly, which must wrap to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
// Critically damped approach of `target`, reaching it in about `smoothTime`
// seconds; `velocity` carries the state between calls. maxSpeed < 0: no limit.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

inline bool Approximately(float a, float b, float eps = 1e-5f) {
    // The tolerance is absolute up to magnitude 1 and relative above it: near 1000 the default
    // allows about 0.01.
    return std::fabs(a - b) <= eps * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

// Column-major 4x4 matrix, enough for transforms and cameras.
struct Mat4 {
    // Starts as the identity, which Orthographic and InverseAffine build on.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns are contiguous, so the translation entries (0, 3) to (2, 3) sit at m[12] to m[14].
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;  // with the perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    Mat4 InverseAffine() const;
};

}  // namespace eng
