#include "engine/NotePanner.h"

#include "engine/BlockSine.h"
#include "engine/PannerShadowTable.h"

#include "CodePath.h"
#include "PannerReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace kf
{
namespace
{

constexpr int kBlock = NotePanner::kBlockSize;
constexpr double kPi = 3.14159265358979323846;

struct Stereo
{
    std::vector<float> left, right;
};

// The next sample of a plain noise in [-1, 1) from a linear congruential generator.
float nextNoise(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
}

// The shadow table for a rate, built once per rate for the whole test program.
const PannerShadowTable& tableFor(double rate)
{
    static std::map<double, std::unique_ptr<PannerShadowTable>> tables;
    auto& t = tables[NotePanner::usableRate(rate)];
    if (t == nullptr)
    {
        t = std::make_unique<PannerShadowTable>();
        t->prepare(rate);
    }
    return *t;
}

// A panner as the synth runs it: prepared for the rate, its shadow filters from the table.
NotePanner makePanner(double rate = 48000.0)
{
    NotePanner p;
    p.prepare(rate);
    p.useShadowTable(&tableFor(rate));
    return p;
}

// Runs `in` through the panner block by block; position and distance per block come from
// the callbacks (block index → value).
template <typename XFn, typename DFn>
Stereo render(NotePanner& p, const std::vector<float>& in, XFn xOf, DFn dOf)
{
    Stereo out;
    out.left.resize(in.size());
    out.right.resize(in.size());
    for (size_t b = 0; b * kBlock < in.size(); ++b)
    {
        const size_t o = b * kBlock;
        p.process(in.data() + o, out.left.data() + o, out.right.data() + o, xOf(b), dOf(b));
    }
    return out;
}

Stereo renderStill(NotePanner& p, const std::vector<float>& in, float x, float d)
{
    return render(
        p, in, [x](size_t) { return x; }, [d](size_t) { return d; });
}

std::vector<float> impulse(int blocks)
{
    std::vector<float> v(static_cast<size_t>(blocks * kBlock), 0.0f);
    v[0] = 1.0f;
    return v;
}

std::vector<float> sine(int blocks, double hz, double rate)
{
    std::vector<float> v(static_cast<size_t>(blocks * kBlock));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate));
    return v;
}

double sum(const std::vector<float>& v)
{
    double s = 0.0;
    for (float x : v)
        s += x;
    return s;
}

// Energy centroid of an impulse response: the overall delay in samples.
double centroid(const std::vector<float>& v)
{
    double m = 0.0;
    for (size_t i = 0; i < v.size(); ++i)
        m += static_cast<double>(i) * v[i];
    return m / sum(v);
}

double peakFrom(const std::vector<float>& v, size_t from)
{
    double p = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::fabs(static_cast<double>(v[i])));
    return p;
}

// Far-ear interaural delay of the spherical-head model for position x, in samples.
double farEarDelay(double x, double rate)
{
    const double theta = std::fabs(x) * kPi / 2.0;
    return std::max(1.0, (theta + std::sin(theta)) * 0.00026239068 * rate);
}

// |H(f)| of an FIR at frequency hz.
double response(const NotePanner::Taps& taps, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (size_t k = 0; k < taps.size(); ++k)
    {
        const double w = 2.0 * kPi * hz / rate * static_cast<double>(k);
        re += taps[k] * std::cos(w);
        im -= taps[k] * std::sin(w);
    }
    return std::hypot(re, im);
}

TEST(NotePanner, FullRightAt48kDelaysTheLeftEarByThePathAroundTheHead)
{
    NotePanner p = makePanner(48000.0);
    const Stereo out = renderStill(p, impulse(6), 1.0f, -1.0f);

    // (1 + π/2) × 0.00026239068 × 48000 ≈ 32.38 samples on the far ear, 1 on the near ear.
    EXPECT_NEAR(p.leftDelaySamples(), 32.3785, 1e-3);
    EXPECT_FLOAT_EQ(p.rightDelaySamples(), 1.0f);

    // The near ear hears the identity filter: the impulse, 16 + 1 samples late, unchanged.
    EXPECT_NEAR(out.right[17], 1.0f, 1e-6);
    EXPECT_NEAR(sum(out.right), 1.0, 1e-6);
    EXPECT_NEAR(peakFrom(out.right, 18), 0.0, 1e-9);
    // The far ear: a symmetric low-pass (group delay 16) and the fractional delay.
    EXPECT_NEAR(centroid(out.left), 16.0 + 32.3785, 1e-3);
    EXPECT_NEAR(sum(out.left), 1.0, 1e-5);
}

