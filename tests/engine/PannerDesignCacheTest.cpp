#include "engine/PannerDesignCache.h"

#include "engine/NotePanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kf
{
namespace
{

constexpr int kBlock = NotePanner::kBlockSize;

// Float arrays compared bit for bit: a cached result must not even differ in the sign of a zero.
template <size_t n> bool sameBits(const std::array<float, n>& a, const std::array<float, n>& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(float) * n) == 0;
}

struct Random
{
    uint32_t seed;
    float next() // -1 .. 1
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
};

TEST(PannerDesignCache, LookupsGiveTheBitsOfAFreshComputationThroughEvictions)
{
    // More distinct keys than the cache holds, asked for in a shuffled repeating order, so
    // entries are found, evicted and computed again.
    PannerDesignCache cache;
    Random r{99};
    std::vector<float> positions(1500);
    for (float& x : positions)
        x = r.next();
    positions[0] = 0.0f;
    positions[1] = -0.0f; // same value, other bits: a key of its own
    positions[2] = 1.0f;
    positions[3] = -1.0f;
    const float halfPi = 3.14159265358979323846f * 0.5f;
    for (int round = 0; round < 4000; ++round)
    {
        const auto pick = [&]
        { return positions[static_cast<size_t>(std::fabs(r.next()) * (round % 2 ? 40.0f : 1499.0f))]; };
        // Each input under every rate (and line limit: a short line clamps the delays), so
        // entries that differ only there meet in the same set now and then.
        const float theta = pick() * halfPi;
        for (float fs : {48000.0f, 44100.0f})
            ASSERT_TRUE(sameBits(cache.shadow(theta, fs), NotePanner::designShadow(theta, fs))) << round;

        const float from = pick(), to = pick();
        for (double rate : {48000.0, 44100.0})
            for (int maxDelay : {98, 10})
            {
                NotePanner::DelayGlide fresh{};
                NotePanner::glideDelays(from, to, rate, maxDelay, fresh.left.data(), fresh.right.data());
                const NotePanner::DelayGlide& found = cache.glideDelays(from, to, rate, maxDelay);
                ASSERT_TRUE(sameBits(found.left, fresh.left)) << round;
                ASSERT_TRUE(sameBits(found.right, fresh.right)) << round;
            }
    }
}

TEST(PannerDesignCache, PannersSharingACacheGiveTheBitsOfPannersWithout)
{
    // Twelve panners share one cache, each with a twin that has none. Four follow one path,
    // four follow it spread apart like split carriers (so keys repeat across panners), four
    // go their own ways; half run at 48 kHz, half at 44.1 kHz.
    constexpr int kPanners = 12;
    PannerDesignCache cache;
    std::array<NotePanner, kPanners> cached, plain;
    for (int i = 0; i < kPanners; ++i)
    {
        const double rate = i % 2 ? 44100.0 : 48000.0;
        cached[static_cast<size_t>(i)].prepare(rate);
        plain[static_cast<size_t>(i)].prepare(rate);
        cached[static_cast<size_t>(i)].useDesignCache(&cache);
    }
    Random r{4242};
    std::array<float, kPanners> own{};
    float shared = 0.2f, d = 0.0f;
    std::array<float, kBlock> in{}, cl{}, cr{}, pl{}, pr{};
    for (int b = 0; b < 400; ++b)
    {
        // Still stretches, slow glides, jumps, the exact centre and the sides.
        const int kind = b / 25 % 4;
        if (kind == 1)
            shared = std::clamp(shared + 0.05f * r.next(), -1.0f, 1.0f);
        else if (kind == 2)
            shared = r.next();
        else if (kind == 3)
            shared = (b % 3 == 0) ? 0.0f : (b % 3 == 1 ? -1.0f : 1.0f);
        for (float& x : own)
            x = kind == 0 ? x : r.next();
        d = b % 9 == 0 ? r.next() : d;
        if (b == 200)
            for (NotePanner& p : cached)
                p.reset(); // a new note: the first block designs the old filters too
        if (b == 200)
            for (NotePanner& p : plain)
                p.reset();

        for (int i = 0; i < kPanners; ++i)
        {
            const float spread = static_cast<float>(i % 4) / 3.0f - 0.5f;
            const float x = i < 4   ? shared
                            : i < 8 ? std::clamp(shared + spread, -1.0f, 1.0f)
                                    : own[static_cast<size_t>(i)];
            for (float& v : in)
                v = r.next();
            cached[static_cast<size_t>(i)].process(in.data(), cl.data(), cr.data(), x, d);
            plain[static_cast<size_t>(i)].process(in.data(), pl.data(), pr.data(), x, d);
            ASSERT_TRUE(sameBits(cl, pl)) << "block " << b << " panner " << i;
            ASSERT_TRUE(sameBits(cr, pr)) << "block " << b << " panner " << i;
        }
    }
}

} // namespace
} // namespace kf
