/*
 * Checks how a flat array of raw parameter floats and an optional host tempo become a
 * SynthSettings record. Tests that need a whole record start from defaults(), overwrite a few
 * entries and inspect what buildSynthSettings() returns; the tempo, motion and LFO rules are also
 * checked through their own functions.
 */
#include "synth/ParameterTable.h"
#include "synth/LfoMapping.h"
#include "synth/SettingsBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{

using namespace kf;

std::array<float, params::count> defaults()
{
    // Value-initialisation zeroes every entry not set below, so LFO SYNC starts off.
    std::array<float, params::count> v{};
    v[params::tone] = v[params::length] = v[params::character] = 50;
    v[params::space] = 30;
    v[params::width] = 60;
    v[params::noteKorva] = 1;
    v[params::korvaY] = 0.5f;
    v[params::moveRate] = 2;
    v[params::moveSync] = 1;
    v[params::moveDepth] = 100;
    // Relies on the indices from eARatio to lfoRate being contiguous; both ends are included.
    for (int i = params::eARatio; i <= params::lfoRate; ++i)
        v[size_t(i)] = 50;
    // Operators count from 1 in opIndex() but from 0 in the settings arrays, so operator 4 is read
    // back as opWave[3].
    for (int op = 1; op <= 6; ++op)
        v[size_t(params::opIndex(op, params::opOn))] = 1;
    return v;
}

TEST(SynthSettings, FreshRecordDiffersFromBuiltOne)
{
    SynthSettings fresh;
    EXPECT_FALSE(fresh.spatialOn);
    EXPECT_EQ(fresh.noteKorvaRule, 0);
    EXPECT_FLOAT_EQ(fresh.baseY, 0.3f);
    EXPECT_DOUBLE_EQ(fresh.lfoHz, 4.0);
    EXPECT_EQ(fresh.algorithm, -1);

    const auto v = defaults();
    const SynthSettings s = buildSynthSettings(v.data(), std::nullopt, nullptr);
    EXPECT_TRUE(s.spatialOn);
    EXPECT_EQ(s.noteKorvaRule, 1);
    EXPECT_FLOAT_EQ(s.baseY, 0.5f);
    EXPECT_EQ(s.algorithm, -1);
    EXPECT_EQ(s.importedVoice, nullptr);
    // Knob 50 is halfway along an exponential range from 0.1 to 20 Hz: 0.1 × 200^0.5, about 1.414
    // Hz.
    EXPECT_NEAR(s.lfoHz, 0.1 * std::sqrt(200.0), 1e-12);
    // 1 bar at 120 BPM lasts 2 s: motion speed 1 per second.
    EXPECT_DOUBLE_EQ(s.moveRate, 1.0);
}

TEST(SynthSettings, IndicesAreTruncatedAndLimited)
{
    auto v = defaults();
    // Truncation gives 9, which is then limited to the highest type, 7.
    v[params::type] = 9.7f;
    v[params::noteKorva] = -2.0f;
    v[params::alg] = 32.0f;
    v[size_t(params::opIndex(4, params::opWave))] = 9.9f;
    // Rounding would give 7 here; the expected 6 shows that the fraction is dropped.
    v[size_t(params::opIndex(2, params::opFb))] = 6.99f;
    v[size_t(params::opIndex(5, params::opOn))] = 0.4f;
    const SynthSettings s = buildSynthSettings(v.data(), 120.0, nullptr);
    EXPECT_EQ(s.typeIndex, 7);
    EXPECT_EQ(s.noteKorvaRule, 0);
    EXPECT_EQ(s.algorithm, 31); // "32" is stored as 31
    EXPECT_EQ(s.opWave[3], 9);
    EXPECT_EQ(s.opFeedback[1], 6);
    EXPECT_FALSE(s.opOn[4]);
    EXPECT_TRUE(s.opOn[0]);
}

struct TempoCase
{
    // Empty when the host reports no tempo; both results then fall back to 120 BPM.
    std::optional<double> host;
    bool moveSync;
    double moveBpm, lfoBpm;
};