TEST(NotePanner, ImpulseDelayFollowsPositionAndSampleRate)
{
    struct Case
    {
        double rate;
        float x;
    };
    const Case cases[] = {{48000.0, 0.0f}, {48000.0, -1.0f}, {48000.0, 0.5f},  {44100.0, -0.3f},
                          {96000.0, 1.0f}, {8000.0, 1.0f},   {192000.0, -1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " x " << c.x);
        NotePanner p = makePanner(c.rate);
        const Stereo out = renderStill(p, impulse(40), c.x, -1.0f);
        const double far = 16.0 + farEarDelay(c.x, c.rate);
        const double nearEar = 17.0;
        EXPECT_NEAR(centroid(out.left), c.x >= 0.0f ? far : nearEar, 2e-3);
        EXPECT_NEAR(centroid(out.right), c.x < 0.0f ? far : nearEar, 2e-3);
        EXPECT_NEAR(sum(out.left), 1.0, 1e-4);
        EXPECT_NEAR(sum(out.right), 1.0, 1e-4);
    }
}

TEST(NotePanner, DelaysStayWithinTheLineAtEverySampleRate)
{
    const double rates[] = {1000.0, 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 768000.0};
    for (double rate : rates)
    {
        for (float x : {-1.0f, -0.2f, 0.0f, 0.7f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " x " << x);
            NotePanner p = makePanner(rate);
            const int n = p.delayLineLength();
            EXPECT_EQ(n, static_cast<int>(std::ceil(rate * 0.002)) + 4);
            renderStill(p, impulse(2), x, 0.0f);
            for (float dl : {p.leftDelaySamples(), p.rightDelaySamples()})
            {
                EXPECT_GE(dl, 1.0f);
                EXPECT_LE(dl, static_cast<float>(n - 2));
            }
            // The far-ear delay is the same time at every rate.
            const float far = x >= 0.0f ? p.leftDelaySamples() : p.rightDelaySamples();
            EXPECT_NEAR(far, farEarDelay(x, rate), 1e-3 * farEarDelay(x, rate));
        }
    }
}

TEST(NotePanner, DistanceSetsTheGain)
{
    const struct
    {
        float d;
        double gain;
    } cases[] = {{-1.0f, 1.0}, {0.0f, 0.5}, {1.0f, 1.0 / 3.0}, {5.0f, 1.0 / 3.0}, {-9.0f, 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.d);
        NotePanner p = makePanner();
        const Stereo out = renderStill(p, std::vector<float>(8 * kBlock, 1.0f), 0.3f, c.d);
        // After the delays have filled, a constant input comes out at the gain on both ears.
        EXPECT_NEAR(out.left.back(), c.gain, 1e-5);
        EXPECT_NEAR(out.right.back(), c.gain, 1e-6);
    }
}

TEST(NotePanner, DistanceGlidesAcrossTheBlock)
{
    NotePanner p = makePanner();
    // Near for three blocks, then far: the gain of the new block runs linearly from the
    // previous 1 to 1/3 at its last sample.
    const Stereo out = render(
        p, std::vector<float>(6 * kBlock, 1.0f), [](size_t) { return 0.0f; },
        [](size_t b) { return b < 3 ? -1.0f : 1.0f; });
    for (int j = 0; j < kBlock; ++j)
    {
        const double f = (j + 1) / 32.0;
        const double expected = 1.0 + f * (1.0 / 3.0 - 1.0);
        // The right (identity) ear hears each gained sample 17 samples later.
        EXPECT_NEAR(out.right[static_cast<size_t>(3 * kBlock + j + 17)], expected, 1e-6) << j;
    }
}

TEST(NotePanner, ShadowFilterRunsFromOpenToFifteenHundredHertz)
{
    const double rate = 48000.0;
    const NotePanner::Taps ahead = NotePanner::designShadow(0.0f, 48000.0f);
    const NotePanner::Taps side = NotePanner::designShadow(static_cast<float>(kPi / 2), 48000.0f);
    const NotePanner::Taps halfway = NotePanner::designShadow(static_cast<float>(kPi / 4), 48000.0f);

    for (const auto* taps : {&ahead, &side, &halfway})
        EXPECT_NEAR(response(*taps, 0.0, rate), 1.0, 1e-6); // unity at DC

    // Ahead the filter is nearly transparent up to 15 kHz.
    EXPECT_GT(response(ahead, 15000.0, rate), 0.97);
    // At the side the cutoff is 1500 Hz (with 32 taps the edge is soft) and the top is cut away.
    EXPECT_GT(response(side, 300.0, rate), 0.95);
    EXPECT_NEAR(response(side, 1500.0, rate), 0.6, 0.1);
    EXPECT_LT(response(side, 5000.0, rate), 0.01);
    // In between, the cutoff lies between the two.
    EXPECT_LT(response(halfway, 12000.0, rate), 0.1);
    EXPECT_GT(response(halfway, 1000.0, rate), 0.9);
}

