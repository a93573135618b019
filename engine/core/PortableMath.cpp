#include "engine/core/PortableMath.h"

#include <cmath>
#include <limits>

namespace eng {

namespace {
constexpr double kPiD = 3.14159265358979311600e+00;
constexpr double kHalfPiHi = 1.57079632679489655800e+00;
constexpr double kHalfPiLo = 6.12323399573676603587e-17;
constexpr double kMeaninglessAngle = 16777216.0;  // 2^24 radians
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Both on |r| <= pi/4, where the next term is below 1e-19.
double SinPoly(double r) {
    const double r2 = r * r;
    double term = r, sum = r;
    for (int n = 1; n <= 9; ++n) {
        term *= -r2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
double CosPoly(double r) {
    const double r2 = r * r;
    double term = 1, sum = 1;
    for (int n = 1; n <= 9; ++n) {
        term *= -r2 / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// The quarter turn q (0..3) and the rest in [-pi/4, pi/4]. Exact enough for the
// float arguments the game passes (far below 2^20 radians). From 2^24 radians on
// a float is coarser than a radian and its angle means nothing; it is first
// brought below a whole turn with fmod (exact, so the same on every C library),
// which keeps k small: a rotation of 3e38 degrees once overflowed the 64-bit k.
double Reduce(double x, int& q) {
    if (std::fabs(x) >= kMeaninglessAngle) x = std::fmod(x, 2 * kPiD);
    const double k = std::floor(x / kHalfPiHi + 0.5);
    q = static_cast<int>(static_cast<long long>(k) & 3);
    return (x - k * kHalfPiHi) - k * kHalfPiLo;
}

// sin(q quarter turns + r): the cosine is the sine a quarter turn on.
double SinQuarter(int q, double r) {
    switch (q & 3) {
        case 0:
            return SinPoly(r);
        case 1:
            return CosPoly(r);
        case 2:
            return -SinPoly(r);
        default:
            return -CosPoly(r);
    }
}

double SinD(double x) {
    int q = 0;
    const double r = Reduce(x, q);
    return SinQuarter(q, r);
}
double CosD(double x) {
    int q = 0;
    const double r = Reduce(x, q);
    return SinQuarter(q + 1, r);
}

// atan on [0, 1]: two halvings (atan t = 2 atan(t / (1 + sqrt(1 + t^2)))) bring
// the argument below tan(pi/16), where 14 terms of the series are exact enough.
double AtanUnit(double t) {
    for (int i = 0; i < 2; ++i)
        t = t / (1 + std::sqrt(1 + t * t));
    const double t2 = t * t;
    double power = t, sum = 0;
    for (int n = 0; n < 14; ++n) {
        sum += (n % 2 ? -power : power) / (2 * n + 1);
        power *= t2;
    }
    return 4 * sum;
}

double Atan2D(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    double r;
    if (ax == 0 && ay == 0)
        r = 0;
    else if (std::isinf(ax) && std::isinf(ay))
        r = kPiD / 4;
    else if (ay <= ax)
        r = AtanUnit(ay / ax);
    else
        r = kHalfPiHi - AtanUnit(ax / ay) + kHalfPiLo;
    if (std::signbit(x)) r = kPiD - r;
    return std::signbit(y) ? -r : r;
}
}  // namespace

float Sin(float radians) {
    if (!std::isfinite(radians)) return kNaN;
    if (radians == 0) return radians;  // keeps the sign of zero
    return static_cast<float>(SinD(radians));
}

float Cos(float radians) {
    if (!std::isfinite(radians)) return kNaN;
    if (radians == 0) return 1;  // what the series gives for either zero; most turns are about one axis
    return static_cast<float>(CosD(radians));
}

float Tan(float radians) {
    if (!std::isfinite(radians)) return kNaN;
    if (radians == 0) return radians;
    return static_cast<float>(SinD(radians) / CosD(radians));
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    return static_cast<float>(Atan2D(y, x));
}

float Asin(float x) {
    if (!(std::fabs(x) <= 1)) return kNaN;
    const double d = x;
    return static_cast<float>(Atan2D(d, std::sqrt((1 - d) * (1 + d))));
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1)) return kNaN;
    const double d = x;
    return static_cast<float>(Atan2D(std::sqrt((1 - d) * (1 + d)), d));
}

float Exp2(float x) {
    if (std::isnan(x)) return x;
    if (x > 128) return std::numeric_limits<float>::infinity();
    if (x < -160) return 0;
    const double k = std::floor(static_cast<double>(x));
    // 2^f = e^(f ln 2) with f ln 2 in [0, ln 2): 20 terms.
    const double a = (x - k) * kLn2;
    double term = 1, sum = 1;
    for (int n = 1; n <= 20; ++n) {
        term *= a / n;
        sum += term;
    }
    return static_cast<float>(std::ldexp(sum, static_cast<int>(k)));
}

float Log2(float x) {
    if (std::isnan(x) || x < 0) return kNaN;
    if (x == 0) return -std::numeric_limits<float>::infinity();
    if (std::isinf(x)) return x;
    int e = 0;
    double m = std::frexp(static_cast<double>(x), &e);  // [0.5, 1)
    if (m < 0.70710678118654752) {
        m *= 2;
        --e;
    }
    // ln m = 2 atanh(s), |s| <= 0.172: 12 terms.
    const double s = (m - 1) / (m + 1), s2 = s * s;
    double power = s, sum = 0;
    for (int n = 0; n < 12; ++n) {
        sum += power / (2 * n + 1);
        power *= s2;
    }
    return static_cast<float>(e + 2 * sum / kLn2);
}

}  // namespace eng
