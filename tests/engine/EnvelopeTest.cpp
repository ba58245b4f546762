#include "engine/FmTables.h"
#include "engine/OpEnvelope.h"
#include "engine/PitchEnvelope.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kf
{
namespace
{

using Four = std::array<int32_t, 4>;

constexpr int32_t kUnity = 65536;         // rate multiplier at 48 kHz and length scale 1
constexpr int32_t kFullOutput = 127 * 32; // output level 99, no scaling or velocity

OpEnvelope opStarted(Four rates, Four levels, int32_t outLevel = kFullOutput, int32_t rateScaling = 0,
                     int32_t rateMul = kUnity)
{
    OpEnvelope e;
    e.keyOn(rates, levels, outLevel, rateScaling, rateMul);
    return e;
}

// Blocks until the envelope has left `stage` (bounded so a stuck envelope fails, not hangs).
template <typename Env> long blocksThroughStage(Env& e, int stage)
{
    long n = 0;
    while (e.stage() == stage && n < 10000000)
    {
        e.step();
        ++n;
    }
    return n;
}

TEST(OpEnvelope, StageIncrementsFromRateAndRateScaling)
{
    const struct
    {
        int32_t rate, rateScaling, rateMul, inc;
    } cases[] = {
        {99, 0, kUnity, 7 << 23},     // qrate 63: the fastest stage
        {0, 0, kUnity, 4 << 8},       // qrate 0: the slowest
        {50, 0, kUnity, 4 << 16},     // qrate 32
        {52, 0, kUnity, 5 << 16},     // qrate 33: the low two bits step the mantissa
        {0, 27, kUnity, 7 << 14},     // qrate 27 from rate scaling alone
        {99, 27, kUnity, 7 << 23},    // limited to qrate 63
        {99, 0, kUnity / 2, 7 << 22}, // 96 kHz
        {0, 0, kUnity * 4, 4 << 10},  // length scale 4: every stage four times as fast
        {300, 0, kUnity, 7 << 23},    // a rate byte beyond 99 counts as 99
        {-56, 0, kUnity, 4 << 8},     // a negative (int8) byte counts as 0
        {0, -9, kUnity, 4 << 8},      // a negative rate scaling counts as 0
        {0, 0, 0, 1},                 // a zero multiplier still moves
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "rate " << c.rate << " rs " << c.rateScaling << " mul " << c.rateMul);
        const OpEnvelope e =
            opStarted({c.rate, 0, 0, 0}, {99, 0, 0, 0}, kFullOutput, c.rateScaling, c.rateMul);
        EXPECT_EQ(e.increment(), c.inc);
    }
}

TEST(OpEnvelope, EveryIncrementHalvesAt96k)
{
    const int32_t ratio96 = rateRatioFor(96000.0);
    ASSERT_EQ(ratio96, kUnity / 2);
    for (int32_t rate = 0; rate <= 99; ++rate)
        for (int32_t rs : {0, 5, 27})
        {
            const OpEnvelope a = opStarted({rate, 0, 0, 0}, {99, 0, 0, 0}, kFullOutput, rs, kUnity);
            const OpEnvelope b = opStarted({rate, 0, 0, 0}, {99, 0, 0, 0}, kFullOutput, rs, ratio96);
            EXPECT_EQ(b.increment() * 2, a.increment()) << rate << " " << rs;
        }
}

TEST(OpEnvelope, TargetsFromLevelAndOutputLevel)
{
    const struct
    {
        int32_t level, outLevel, actual;
    } cases[] = {
        {99, kFullOutput, 3840}, // (127 >> 1) × 64 + 4064 − 4256
        {50, kFullOutput, 2304}, // scaled 78
        {10, kFullOutput, 768},  // scaled 31 from the table
        {99, 0, 16},             // output level 0 still gets the floor of 16
        {0, 0, 16},
        {0, kFullOutput, 16},
        {99, 1 << 30, 4095}, // absurd output levels are capped
        {99, INT_MIN, 16},
        {200, kFullOutput, 3840}, // level bytes beyond 99 count as 99
        {-1, kFullOutput, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " out " << c.outLevel);
        const OpEnvelope e = opStarted({50, 50, 50, 50}, {c.level, 0, 0, 0}, c.outLevel);
        EXPECT_EQ(e.target(), c.actual << 16);
        EXPECT_TRUE(e.rising());
    }
}

TEST(OpEnvelope, RunsStagesHoldsWhileDownAndReleases)
{
    OpEnvelope e = opStarted({99, 60, 40, 30}, {99, 50, 70, 0});
    EXPECT_EQ(e.level(), 0);
    EXPECT_EQ(e.stage(), 0);

    // Attack: the first block jumps above silence and the rising curve slows near the top.
    const int32_t first = e.step();
    EXPECT_GT(first, 0x6B40000);
    EXPECT_LE(first, 3840 << 16);
    blocksThroughStage(e, 0);
    EXPECT_EQ(e.level(), 3840 << 16); // L1 reached exactly
    EXPECT_EQ(e.stage(), 1);
    EXPECT_FALSE(e.rising());
    blocksThroughStage(e, 1);
    EXPECT_EQ(e.level(), 2304 << 16); // L2
    EXPECT_EQ(e.stage(), 2);
    EXPECT_TRUE(e.rising()); // L3 = 70 is above L2
    blocksThroughStage(e, 2);

    // Sustain: stage 3 is set up (towards L4) but holds at L3 while the key is down.
    const int32_t sustain = (((70 + 28) >> 1) * 64 + kFullOutput - 4256) << 16;
    EXPECT_EQ(e.stage(), 3);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(e.step(), sustain);

    e.keyOff();
    EXPECT_FALSE(e.keyDown());
    EXPECT_EQ(e.stage(), 3);
    EXPECT_EQ(e.target(), 16 << 16);
    blocksThroughStage(e, 3);
    EXPECT_EQ(e.stage(), OpEnvelope::kFinished);
    EXPECT_EQ(e.level(), 16 << 16);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(e.step(), 16 << 16);
    // A second key-off changes nothing.
    e.keyOff();
    EXPECT_EQ(e.stage(), OpEnvelope::kFinished);
}

TEST(OpEnvelope, AttackCurveIsFastThenSlow)
{
    OpEnvelope e = opStarted({20, 99, 99, 99}, {99, 99, 99, 0});
    const int32_t inc = e.increment();
    // The first block jumps to 0x6B40000 and rises by 10 increments from there.
    int32_t prev = e.step();
    EXPECT_EQ(prev, 0x6B40000 + 10 * inc);
    int32_t lastFactor = 10;
    while (e.stage() == 0)
    {
        const int32_t l = e.step();
        if (e.stage() != 0)
            break; // the final block is cut at the target
        // Each block rises by a whole number of increments, never more than the block before.
        ASSERT_EQ((l - prev) % inc, 0);
        const int32_t factor = (l - prev) / inc;
        ASSERT_LE(factor, lastFactor);
        ASSERT_GE(factor, 1);
        lastFactor = factor;
        prev = l;
    }
    EXPECT_EQ(lastFactor, 2); // near L1 = 99 (0xF000000) the curve has slowed to 2 per block
    EXPECT_EQ(e.level(), 3840 << 16);
}

TEST(OpEnvelope, KeyOffDuringAttackReleasesFromTheCurrentLevel)
{
    OpEnvelope e = opStarted({10, 99, 99, 40}, {99, 99, 99, 0});
    for (int i = 0; i < 5; ++i)
        e.step();
    ASSERT_EQ(e.stage(), 0);
    const int32_t reached = e.level();
    ASSERT_LT(reached, 3840 << 16);

    e.keyOff();
    EXPECT_EQ(e.stage(), 3);
    EXPECT_EQ(e.level(), reached);
    EXPECT_FALSE(e.rising());
    const int32_t next = e.step();
    EXPECT_EQ(next, reached - e.increment()); // falling from where the attack was, not from L1
}

TEST(OpEnvelope, StageTimesDoNotDependOnSampleRate)
{
    // Seconds of a decay from L1 = 99 to L2 = 0 at rate 60, or of a release from the
    // sustain level 99 to L4 = 0 at rate 45.
    const auto seconds = [](double rate, double lengthScale, bool release)
    {
        const int32_t mul = envelopeRateMul(rateRatioFor(rate), lengthScale);
        OpEnvelope e = release ? opStarted({99, 99, 99, 45}, {99, 99, 99, 0}, kFullOutput, 0, mul)
                               : opStarted({99, 60, 99, 99}, {99, 0, 99, 99}, kFullOutput, 0, mul);
        const int stage = release ? 3 : 1;
        while (e.stage() < stage)
            e.step();
        if (release)
            e.keyOff();
        return static_cast<double>(blocksThroughStage(e, stage)) * 64.0 / rate;
    };
    for (bool release : {false, true})
    {
        SCOPED_TRACE(release ? "release" : "decay");
        const double at48 = seconds(48000.0, 1.0, release);
        EXPECT_GT(at48, 0.05);
        for (double rate : {44100.0, 96000.0, 192000.0})
            EXPECT_NEAR(seconds(rate, 1.0, release), at48, 0.01 * at48) << rate;
        // LENGTH: a length scale of 0.25 makes every stage four times as long, 4 a quarter.
        EXPECT_NEAR(seconds(48000.0, 0.25, release), 4.0 * at48, 0.01 * at48);
        EXPECT_NEAR(seconds(48000.0, 4.0, release), 0.25 * at48, 0.01 * at48);
    }
}

TEST(OpEnvelope, RateMultiplierAndKeyRateScaling)
{
    EXPECT_EQ(envelopeRateMul(kUnity, 1.0), kUnity);
    EXPECT_EQ(envelopeRateMul(kUnity, 0.25), kUnity / 4);
    EXPECT_EQ(envelopeRateMul(kUnity, 4.0), kUnity * 4);
    EXPECT_EQ(envelopeRateMul(rateRatioFor(44100.0), 1.0), 71332); // 48000 / 44100 × 65536
    EXPECT_EQ(envelopeRateMul(kUnity, std::pow(2.0, (50.0 - 75.0) / 25.0)), kUnity / 2);
    EXPECT_EQ(envelopeRateMul(kUnity, 10.0), kUnity * 4);
    EXPECT_EQ(envelopeRateMul(kUnity, -1.0), kUnity / 4);
    EXPECT_EQ(envelopeRateMul(kUnity, std::nan("")), kUnity);
    EXPECT_EQ(envelopeRateMul(0, 1.0), 1);

    const struct
    {
        int key, sensitivity, offset;
    } cases[] = {{60, 7, 11}, {127, 7, 27}, {0, 7, 0},   {23, 7, 0},    {24, 7, 0},   {27, 7, 1},
                 {60, 0, 0},  {60, 3, 4},   {60, -1, 0}, {60, 255, 11}, {300, 7, 27}, {-5, 7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(keyRateScaling(c.key, c.sensitivity), c.offset) << c.key << " " << c.sensitivity;
}

TEST(OpEnvelope, AnyVoiceBytesGiveABoundedEnvelope)
{
    // Every signed byte value as rate and level, with extreme output levels and multipliers:
    // the level stays a valid log-level and a released envelope finishes.
    for (int32_t b = -128; b <= 127; b += 5)
        for (int32_t mul : {1, kUnity, INT_MAX})
            for (int32_t outLevel : {0, kFullOutput, INT_MAX})
            {
                OpEnvelope e = opStarted({b, 127 - b, b, -b}, {-b, b, 127, b}, outLevel, b, mul);
                for (int i = 0; i < 50; ++i)
                {
                    const int32_t l = e.step();
                    ASSERT_GE(l, 0);
                    ASSERT_LE(l, 4095 << 16);
                }
                e.keyOff();
                if (mul < kUnity)
                    continue; // finishes too, after up to 2^28 blocks
                // The slowest release (rate 0) from the highest level takes about 262000 blocks.
                ASSERT_LT(blocksThroughStage(e, 3), 270000);
                ASSERT_EQ(e.stage(), OpEnvelope::kFinished);
            }
}

PitchEnvelope pitchStarted(Four rates, Four levels, int32_t rateMul = kUnity)
{
    PitchEnvelope p;
    p.keyOn(rates, levels, rateMul);
    return p;
}

TEST(PitchEnvelope, LevelsAtFiftyGiveNoOffset)
{
    PitchEnvelope p = pitchStarted({99, 20, 0, 70}, {50, 50, 50, 50});
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(p.step(), 0);
    p.keyOff();
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(p.step(), 0);
    EXPECT_EQ(p.stage(), PitchEnvelope::kFinished);
}

TEST(PitchEnvelope, StartsAtL4AndGlidesToL1)
{
    // L4 = 0, L1 = 50: the note starts four octaves low and rises linearly at R1.
    PitchEnvelope p = pitchStarted({40, 99, 99, 99}, {50, 50, 50, 0});
    EXPECT_EQ(p.level(), -4 * (1 << 24));
    EXPECT_TRUE(p.rising());
    const int32_t inc = 27 * 1050; // pitch-rate table[40] × 1050 at rateMul 1.0
    EXPECT_EQ(p.increment(), inc);
    EXPECT_EQ(p.step(), -4 * (1 << 24) + inc);
    const long blocks = 1 + blocksThroughStage(p, 0);
    EXPECT_EQ(blocks, (4L * (1 << 24) + inc - 1) / inc); // reached in ceil(4 octaves / inc)
    EXPECT_EQ(p.level(), 0);

    // Held: stays at L3; released: goes back down to L4.
    for (int i = 0; i < 100; ++i)
        p.step();
    EXPECT_EQ(p.level(), 0);
    EXPECT_EQ(p.stage(), 3);
    p.keyOff();
    blocksThroughStage(p, 3);
    EXPECT_EQ(p.level(), -4 * (1 << 24));
}

TEST(PitchEnvelope, StagesFollowTheTables)
{
    const struct
    {
        int32_t level, offset;
    } levels[] = {{0, -128}, {17, -33}, {22, -28},  {50, 0},   {85, 35},
                  {86, 38},  {99, 127}, {-3, -128}, {250, 127}};
    for (const auto& c : levels)
    {
        const PitchEnvelope p = pitchStarted({50, 50, 50, 50}, {c.level, 50, 50, 50});
        EXPECT_EQ(p.target(), c.offset * (1 << 19)) << c.level;
    }
    const struct
    {
        int32_t rate, rateMul, inc;
    } rates[] = {{0, kUnity, 1050},
                 {99, kUnity, 255 * 1050},
                 {99, kUnity / 2, 255 * 525},
                 {50, rateRatioFor(44100.0), (41LL * 71332 * 1050) >> 16},
                 {-1, kUnity, 1050},
                 {120, kUnity, 255 * 1050},
                 {0, 0, 1}};
    for (const auto& c : rates)
    {
        const PitchEnvelope p = pitchStarted({c.rate, 50, 50, 50}, {99, 50, 50, 50}, c.rateMul);
        EXPECT_EQ(p.increment(), c.inc) << c.rate << " " << c.rateMul;
    }
}

TEST(PitchEnvelope, KeyOffMidwayReleasesFromTheCurrentOffset)
{
    PitchEnvelope p = pitchStarted({10, 99, 99, 60}, {99, 50, 50, 50});
    for (int i = 0; i < 20; ++i)
        p.step();
    ASSERT_EQ(p.stage(), 0);
    const int32_t reached = p.level();
    ASSERT_GT(reached, 0);
    p.keyOff();
    EXPECT_EQ(p.stage(), 3);
    EXPECT_EQ(p.level(), reached);
    EXPECT_FALSE(p.rising());
    EXPECT_EQ(p.step(), reached - p.increment());
    p.keyOff(); // ignored
    EXPECT_EQ(p.stage(), 3);
    blocksThroughStage(p, 3);
    EXPECT_EQ(p.level(), 0);
}

TEST(PitchEnvelope, AnyVoiceBytesStayWithinFourOctaves)
{
    for (int32_t b = -128; b <= 127; b += 3)
        for (int32_t mul : {0, kUnity, INT_MAX})
        {
            PitchEnvelope p = pitchStarted({b, -b, 127 - b, b}, {b, 127 - b, -b, b}, mul);
            for (int i = 0; i < 300; ++i)
            {
                const int32_t l = p.step();
                ASSERT_GE(l, -128 * (1 << 19));
                ASSERT_LE(l, 127 * (1 << 19));
            }
            p.keyOff();
            ASSERT_LT(blocksThroughStage(p, 3), 100000);
        }
}

} // namespace
} // namespace kf