TEST(NotePanner, ShadowDesignFollowsTheWindowedSinc)
{
    // The design a panner without a table makes per block, against the recipe in double.
    for (double rate : {44100.0, 48000.0, 96000.0, 8000.0})
        for (double theta : {0.0, 0.1, 0.7853981633974483, 1.2, 1.5707963267948966})
        {
            SCOPED_TRACE(::testing::Message() << rate << " " << theta);
            const std::array<double, 32> want = test::referenceShadow(theta, rate);
            const NotePanner::Taps got =
                NotePanner::designShadow(static_cast<float>(theta), static_cast<float>(rate));
            for (size_t i = 0; i < 32; ++i)
                EXPECT_NEAR(got[i], want[i], 2e-6) << i;
        }
}

TEST(NotePanner, ShadowTapsAreSymmetricAboutTheCentre)
{
    // The filter passes add the two samples of each symmetric tap pair before multiplying and
    // leave out tap 0, whose window is zero.
    uint32_t seed = 5;
    for (int i = 0; i < 2000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float theta = static_cast<float>(seed >> 8) / 16777216.0f * 1.5707964f;
        const float rate = i % 3 == 0 ? 44100.0f : (i % 3 == 1 ? 96000.0f : 8000.0f);
        const NotePanner::Taps t = NotePanner::designShadow(theta, rate);
        for (size_t m = 1; m < 16; ++m)
            ASSERT_EQ(t[16 - m], t[16 + m]) << theta << " " << rate << " " << m;
        ASSERT_EQ(t[0], 0.0f) << theta << " " << rate;
    }
}

TEST(NotePanner, OnlyTheFarEarIsShadowed)
{
    NotePanner p = makePanner();
    // 6 kHz: eight samples per cycle, so the sampled peaks reach 1.
    const std::vector<float> in = sine(40, 6000.0, 48000.0);
    const Stereo right = renderStill(p, in, 1.0f, -1.0f);
    EXPECT_LT(peakFrom(right.left, 20 * kBlock), 0.01);
    EXPECT_NEAR(peakFrom(right.right, 20 * kBlock), 1.0, 1e-3);

    p.reset();
    const Stereo left = renderStill(p, in, -1.0f, -1.0f);
    EXPECT_NEAR(peakFrom(left.left, 20 * kBlock), 1.0, 1e-3);
    EXPECT_LT(peakFrom(left.right, 20 * kBlock), 0.01);
}

TEST(NotePanner, PositionJumpCrossFadesWithoutAClick)
{
    const double rate = 48000.0;
    NotePanner p = makePanner(rate);
    // A 200 Hz tone at full left, then at full right from block 10 on.
    const std::vector<float> in = sine(40, 200.0, rate);
    const Stereo out = render(
        p, in, [](size_t b) { return b < 10 ? -1.0f : 1.0f; }, [](size_t) { return -1.0f; });
    EXPECT_NEAR(p.leftDelaySamples(), 32.3785, 1e-3);
    EXPECT_FLOAT_EQ(p.rightDelaySamples(), 1.0f);

    // A hard switch of the delays would step the tone by about 0.8; the glide keeps the
    // sample-to-sample change near that of the tone itself (2π × 200 / 48000 ≈ 0.026).
    for (const auto* ch : {&out.left, &out.right})
    {
        double maxStep = 0.0;
        for (size_t i = 2 * kBlock + 1; i < ch->size(); ++i)
            maxStep = std::max(maxStep, std::fabs(static_cast<double>((*ch)[i] - (*ch)[i - 1])));
        EXPECT_LT(maxStep, 0.08);
    }

    // Once settled, the ears have swapped roles: the left ear hears the tone later.
    NotePanner ref = makePanner(rate);
    const Stereo settled = renderStill(ref, in, 1.0f, -1.0f);
    for (size_t i = 14 * kBlock; i < in.size(); ++i)
    {
        EXPECT_NEAR(out.left[i], settled.left[i], 1e-4);
        EXPECT_NEAR(out.right[i], settled.right[i], 1e-4);
    }
}

