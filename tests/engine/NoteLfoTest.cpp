/*
 * Steps a NoteLfo one 64-sample block at a time and checks the vibrato and timbre offsets it
 * returns: how depth, delay and fade-in scale them, how the phase moves, and that broken settings
 * stay bounded. Each note begins with start(); step() then answers for the phase held on entry and
 * moves it on. The phase lives in the object, while the note time passed in places the block
 * within the delay and fade. Some tests collect a whole note through runNote(), the others drive
 * the LFO directly to watch phase().
 */
#include "engine/NoteLfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kf
{
namespace
{

constexpr double kTwoPi = 6.283185307179586476925;
// 200 cents = 1/6 octave; 3 octaves of log-level.
constexpr double kFullVibrato = 16777216.0 / 6.0;
// Both limits are the formulas of ValuesFollowTheSineOfThePhase at depth 100: 16777216 × 100 × 2 /
// 1200 ≈ 2796202.67 and 16777216 × 100 × 0.03 = 50331648.
constexpr double kFullTimbre = 3.0 * 16777216.0;

struct LfoRun
{
    // Start time of each block in seconds; t[i] belongs to values[i].
    std::vector<double> t;
    std::vector<LfoValues> values;
};

// Steps a fresh LFO block by block for `seconds` of a note.
LfoRun runNote(const LfoSettings& s, double rate, double seconds)
{
    NoteLfo lfo;
    lfo.start();
    LfoRun r;
    // Time comes from the block count, not a running sum, so rounding cannot build up. One second
    // at 48000 gives n = 0 to 749.
    for (long n = 0; n * 64.0 / rate < seconds; ++n)
    {
        const double t = n * 64.0 / rate;
        r.t.push_back(t);
        r.values.push_back(lfo.step(t, rate, s));
    }
    return r;
}

TEST(NoteLfo, ZeroDepthsFreezeThePhase)
{
    const LfoSettings on{5.0, 50.0f, 50.0f, 0.0f};
    const LfoSettings off{5.0, 0.0f, 0.0f, 0.0f};
    const LfoSettings negative{5.0, -20.0f, -1.0f, 0.0f};
    NoteLfo paused, straight;
    paused.start();
    straight.start();
    for (int i = 0; i < 10; ++i)
    {
        // The time stays at 1 s, past the fade, so only the phase changes between steps.
        paused.step(1.0, 48000.0, on);
        straight.step(1.0, 48000.0, on);
    }
    const double frozen = paused.phase();
    // At phase 0 the check below could not tell a freeze from a reset. Ten blocks at 5 Hz give 10
    // × 64 / 48000 × 5 × 2π ≈ 0.42.
    EXPECT_GT(frozen, 0.0);
    for (int i = 0; i < 50; ++i)
    {
        // Negative depths must act like zero. `straight` is not stepped here, so the two match
        // later only if the pause left no trace.
        const LfoValues v = paused.step(1.0, 48000.0, i % 2 ? off : negative);
        EXPECT_EQ(v.vibrato, 0);
        EXPECT_EQ(v.timbre, 0);
    }
    EXPECT_EQ(paused.phase(), frozen);
    // Raising a depth again continues from the frozen phase.
    for (int i = 0; i < 20; ++i)
    {
        const LfoValues a = paused.step(1.0, 48000.0, on);
        const LfoValues b = straight.step(1.0, 48000.0, on);
        EXPECT_EQ(a.vibrato, b.vibrato);
        EXPECT_EQ(a.timbre, b.timbre);
    }
}

TEST(NoteLfo, DelayThenFadeInOverAHundredMilliseconds)
{
    const double rate = 48000.0;
    for (float delayMs : {0.0f, 250.0f, 1000.0f})
    {
        SCOPED_TRACE(delayMs);
        const double delay = delayMs * 0.001;
        const LfoRun r = runNote({4.0, 100.0f, 100.0f, delayMs}, rate, delay + 1.0);
        double peakVib = 0.0, peakTim = 0.0;
        for (size_t i = 0; i < r.t.size(); ++i)
        {
            const double t = r.t[i];
            // Halfway up, at delay + 0.05 s, this is 0.5. During the delay it is 0, leaving only
            // the 0.5 rounding allowance.
            const double fade = std::clamp((t - delay) / 0.1, 0.0, 1.0);
            // The envelope of the sine: nothing during the delay, then a straight ramp.
            EXPECT_LE(std::abs(r.values[i].vibrato), fade * kFullVibrato + 0.5) << t;
            EXPECT_LE(std::abs(r.values[i].timbre), fade * kFullTimbre + 0.5) << t;
            if (t >= delay + 0.1)
            {
                // At 4 Hz a block turns the phase by 1.92°, so some block lies within 0.96° of the
                // crest, where the sine is still above 0.9998.
                peakVib = std::max(peakVib, std::fabs(static_cast<double>(r.values[i].vibrato)));
                peakTim = std::max(peakTim, std::fabs(static_cast<double>(r.values[i].timbre)));
            }
        }
        // After the fade the full swing is reached: ±200 cents, ±3 octaves of log-level.
        EXPECT_NEAR(peakVib, kFullVibrato, 0.001 * kFullVibrato);
        EXPECT_NEAR(peakTim, kFullTimbre, 0.001 * kFullTimbre);
    }
}

TEST(NoteLfo, ValuesFollowTheSineOfThePhase)
{
    NoteLfo lfo;
    lfo.start();
    const LfoSettings s{3.0, 40.0f, 70.0f, 0.0f};
    for (int i = 0; i < 400; ++i)
    {
        // Read before step(), which advances the phase. The 400 blocks cover about 1.74 cycles, so
        // the range checks also see a wrap.
        const double phase = lfo.phase();
        ASSERT_GE(phase, 0.0);
        ASSERT_LE(phase, kTwoPi);
        const LfoValues v = lfo.step(2.0, 44100.0, s);
        EXPECT_NEAR(v.vibrato, 16777216.0 * 40.0 * 2.0 / 1200.0 * std::sin(phase), 0.5);
        EXPECT_NEAR(v.timbre, 16777216.0 * 70.0 * 0.03 * std::sin(phase), 0.5);
    }
    // The first block of a note reads phase 0.
    lfo.start();
    EXPECT_EQ(lfo.step(2.0, 44100.0, s).vibrato, 0);
}

TEST(NoteLfo, RateIsTheSameAtEverySampleRate)
{
    // 5 Hz: the vibrato crosses zero upwards every 0.2 s, whatever the sample rate.
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        const LfoRun r = runNote({5.0, 100.0f, 0.0f, 0.0f}, rate, 2.0);
        std::vector<double> rising;
        for (size_t i = 1; i < r.t.size(); ++i)
            if (r.values[i - 1].vibrato < 0 && r.values[i].vibrato >= 0)
                rising.push_back(r.t[i]);
        // Two seconds hold crossings at 0.2 to 1.8 s; the start is not counted, having no negative
        // block before it.
        ASSERT_GE(rising.size(), 8u);
        // A crossing is noticed at the first block after it, so a gap can be off by up to one
        // block.
        for (size_t i = 1; i < rising.size(); ++i)
            EXPECT_NEAR(rising[i] - rising[i - 1], 0.2, 64.0 / rate + 1e-9);
    }
}

TEST(NoteLfo, DepthsAreLimitedAndBadSettingsStayBounded)
{
    const LfoRun over = runNote({6.0, 250.0f, 1e9f, 0.0f}, 48000.0, 1.0);
    const LfoRun full = runNote({6.0, 100.0f, 100.0f, 0.0f}, 48000.0, 1.0);
    ASSERT_EQ(over.values.size(), full.values.size());
    for (size_t i = 0; i < over.values.size(); ++i)
    {
        EXPECT_EQ(over.values[i].vibrato, full.values[i].vibrato);
        EXPECT_EQ(over.values[i].timbre, full.values[i].timbre);
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const LfoSettings bad[] = {{nan, 100.0f, 100.0f, 0.0f},
                               {inf, 100.0f, 100.0f, fnan},
                               {-7.0, 100.0f, fnan, -50.0f},
                               {1e300, fnan, 100.0f, 1e30f},
                               {-inf, 100.0f, 100.0f, 0.0f}};
    for (const LfoSettings& s : bad)
    {
        // Every bad setting also meets unusable rates, where 64 / rate would be infinite, negative
        // or NaN.
        for (double rate : {48000.0, 0.0, -1.0, nan})
        {
            NoteLfo lfo;
            lfo.start();
            for (int i = 0; i < 100; ++i)
            {
                const LfoValues v = lfo.step(0.01 * i, rate, s);
                // Rounded, since a full swing of 2796202.67 may come back as 2796203.
                ASSERT_LE(std::abs(v.vibrato), std::llround(kFullVibrato));
                ASSERT_LE(std::abs(v.timbre), std::llround(kFullTimbre));
                // A NaN phase fails both comparisons, so this catches it too.
                ASSERT_TRUE(lfo.phase() >= 0.0 && lfo.phase() <= kTwoPi);
            }
        }
    }
}

} // namespace
} // namespace kf
