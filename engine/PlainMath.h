#pragma once

#include <cmath>
#include <initializer_list>

namespace kf
{

// Double-precision sine, cosine, exponential and logarithm in plain arithmetic (adds, multiplies,
// no fused operations, no library calls except the exact ldexp/frexp). The maths libraries of
// the systems the plug-in runs on may round their last bit differently; anything that feeds the
// sound is built from these, so a table or a delay comes out with the same bits everywhere.
// Accurate to a few units in the last place of a double over the arguments used here.
namespace plainmath
{

// π/2 in three parts: the first two of 33 significant bits, so q × part is exact for whole
// q below 2^20 and the reduced argument keeps full precision.
constexpr double kHalfPiA = 1.57079632673412561417e+00;
constexpr double kHalfPiB = 6.07710050630396597660e-11;
constexpr double kHalfPiC = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Adding and removing 1.5 × 2^52 rounds a double of magnitude below 2^51 to a whole number.
constexpr double kRoundMagic = 6755399441055744.0;

// Series of sin r and cos r for |r| <= π/4; the first dropped terms are below 1e-19 there.
inline double sinSeries(double r)
{
    const double z = r * r;
    // r - r^3/3! + r^5/5! - ... + r^17/17!
    double p = 1.0 / 355687428096000.0;
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

inline double cosSeries(double r)
{
    const double z = r * r;
    // 1 - r^2/2! + r^4/4! - ... + r^18/18!
    double p = -1.0 / 6402373705728000.0;
    p = p * z + 1.0 / 20922789888000.0;
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    return 1.0 - 0.5 * z + z * z * p;
}

// sin x and cos x for |x| below 2^20 (quadrant by x / (π/2) rounded to a whole number).
inline void sinCos(double x, double& s, double& c)
{
    const double q = (x * kTwoOverPi + kRoundMagic) - kRoundMagic;
    const double r = ((x - q * kHalfPiA) - q * kHalfPiB) - q * kHalfPiC;
    const double sr = sinSeries(r);
    const double cr = cosSeries(r);
    switch (static_cast<long long>(q) & 3)
    {
    case 0: s = sr, c = cr; break;
    case 1: s = cr, c = -sr; break;
    case 2: s = -sr, c = -cr; break;
    default: s = -cr, c = sr; break;
    }
}

inline double sin(double x)
{
    double s, c;
    sinCos(x, s, c);
    return s;
}

inline double cos(double x)
{
    double s, c;
    sinCos(x, s, c);
    return c;
}

// sin x for |x| <= π/2 without a quadrant step, so a loop of them vectorises: the series to
// x^23/23! (the first dropped term is below 1e-20 there).
inline double sinNear(double x)
{
    const double z = x * x;
    double p = -1.0 / 25852016738884976640000.0;
    p = p * z + 1.0 / 51090942171709440000.0;
    p = p * z - 1.0 / 121645100408832000.0;
    p = p * z + 1.0 / 355687428096000.0;
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return x + x * z * p;
}

// ln 2 in two parts, the first of 32 significant bits (k × part exact for |k| below 2^21).
constexpr double kLn2A = 6.93147180369123816490e-01;
constexpr double kLn2B = 1.90821492927058770002e-10;

// e^x for |x| below 700.
inline double exp(double x)
{
    const double k = (x * 1.44269504088896338700 + kRoundMagic) - kRoundMagic;
    const double r = (x - k * kLn2A) - k * kLn2B; // |r| <= ln 2 / 2
    // Taylor series to r^17/17! (the first dropped term is below 1e-20 for |r| <= 0.35).
    double p = 1.0 / 355687428096000.0;
    for (double d : {20922789888000.0, 1307674368000.0, 87178291200.0, 6227020800.0, 479001600.0, 39916800.0,
                     3628800.0, 362880.0, 40320.0, 5040.0, 720.0, 120.0, 24.0, 6.0, 2.0, 1.0, 1.0})
        p = p * r + 1.0 / d;
    return std::ldexp(p, static_cast<int>(k));
}

// ln x for finite x > 0.
inline double log(double x)
{
    int e = 0;
    double m = std::frexp(x, &e); // x = m × 2^e, m in [0.5, 1)
    if (m < 0.70710678118654752440)
    {
        m *= 2.0;
        --e;
    }
    // ln m = 2 atanh(z) with z = (m - 1) / (m + 1), |z| <= 0.172: z + z^3/3 + ... + z^29/29.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double p = 1.0 / 29.0;
    for (int n = 27; n >= 1; n -= 2)
        p = p * z2 + 1.0 / n;
    return static_cast<double>(e) * kLn2A + (static_cast<double>(e) * kLn2B + 2.0 * z * p);
}

} // namespace plainmath
} // namespace kf