TEST(NotePanner, FilterCrossFadesFromOldToNewAcrossTheBlock)
{
    // A 6 kHz tone at full right (left ear shadowed: nearly silent), then straight ahead from
    // block 10 (left ear open). The left ear brightens through block 10 and stays bright.
    const std::vector<float> in = sine(16, 6000.0, 48000.0);
    NotePanner p = makePanner();
    const Stereo out = render(
        p, in, [](size_t b) { return b < 10 ? 1.0f : 0.0f; }, [](size_t) { return -1.0f; });
    const auto peakIn = [&](size_t from, size_t to)
    {
        double m = 0.0;
        for (size_t i = from; i < to; ++i)
            m = std::max(m, std::fabs(static_cast<double>(out.left[i])));
        return m;
    };
    const size_t jump = 10 * kBlock;
    EXPECT_LT(peakIn(jump - 8, jump), 0.01);                   // still shadowed
    EXPECT_LT(peakIn(jump, jump + 6), 0.4);                    // mostly the old filter
    EXPECT_GT(peakIn(jump + kBlock - 6, jump + kBlock), 0.6);  // mostly the new filter
    EXPECT_GT(peakIn(jump + kBlock, jump + 3 * kBlock), 0.99); // the new filter alone
}

using test::CodePath;

// Block motions for the tolerance tests: position per block index.
struct Motion
{
    const char* name;
    float (*x)(int block);
};

const Motion kMotions[] = {
    {"still at the side", [](int) { return 0.83f; }},
    {"still at the centre", [](int) { return 0.0f; }},
    {"slow", [](int b) { return 0.95f * static_cast<float>(std::sin(0.004 * b)); }},
    {"fast", [](int b) { return static_cast<float>(std::sin(0.07 * b)); }},
    {"faster than the polynomial glide", [](int b) { return static_cast<float>(std::sin(0.2 * b)); }},
    {"jumps from side to side", [](int b) { return b % 2 == 0 ? -1.0f : 1.0f; }},
    {"jumps anywhere",
     [](int b)
     {
         uint32_t s = static_cast<uint32_t>(b) * 2654435761u;
         s ^= s >> 13;
         s *= 1664525u;
         return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
     }},
    {"still, slow and jumping by turns",
     [](int b)
     {
         const int phase = b / 16 % 3;
         return phase == 0 ? 0.4f : (phase == 1 ? 0.4f - 0.01f * static_cast<float>(b % 16) : -0.7f);
     }},
};

TEST(NotePanner, InterauralDelaysFollowTheFormulaWithinAHundredThousandthOfASample)
{
    for (SimdLevel level : test::levelsHere())
        for (double rate : {44100.0, 48000.0, 96000.0})
        {
            SCOPED_TRACE(::testing::Message() << rate << test::levelName(level));
            const CodePath path(level);
            const NotePanner probe = makePanner(rate);
            const int maxDelay = probe.delayLineLength() - 2;
            for (const Motion& m : kMotions)
            {
                SCOPED_TRACE(m.name);
                double worst = 0.0;
                for (int b = 1; b < 400; ++b)
                {
                    const float from = m.x(b - 1), to = m.x(b);
                    float left[kBlock], right[kBlock];
                    NotePanner::glideDelays(from, to, rate, maxDelay, left, right);
                    for (int j = 0; j < kBlock; ++j)
                    {
                        const double f = (j + 1) / 32.0;
                        const double t =
                            test::referenceDelay((from + f * (static_cast<double>(to) - from)) * kPi / 2.0, rate);
                        worst = std::max(worst, std::fabs(left[j] - std::clamp(t, 1.0, maxDelay + 0.0)));
                        worst = std::max(worst, std::fabs(right[j] - std::clamp(-t, 1.0, maxDelay + 0.0)));
                    }
                }
                EXPECT_LE(worst, 1e-5);
            }
            // An unmoved source keeps the delays of its position.
            for (float x : {-1.0f, -0.37f, 0.0f, 0.5f, 1.0f})
            {
                NotePanner p = makePanner(rate);
                renderStill(p, impulse(3), x, 0.0f);
                const double t = test::referenceDelay(x * kPi / 2.0, rate);
                EXPECT_NEAR(p.leftDelaySamples(), std::max(t, 1.0), 1e-5) << x;
                EXPECT_NEAR(p.rightDelaySamples(), std::max(-t, 1.0), 1e-5) << x;
            }
        }
}