TEST(SynthSettings, TempoRules)
{
    const TempoCase cases[] = {
        {std::nullopt, true, 120, 120}, {90.0, true, 90, 90},     {90.0, false, 120, 90},
        {10.0, true, 20, 20},           {2000.0, true, 999, 999}, {2000.0, false, 120, 999},
    };
    // MOVE SYNC decides only whether motion follows the host. With 2000 BPM and sync off, motion
    // stays at 120 while the LFO gets the limited 999.
    for (const auto& c : cases)
    {
        const BlockTempo t = tempoFor(c.host, c.moveSync);
        EXPECT_DOUBLE_EQ(t.moveBpm, c.moveBpm);
        EXPECT_DOUBLE_EQ(t.lfoBpm, c.lfoBpm);
    }
}

TEST(SynthSettings, MoveRateFollowsBarsAndTempo)
{
    // 2 / period: an orbit makes one turn per period.
    const double bars[] = {0.25, 0.5, 1, 2, 4, 8};
    // A bar lasts 2 s at 120 BPM, so index 0, a quarter bar, gives 2 / 0.5 = 4.
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(moveRateFor(i, 120.0), 2.0 / (bars[i] * 2.0));
    // An index past the end is held at the last entry, 8 bars.
    EXPECT_DOUBLE_EQ(moveRateFor(9, 120.0), moveRateFor(5, 120.0));

    // MOVE SYNC off: 1 bar takes 2 s whatever the host tempo.
    auto v = defaults();
    v[params::moveSync] = 0;
    EXPECT_DOUBLE_EQ(buildSynthSettings(v.data(), 60.0, nullptr).moveRate, 1.0);
    // The default index 2 means 1 bar, which lasts 4 s at 60 BPM: 2 / 4 = 0.5.
    v[params::moveSync] = 1;
    EXPECT_DOUBLE_EQ(buildSynthSettings(v.data(), 60.0, nullptr).moveRate, 0.5);
}

TEST(SynthSettings, LfoMapping)
{
    EXPECT_NEAR(lfoRateHz(0, false, 120), 0.1, 1e-12);
    EXPECT_NEAR(lfoRateHz(50, false, 120), 1.4142135623730951, 1e-12);
    EXPECT_NEAR(lfoRateHz(100, false, 120), 20.0, 1e-12);
    EXPECT_NEAR(lfoRateHz(150, false, 120), 20.0, 1e-12);
    // Synced: halves round to even, so 10 (0.5) is a sixteenth and 30 (1.5) a quarter note.
    EXPECT_EQ(lfoSyncIndex(10), 0);
    EXPECT_EQ(lfoSyncIndex(30), 2);
    EXPECT_EQ(lfoSyncIndex(100), 5);
    EXPECT_DOUBLE_EQ(lfoRateHz(10, true, 120), 8.0);  // 2 beats/s over 0.25 beat
    EXPECT_DOUBLE_EQ(lfoRateHz(30, true, 120), 2.0);  // one cycle per beat
    EXPECT_DOUBLE_EQ(lfoRateHz(100, true, 120), 0.25); // two bars
    // A NaN from a host is the knob's lowest setting, not an undefined conversion.
    EXPECT_EQ(lfoSyncIndex(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_NEAR(lfoRateHz(std::numeric_limits<float>::quiet_NaN(), false, 120), 0.1, 1e-12);

    // LFO SYNC follows the host tempo even with MOVE SYNC off, limited to 20..999.
    auto v = defaults();
    v[params::lfoSync] = 1;
    v[params::lfoRate] = 30;
    v[params::moveSync] = 0;
    // 90 BPM is 1.5 beats per second, and knob 30 selects one cycle per beat.
    EXPECT_DOUBLE_EQ(buildSynthSettings(v.data(), 90.0, nullptr).lfoHz, 1.5);
    EXPECT_DOUBLE_EQ(buildSynthSettings(v.data(), 10.0, nullptr).lfoHz, 20.0 / 60.0);
}

} // namespace
