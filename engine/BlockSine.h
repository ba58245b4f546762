#pragma once

namespace kf
{

// Single-precision sine for the panner's per-block work (delay glides and filter design),
// written so a whole block of arguments runs as one vectorised loop instead of a library
// call per value. Within 2.5 × 2^-24 of the true sine for |x| up to a few thousand radians,
// which covers every angle the panner forms (|x| < 60).
//
// The scalar and block forms run the same operations in the same order, so they give the
// same bits for the same argument; sin(-x) is exactly -sin(x).
namespace blocksine
{

// Reduction by π in three parts of 12 significant bits each, so q × part is exact for any
// whole q below 2^12 and the reduced argument keeps full precision.
constexpr float kInvPi = 0.31830987334251404f;
constexpr float kPiA = 3.140625f;
constexpr float kPiB = 0.0009675025939941406f;
constexpr float kPiC = 1.5099580252808664e-07f;
// Adding and removing 1.5 × 2^23 rounds a float of magnitude below 2^22 to a whole number.
constexpr float kRoundMagic = 12582912.0f;

// Odd series for sin r on |r| <= π/2 (its first dropped term is below 1e-9 there).
constexpr float kS3 = -0.1666666716337204f;
constexpr float kS5 = 0.008333333767950535f;
constexpr float kS7 = -0.00019841270113829523f;
constexpr float kS9 = 2.7557318844628753e-06f;
constexpr float kS11 = -2.5052107943679403e-08f;
constexpr float kS13 = 1.6059044372074283e-10f;

inline float core(float x)
{
    // q = x / π rounded to a whole number; r = x - q π lies in -π/2 .. π/2.
    const float q = (x * kInvPi + kRoundMagic) - kRoundMagic;
    const float r = ((x - q * kPiA) - q * kPiB) - q * kPiC;
    // The series in pairs of terms, so the products run side by side instead of one long
    // chain: p = (S3 + S5 r²) + r⁴ ((S7 + S9 r²) + r⁴ (S11 + S13 r²)).
    const float r2 = r * r;
    const float r3 = r * r2;
    const float r4 = r2 * r2;
    const float a = kS3 + r2 * kS5;
    const float b = kS7 + r2 * kS9;
    const float c = kS11 + r2 * kS13;
    const float p = a + r4 * (b + r4 * c);
    const float s = r + r3 * p;
    // sin(r + q π) = (-1)^q sin r
    const int odd = static_cast<int>(q) & 1;
    return odd != 0 ? -s : s;
}

} // namespace blocksine

// sin x for |x| below about 4000.
inline float blockSine(float x)
{
    return blocksine::core(x);
}

// out[i] = blockSine(in[i]) for i < count; in and out may be the same array.
inline void blockSine(const float* in, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = blocksine::core(in[i]);
}

} // namespace kf