TEST(NotePanner, OutputStaysWithinMinus95DbOfTheDoublePrecisionRecipe)
{
    // Full-scale white noise and a full-scale 15 kHz sine through every kind of motion, with
    // the distance changing now and then; the largest difference to the recipe evaluated in
    // double precision must stay below -95 dBFS.
    const double limit = std::pow(10.0, -95.0 / 20.0);
    constexpr int kBlocks = 300;
    for (SimdLevel level : test::levelsHere())
        for (double rate : {44100.0, 48000.0, 96000.0})
            for (bool noise : {true, false})
            {
                SCOPED_TRACE(::testing::Message() << rate << test::levelName(level) << (noise ? " noise" : " 15 kHz"));
                const CodePath path(level);
                std::vector<float> in = sine(kBlocks, 15000.0, rate);
                if (noise)
                {
                    uint32_t seed = 2024;
                    for (float& v : in)
                        v = nextNoise(seed);
                }
                for (const Motion& m : kMotions)
                {
                    SCOPED_TRACE(m.name);
                    NotePanner p = makePanner(rate);
                    test::ReferencePanner ref(rate);
                    float l[kBlock], r[kBlock];
                    double rl[kBlock], rr[kBlock];
                    double worst = 0.0;
                    for (int b = 0; b < kBlocks; ++b)
                    {
                        const float x = m.x(b);
                        const float d = b % 50 < 25 ? -0.6f : 0.4f;
                        const float* block = in.data() + static_cast<size_t>(b * kBlock);
                        p.process(block, l, r, x, d);
                        ref.process(block, rl, rr, x, d);
                        for (int j = 0; j < kBlock; ++j)
                            worst = std::max({worst, std::fabs(l[j] - rl[j]), std::fabs(r[j] - rr[j])});
                    }
                    EXPECT_LE(worst, limit) << 20.0 * std::log10(worst) << " dBFS";
                }
            }
}

// The panner written the plain way in float, one sample at a time, for a source that does not
// move: a rolling history with each sample stored twice, a dot product per filter and sample,
// the filter from designShadow, the delay from the float sine, a circular delay line. A note that
// never moves is panned to the bit as this recipe pans it.
class PlainStillPanner
{
public:
    PlainStillPanner(double rate, float x) : sampleRate(rate), x(x)
    {
        const size_t n = static_cast<size_t>(std::ceil(rate * 0.002)) + 4;
        lineL.assign(n, 0.0f);
        lineR.assign(n, 0.0f);
        Taps identity{};
        identity[16] = 1.0f;
        const float halfPi = 3.14159265358979323846f * 0.5f;
        const auto shadow = [&](float theta) { return NotePanner::designShadow(theta, static_cast<float>(rate)); };
        tapsL = x >= 0.0f ? shadow(x * halfPi) : identity;
        tapsR = x < 0.0f ? shadow(-x * halfPi) : identity;
        const float theta = x * halfPi;
        const double t = (blockSine(theta) + theta) * 0.00026239068 * rate;
        delayL = static_cast<float>(std::clamp(t, 1.0, static_cast<double>(n) - 2.0));
        delayR = static_cast<float>(std::clamp(-t, 1.0, static_cast<double>(n) - 2.0));
    }

    void process(const float* in, float* outL, float* outR, float d)
    {
        if (!started)
        {
            prevD = d;
            started = true;
        }
        const float gA = 1.0f / (prevD + 2.0f), gB = 1.0f / (d + 2.0f);
        for (int j = 0; j < 32; ++j)
        {
            const float f = static_cast<float>(j + 1) / 32.0f;
            history[w] = history[w + 32] = (gA + f * (gB - gA)) * in[j];
            const float centre = history[w + 16];
            const auto fir = [&](const Taps& taps)
            {
                float acc = history[w + 16] * taps[16];
                for (int m = 1; m < 16; ++m)
                    acc += (history[w + 16 - m] + history[w + 16 + m]) * taps[static_cast<size_t>(16 + m)];
                return acc + history[w + 32] * taps[0];
            };
            const float l = x >= 0.0f ? fir(tapsL) : centre;
            const float r = x < 0.0f ? fir(tapsR) : centre;
            w = (w + 1) % 32;
            outL[j] = tap(lineL, posL, delayL, l * f + (1.0f - f) * l);
            outR[j] = tap(lineR, posR, delayR, r * f + (1.0f - f) * r);
        }
        prevD = d;
    }

private:
    using Taps = NotePanner::Taps;

