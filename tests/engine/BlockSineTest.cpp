#include "engine/BlockSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kf
{
namespace
{

// Largest error against the double-precision sine over `count` spread arguments in
// -limit .. limit, in units of 2^-24 (a float's last place just below 1).
double worstError(double limit, int count)
{
    std::vector<float> x(static_cast<size_t>(count)), y(x.size());
    uint32_t s = 99;
    for (float& v : x)
    {
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>((s / 4294967296.0 * 2.0 - 1.0) * limit);
    }
    blockSine(x.data(), y.data(), count);
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        worst = std::max(worst, std::fabs(y[i] - std::sin(static_cast<double>(x[i]))));
    return worst * 16777216.0;
}

TEST(BlockSine, StaysWithinAFewLastPlacesOverThePannersAngles)
{
    struct Case
    {
        double limit;
    };
    // The delay glide (|x| <= π/2), the filter design (|x| < 2π × 0.5 × 16) and beyond.
    for (const Case c : {Case{1.5707963}, Case{51.0}, Case{4000.0}})
    {
        SCOPED_TRACE(c.limit);
        EXPECT_LT(worstError(c.limit, 200000), 2.5);
    }
}

TEST(BlockSine, KnownPointsOddnessAndOneResultForBothForms)
{
    EXPECT_EQ(blockSine(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(blockSine(1.5707964f), 1.0f);
    EXPECT_FLOAT_EQ(blockSine(-1.5707964f), -1.0f);
    EXPECT_NEAR(blockSine(3.1415927f), 0.0f, 1e-7f);
    EXPECT_NEAR(blockSine(0.5235988f), 0.5f, 6e-8f);

    std::vector<float> x(1000), y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(i) * 0.0537f - 26.0f;
    blockSine(x.data(), y.data(), static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_EQ(y[i], blockSine(x[i])) << x[i];
        ASSERT_EQ(blockSine(-x[i]), -y[i]) << x[i];
    }
}

} // namespace
} // namespace kf
