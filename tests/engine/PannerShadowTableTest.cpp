#include "engine/PannerShadowTable.h"

#include "engine/NotePanner.h"

#include "PannerReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kf
{
namespace
{

// Positions to probe: a fine even grid (several points between any two rows), the ends, the
// centre, the float just inside each end, tiny positions and pseudo-random floats.
std::vector<float> probePositions(int rows)
{
    std::vector<float> xs;
    const int steps = rows * 7;
    for (int i = 0; i <= steps; ++i)
        xs.push_back(static_cast<float>(i) / static_cast<float>(steps));
    xs.insert(xs.end(), {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 0.0f), 1e-30f, 1e-7f,
                         std::nextafter(0.5f, 0.0f), 0.5f});
    uint32_t seed = 17;
    for (int i = 0; i < 5000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        xs.push_back(static_cast<float>(seed >> 8) / 16777216.0f);
    }
    std::vector<float> both = xs;
    for (float x : xs)
        both.push_back(-x);
    return both;
}

TEST(PannerShadowTable, TapsStayWithinAMillionthOfTheDesignAtEveryAngle)
{
    // The recipe in double precision at angle |x| × π/2, for every probed position including
    // 0 and ±1 (θ = 0 and ±π/2); taps 0..15 mirror 16..31 and tap 0 is zero.
    for (double rate : {44100.0, 48000.0, 96000.0, 8000.0, 192000.0, 768000.0, 1000.0})
    {
        SCOPED_TRACE(rate);
        PannerShadowTable table;
        table.prepare(rate);
        ASSERT_EQ(table.sampleRate(), rate);
        double worst = 0.0;
        float worstX = 0.0f;
        for (float x : probePositions(table.rows()))
        {
            float half[PannerShadowTable::kTaps];
            table.taps(x, half);
            const std::array<double, 32> want = test::referenceShadow(std::fabs(x) * test::kRefPi / 2.0, rate);
            EXPECT_EQ(want[0], 0.0);
            for (int k = 0; k < PannerShadowTable::kTaps; ++k)
            {
                const double e = std::fabs(half[k] - want[static_cast<size_t>(16 + k)]);
                const double mirror = k > 0 ? std::fabs(want[static_cast<size_t>(16 - k)] - want[static_cast<size_t>(16 + k)]) : 0.0;
                ASSERT_LT(mirror, 1e-15);
                if (e > worst)
                {
                    worst = e;
                    worstX = x;
                }
            }
        }
        EXPECT_LE(worst, 1e-6) << "at x = " << worstX;
    }
}

TEST(PannerShadowTable, SizeAndRateFollowThePanner)
{
    // The table is built for the rate the panners use: limited the same way.
    struct Case
    {
        double asked, used;
        int rows;
    };
    const Case cases[] = {{48000.0, 48000.0, 1024},
                          {96000.0, 96000.0, 1024},
                          {384000.0, 384000.0, 2048},
                          {0.0, 48000.0, 1024},
                          {-5.0, 48000.0, 1024},
                          {std::numeric_limits<double>::quiet_NaN(), 48000.0, 1024},
                          {1e12, 768000.0, 2048},
                          {3.0, 1000.0, 1024}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        PannerShadowTable table;
        table.prepare(c.asked);
        EXPECT_EQ(table.sampleRate(), c.used);
        EXPECT_EQ(table.sampleRate(), NotePanner::usableRate(c.asked));
        EXPECT_EQ(table.rows(), c.rows);
        // Rows for the positions -1/rows .. (rows + 1)/rows, 16 floats each.
        EXPECT_EQ(table.bytes(), static_cast<size_t>(c.rows + 3) * 16 * sizeof(float));
        float half[PannerShadowTable::kTaps];
        for (float x : {-1.0f, 0.0f, 0.3f, 1.0f})
        {
            table.taps(x, half);
            double sum = half[0];
            for (int k = 1; k < PannerShadowTable::kTaps; ++k)
                sum += 2.0 * half[k];
            EXPECT_NEAR(sum, 1.0, 1e-5) << x; // unity gain at DC
        }
    }
}

TEST(PannerShadowTable, APannerUsesItOnlyAtItsOwnRate)
{
    // A panner prepared for another rate than its table designs its own filters and sounds as
    // it would without a table; at the table's rate it sounds within the taps' tolerance.
    PannerShadowTable table;
    table.prepare(48000.0);
    std::vector<float> in(64 * NotePanner::kBlockSize);
    uint32_t seed = 3;
    for (float& v : in)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    const auto render = [&](NotePanner& p)
    {
        std::vector<float> out;
        float l[NotePanner::kBlockSize], r[NotePanner::kBlockSize];
        for (size_t b = 0; b * NotePanner::kBlockSize < in.size(); ++b)
        {
            p.process(in.data() + b * NotePanner::kBlockSize, l, r, 0.9f * std::sin(0.05f * b), 0.0f);
            out.insert(out.end(), l, l + NotePanner::kBlockSize);
            out.insert(out.end(), r, r + NotePanner::kBlockSize);
        }
        return out;
    };
    NotePanner own, other, tabled;
    own.prepare(44100.0);
    other.prepare(44100.0);
    other.useShadowTable(&table);
    EXPECT_EQ(render(own), render(other));

    own.prepare(48000.0);
    tabled.prepare(48000.0);
    tabled.useShadowTable(&table);
    const std::vector<float> a = render(own), b = render(tabled);
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(a[i] - b[i])));
    EXPECT_LT(worst, 1e-5);
}

} // namespace
} // namespace kf