    static float tap(std::vector<float>& line, int& p, float delay, float v)
    {
        const int n = static_cast<int>(line.size());
        const float rp = static_cast<float>(p) - delay;
        const float r = std::floor(rp);
        const float frac = rp - r;
        const int i0 = ((static_cast<int>(r) % n) + n) % n;
        const float a0 = line[static_cast<size_t>(i0)];
        const float a1 = line[static_cast<size_t>((i0 + 1) % n)];
        line[static_cast<size_t>(p)] = v;
        p = (p + 1) % n;
        return (1.0f - frac) * a0 + frac * a1;
    }

    double sampleRate;
    float x;
    Taps tapsL{}, tapsR{};
    float delayL = 1.0f, delayR = 1.0f, prevD = 0.0f;
    bool started = false;
    float history[64] = {};
    int w = 0;
    std::vector<float> lineL, lineR;
    int posL = 0, posR = 0;
};

TEST(NotePanner, AnUnmovedSourceGetsTheBitsOfThePlainFloatRecipe)
{
    for (SimdLevel level : test::levelsHere())
        for (double rate : {48000.0, 44100.0, 96000.0, 8000.0})
            for (float x : {0.0f, -1.0f, 1.0f, 0.37f, -0.83f, 0.999f})
            {
                SCOPED_TRACE(::testing::Message() << rate << " x " << x << test::levelName(level));
                const CodePath path(level);
                NotePanner fast = makePanner(rate);
                PlainStillPanner plain(rate, x);
                uint32_t seed = 4321;
                std::array<float, kBlock> in{}, fl{}, fr{}, pl{}, pr{};
                float d = -0.4f;
                for (int b = 0; b < 120; ++b)
                {
                    for (float& v : in)
                        v = nextNoise(seed);
                    d = b % 11 == 0 ? -d * 0.9f : d; // the distance may change while the place holds
                    fast.process(in.data(), fl.data(), fr.data(), x, d);
                    plain.process(in.data(), pl.data(), pr.data(), d);
                    ASSERT_EQ(0, std::memcmp(fl.data(), pl.data(), sizeof fl)) << "block " << b;
                    ASSERT_EQ(0, std::memcmp(fr.data(), pr.data(), sizeof fr)) << "block " << b;
                }
            }
}

TEST(NotePanner, EveryInstructionSetGivesTheSameBits)
{
    if (cpuSimdLevel() == SimdLevel::baseline)
        GTEST_SKIP() << "this processor runs the baseline code only";

    struct Run
    {
        std::vector<NotePanner::Taps> designs;
        std::vector<float> delays, outL, outR;
    };
    const auto run = [](SimdLevel level)
    {
        const CodePath path(level);
        Run r;
        uint32_t seed = 31337;
        const auto next = [&seed] { return nextNoise(seed); };
        for (int i = 0; i < 200; ++i)
        {
            r.designs.push_back(NotePanner::designShadow(next() * 1.5707964f, i % 2 ? 44100.0f : 8000.0f));
            float dl[kBlock], dr[kBlock];
            NotePanner::glideDelays(next(), next(), i % 2 ? 44100.0 : 96000.0, 98, dl, dr);
            r.delays.insert(r.delays.end(), dl, dl + kBlock);
            r.delays.insert(r.delays.end(), dr, dr + kBlock);
        }
        // One panner with the table, one designing its own filters.
        NotePanner tabled = makePanner(44100.0), own;
        own.prepare(44100.0);
        for (NotePanner* p : {&tabled, &own})
        {
            float x = 0.0f;
            std::array<float, kBlock> in{}, l{}, rr{};
            for (int b = 0; b < 200; ++b)
            {
                x = b % 40 < 20 ? std::clamp(x + 0.1f * next(), -1.0f, 1.0f) : (b % 3 ? x : next());
                for (float& v : in)
                    v = next();
                p->process(in.data(), l.data(), rr.data(), x, next());
                r.outL.insert(r.outL.end(), l.begin(), l.end());
                r.outR.insert(r.outR.end(), rr.begin(), rr.end());
            }
        }
        return r;
    };
    const Run narrow = run(SimdLevel::baseline);
    for (SimdLevel level : test::levelsHere())
    {
        SCOPED_TRACE(test::levelName(level));
        const Run wide = run(level);
        ASSERT_EQ(wide.designs.size(), narrow.designs.size());
        for (size_t i = 0; i < wide.designs.size(); ++i)
            ASSERT_EQ(0, std::memcmp(wide.designs[i].data(), narrow.designs[i].data(), sizeof(NotePanner::Taps)))
                << i;
        ASSERT_EQ(0, std::memcmp(wide.delays.data(), narrow.delays.data(), wide.delays.size() * sizeof(float)));
        ASSERT_EQ(0, std::memcmp(wide.outL.data(), narrow.outL.data(), wide.outL.size() * sizeof(float)));
        ASSERT_EQ(0, std::memcmp(wide.outR.data(), narrow.outR.data(), wide.outR.size() * sizeof(float)));
    }
}

