/*
 * Does the longer rotation, smoothing and matrix work behind the value types. Trigonometry goes
 * through PortableMath, whose Acos and Asin return NaN outside -1..1, so inputs are held in range
 * first. Matrices act on column vectors: in a product the right operand applies first, and TRS
 * scales, rotates, then translates. Projections rely on MultiplyPoint for the divide by w, while
 * InverseAffine undoes matrices of the TRS kind.
 */
#include "engine/core/Math.h"

#include "engine/core/PortableMath.h"

namespace eng {

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {  // take the short way round
        // A quaternion and its negation are the same rotation, so this changes the path and not
        // the end point.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close inputs would divide by a sine near zero below, so they get a straight blend,
    // renormalized. The limit is about 3.6 degrees of rotation. It also catches a dot product
    // rounded above 1, for which Acos gives NaN.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = Acos(d);
    float s = Sin(theta);
    float wa = Sin((1 - t) * theta) / s;
    float wb = Sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    // Turns the step into a fraction of the arc: 90 degrees apart with maxDegrees 30 gives t =
    // 1/3. Slerp clamps a negative step to 0.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < kEpsilon) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    // An up parallel to f leaves no sideways axis. World up replaces it unless f is itself nearly
    // vertical, where world forward is used.
    if (r.SqrLength() < kEpsilon) r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Forward(), f);
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is well away from zero, because s is four
    // times that component and divides the others. For the identity, trace is 3, s is 4 and w is
    // 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    // Rotation matrix entries needed for the Z-X-Y decomposition.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // Rounding can push the sine just past 1, which Asin would answer with NaN.
    float sx = Clamp(-m12, -1.0f, 1.0f);
    float x = Asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = Atan2(m02, m22);
        z = Atan2(m10, m11);
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis and only their
        // combination can be read. Roll becomes 0 and yaw takes it all: Euler(90, 50, 20) reads
        // back as (90, 30, 0).
        y = Atan2(-m20, m00);
        z = 0;
    }
    return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // Leaves velocity untouched and keeps the division by deltaTime below from seeing zero.
    if (deltaTime <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A close fit of exp(-x) that stays stable for large steps.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTarget = target;
    if (maxSpeed >= 0) {
        // Limits speed by limiting the distance considered: maxSpeed 10 with smoothTime 0.5 allows
        // a gap of 5.
        float maxChange = maxSpeed * smoothTime;
        float len = change.Length();
        if (len > maxChange && len > 0) change = change * (maxChange / len);
    }
    // Moves the working target to match the shortened gap; the real one is kept for the overshoot
    // test.
    target = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec3 output = target + (change + temp) * exp;
    // Never overshoot the target.
    if (Vec3::Dot(originalTarget - current, output - originalTarget) > 0) {
        output = originalTarget;
        // output was just set to the target, so this zeroes the velocity and the next call starts
        // at rest.
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

// Each rotation column is multiplied by one scale component. q must be unit length, as it is not
// normalized here.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r(1, 0) = (2 * (xy + wz)) * s.x;
    r(2, 0) = (2 * (xz - wy)) * s.x;
    r(0, 1) = (2 * (xy - wz)) * s.y;
    r(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r(2, 1) = (2 * (yz + wx)) * s.y;
    r(0, 2) = (2 * (xz + wy)) * s.z;
    r(1, 2) = (2 * (yz - wx)) * s.z;
    r(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    r(3, 0) = r(3, 1) = r(3, 2) = 0;
    r(3, 3) = 1;
    return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    // Left-handed view space looking down +Z, clip depth -1..1 (GL style).
    Mat4 r;
    float t = 1.0f / Tan(fovYDeg * kDeg2Rad * 0.5f);
    // A new Mat4 is the identity, and its 1 in the last corner would otherwise be added to w.
    for (float& v : r.m)
        v = 0;
    r(0, 0) = t / aspect;
    r(1, 1) = t;
    r(2, 2) = (f + n) / (f - n);
    // With n = 1 and f = 3 the two depth terms are 2 and -3: z = 1 gives -1 / 1 = -1 and z = 3
    // gives 3 / 3 = 1. The divisor is z itself, copied into w by the next term.
    r(2, 3) = -2 * f * n / (f - n);
    r(3, 2) = 1;
    return r;
}

// Fills in only scale and depth offset; the identity's last row stays, so w is 1 and depth is
// linear between n and f.
Mat4 Mat4::Orthographic(float halfHeight, float aspect, float n, float f) {
    Mat4 r;
    r(0, 0) = 1.0f / (halfHeight * aspect);
    r(1, 1) = 1.0f / halfHeight;
    r(2, 2) = 2.0f / (f - n);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += (*this)(rr, k) * o(k, c);
            r(rr, c) = s;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const Mat4& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // A w near zero has no finite projection, so the undivided values are returned.
    if (std::fabs(w) > kEpsilon) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Ignores the last row, so it suits affine matrices and not perspective ones.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    const Mat4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the translation column, as directions and offsets need; scale still applies.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    const Mat4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Mat4 Mat4::InverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const Mat4& a = *this;
    float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    Mat4 r;
    // A matrix that cannot be inverted, such as one with a zero scale on an axis, yields the
    // identity.
    if (std::fabs(det) < 1e-12f) return r;
    float id = 1.0f / det;
    r(0, 0) = c00 * id;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * id;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * id;
    r(1, 0) = c01 * id;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * id;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * id;
    r(2, 0) = c02 * id;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * id;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * id;
    Vec3 t{a(0, 3), a(1, 3), a(2, 3)};
    // The inverse translation is minus the inverted 3x3 times t. MultiplyVector reads just the 3x3
    // part, so r can be used before its last column is filled.
    Vec3 it = r.MultiplyVector(t);
    r(0, 3) = -it.x;
    r(1, 3) = -it.y;
    r(2, 3) = -it.z;
    return r;
}

}  // namespace eng
