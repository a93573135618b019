#pragma once
// Sine, cosine, tangent, their inverses, exp2 and log2 for the simulation, the
// same to the bit on every compiler and C library the game is built with. The C
// libraries' versions (glibc on the desktop, musl in the browser) differ in the
// last bit for some arguments (sin of 46.5 degrees in radians is one), and a scene
// rotation one bit apart makes a different game. These work in double precision
// with only the operations IEEE 754 rounds exactly (+, -, *, /, sqrt, floor,
// frexp, ldexp), then round once to float.

namespace eng {

float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float x);
float Acos(float x);
float Atan2(float y, float x);
float Exp2(float x);
float Log2(float x);

}  // namespace eng