TEST(NotePanner, ResetStartsLikeANewPanner)
{
    const std::vector<float> noise = []
    {
        std::vector<float> v(10 * kBlock);
        uint32_t s = 12345;
        for (float& x : v)
            x = nextNoise(s);
        return v;
    }();
    NotePanner used = makePanner();
    renderStill(used, noise, -0.8f, 0.5f);
    used.reset();
    NotePanner fresh = makePanner();
    const Stereo a = renderStill(used, noise, 0.4f, -0.2f);
    const Stereo b = renderStill(fresh, noise, 0.4f, -0.2f);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);

    // Prepared again after playing, then at another rate (its delay lines change length) and at
    // that rate again, without playing between: it starts like a panner new at that rate.
    for (const double rate : {48000.0, 96000.0, 44100.0})
    {
        used.prepare(22050.0);
        used.prepare(rate);
        used.prepare(rate);
        used.useShadowTable(&tableFor(rate));
        NotePanner newAtRate = makePanner(rate);
        const Stereo c = renderStill(used, noise, -0.3f, 0.8f);
        const Stereo d = renderStill(newAtRate, noise, -0.3f, 0.8f);
        EXPECT_EQ(c.left, d.left) << rate;
        EXPECT_EQ(c.right, d.right) << rate;
    }
}

// Silence passes without the arithmetic once the panner holds nothing but +0: the same bits
// out, +0 everywhere, and the same panner afterwards, whatever the source did meanwhile (held,
// moved, crossed the centre, started silent) and at the rates whose lines outlast several blocks.
TEST(NotePanner, SilencePassesQuietlyWithTheBitsOfTheFullArithmetic)
{
    struct Case
    {
        const char* name;
        double rate;
        // Per block: whether the input sounds, and the position.
        bool (*sounds)(int block);
        float (*xAt)(int block);
    };
    const Case cases[] = {
        {"sound, silence held, sound", 48000.0, [](int b) { return b < 6 || b >= 30; }, [](int) { return 0.37f; }},
        {"moving through silence", 48000.0, [](int b) { return b < 4 || b >= 40; },
         [](int b) { return 0.9f * std::sin(0.21f * static_cast<float>(b)); }},
        {"silence across the centre, then still", 44100.0, [](int b) { return b < 3 || b >= 25; },
         [](int b) { return b < 12 ? -0.6f + 0.1f * static_cast<float>(b) : -0.25f; }},
        {"a note that starts silent", 96000.0, [](int b) { return b >= 9; },
         [](int b) { return b < 5 ? -0.4f : 0.8f; }},
        {"sounds now and then", 1000.0, [](int b) { return b % 7 == 0; },
         [](int b) { return b % 3 == 0 ? 0.5f : -1.0f; }},
        {"long lines", 768000.0, [](int b) { return b < 2 || b >= 120; },
         [](int b) { return b < 60 ? 1.0f : 0.2f; }},
    };
    for (SimdLevel level : test::levelsHere())
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.name << test::levelName(level));
            const CodePath path(level);
            NotePanner quiet = makePanner(c.rate), full = makePanner(c.rate);
            full.allowQuietBlocks(false);
            uint32_t seed = 777;
            std::array<float, kBlock> in{}, ql{}, qr{}, fl{}, fr{};
            int quietBlocks = 0;
            for (int b = 0; b < 160; ++b)
            {
                for (float& v : in)
                {
                    const float noise = nextNoise(seed); // drawn in silence too, as the sound goes on
                    v = c.sounds(b) ? noise : 0.0f;
                }
                const float x = c.xAt(b), d = 0.3f * std::cos(0.1f * static_cast<float>(b));
                const bool sounded = quiet.process(in.data(), ql.data(), qr.data(), x, d);
                EXPECT_TRUE(full.process(in.data(), fl.data(), fr.data(), x, d));
                ASSERT_EQ(0, std::memcmp(ql.data(), fl.data(), sizeof ql)) << "block " << b;
                ASSERT_EQ(0, std::memcmp(qr.data(), fr.data(), sizeof qr)) << "block " << b;
                ASSERT_EQ(quiet.leftDelaySamples(), full.leftDelaySamples()) << "block " << b;
                ASSERT_EQ(quiet.rightDelaySamples(), full.rightDelaySamples()) << "block " << b;
                if (!sounded)
                {
                    ++quietBlocks;
                    const std::array<float, kBlock> zeros{};
                    ASSERT_EQ(0, std::memcmp(ql.data(), zeros.data(), sizeof ql)) << "block " << b;
                    ASSERT_EQ(0, std::memcmp(qr.data(), zeros.data(), sizeof qr)) << "block " << b;
                }
            }
            EXPECT_GT(quietBlocks, 0) << "no block passed quietly";
        }

    // -0 is not silence: the arithmetic carries its sign, so such a block runs in full.
    NotePanner p = makePanner();
    std::array<float, kBlock> negativeZeros{}, l{}, r{};
    negativeZeros.fill(-0.0f);
    EXPECT_TRUE(p.process(negativeZeros.data(), l.data(), r.data(), 0.2f, 0.0f));
}

// A moving source's delay crosses whole samples now and then; such a block reads two
// neighbouring runs of the line and picks per sample, which must give exactly what reading each
// sample where it falls gives: slow and fast glides, both ways, across the centre, at several
// rates (each rate's delays cross other whole numbers).
TEST(NotePanner, AGlideAcrossAWholeSampleReadsWhatEachSampleAloneReads)
{
    struct Case
    {
        const char* name;
        double rate;
        float (*xAt)(int block);
    };
    const Case cases[] = {
        {"slow orbit", 48000.0, [](int b) { return 0.95f * std::sin(0.013f * static_cast<float>(b)); }},
        {"slow orbit", 44100.0, [](int b) { return 0.95f * std::sin(0.011f * static_cast<float>(b)); }},
        {"faster sweep", 96000.0, [](int b) { return 0.9f * std::sin(0.07f * static_cast<float>(b)); }},
        {"ramp left to right", 192000.0, [](int b) { return -1.0f + 0.004f * static_cast<float>(b); }},
        {"jumps among glides", 48000.0,
         [](int b) { return b % 50 == 0 ? -0.7f : 0.8f * std::cos(0.02f * static_cast<float>(b)); }},
    };
    for (SimdLevel level : test::levelsHere())
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << c.rate << test::levelName(level));
            const CodePath path(level);
            NotePanner runs = makePanner(c.rate), alone = makePanner(c.rate);
            alone.allowTwoRunReads(false);
            uint32_t seed = 4242;
            std::array<float, kBlock> in{}, rl{}, rr{}, al{}, ar{};
            int crossings = 0;
            float lastLeft = 0.0f, lastRight = 0.0f;
            for (int b = 0; b < 500; ++b)
            {
                for (float& v : in)
                    v = nextNoise(seed);
                const float x = c.xAt(b);
                runs.process(in.data(), rl.data(), rr.data(), x, 0.1f);
                alone.process(in.data(), al.data(), ar.data(), x, 0.1f);
                ASSERT_EQ(0, std::memcmp(rl.data(), al.data(), sizeof rl)) << "block " << b;
                ASSERT_EQ(0, std::memcmp(rr.data(), ar.data(), sizeof rr)) << "block " << b;
                const float left = runs.leftDelaySamples(), right = runs.rightDelaySamples();
                crossings += static_cast<int>(std::floor(left) != std::floor(lastLeft)) +
                             static_cast<int>(std::floor(right) != std::floor(lastRight));
                lastLeft = left;
                lastRight = right;
            }
            EXPECT_GT(crossings, 20) << "the glide crossed too few whole samples to test anything";
        }
}

TEST(NotePanner, BadInputGivesBoundedOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (double rate : {0.0, -44100.0, static_cast<double>(nan), 1e12, 3.0})
    {
        NotePanner p;
        p.prepare(rate);
        EXPECT_TRUE(p.sampleRate() >= 1000.0 && p.sampleRate() <= 768000.0) << rate;
        const std::vector<float> in = sine(8, 440.0, 48000.0);
        const float xs[] = {nan, inf, -inf, 7.0f, -3.0f, 0.0f, -0.0f, 1.0f};
        const Stereo out = render(
            p, in, [&](size_t b) { return xs[b]; }, [&](size_t b) { return xs[7 - b]; });
        for (const auto* ch : {&out.left, &out.right})
            for (float v : *ch)
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.5f) << rate;
    }
}

} // namespace
} // namespace kf
