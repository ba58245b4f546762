// The built lookup tables, their readers and the DX7 constant tables, checked
// against the reference numbers of the format and against extreme arguments.

#include "engine/FmTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace
{

// One octave, or one doubling of gain, in the log formats: 2^24 units.
constexpr int32_t kOct = 1 << 24;
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// The tables are built once for the whole suite, and the tests only read them or build them again.
// The sine and exponential tables interleave their entries: entry k has its delta to the next
// entry at index 2k and its value at 2k + 1. The helpers below hide that layout.
class FmTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { kf::buildFmTables(); }

    static int32_t sineValue(int k) { return kf::fmTables().sine[static_cast<size_t>(2 * k + 1)]; }
    static int32_t sineDelta(int k) { return kf::fmTables().sine[static_cast<size_t>(2 * k)]; }
    static int32_t expValue(int i) { return kf::fmTables().exp2[static_cast<size_t>(2 * i + 1)]; }
    static int32_t expDelta(int i) { return kf::fmTables().exp2[static_cast<size_t>(2 * i)]; }
};

// --- Number formats ------------------------------------------------------------------

TEST_F(FmTables, KeyPitchFormatPutsKey69At440Hz)
{
    // A log pitch of 0 means 1 Hz, so kLogKey0 is the log pitch of key 0 and each key adds one
    // semitone.
    const int32_t key69 = 69 * kf::kLogSemitone + kf::kLogKey0;
    EXPECT_NEAR(std::exp2(static_cast<double>(key69) / kOct), 440.0, 0.001);
    // A semitone is 2^24 / 12 rounded down to 1398101, which loses a third of a unit per key: 4
    // units per octave and 23 at key 69, far below the tolerance above.
    EXPECT_EQ(12 * kf::kLogSemitone, kOct - 4); // twelve rounded semitones make an octave
}

TEST_F(FmTables, RateRatioForSampleRates)
{
    struct Case
    {
        double rate;
        int32_t ratio;
    };
    // The ratio is 48000 / rate × 65536, rounded: 44100 gives 71331.7, stored as 71332. At 1e-9 Hz
    // the quotient is far beyond int32_t, so it is limited to the largest value.
    const Case cases[] = {
        {48000.0, 65536}, {96000.0, 32768}, {44100.0, 71332}, {24000.0, 131072}, {192000.0, 16384},
        // Invalid rates fall back to 48 kHz; a tiny one saturates.
        {0.0, 65536}, {-44100.0, 65536}, {std::nan(""), 65536}, {INFINITY, 65536}, {1e-9, kMax32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kf::rateRatioFor(c.rate), c.ratio) << "rate " << c.rate;
}

// --- Sine table and sinLookup ------------------------------------------------------------

TEST_F(FmTables, SineTableKeyPoints)
{
    EXPECT_EQ(sineValue(0), 0);
    // 1024 entries cover one cycle, so entry 256 is the quarter cycle with the peak of 2^24.
    EXPECT_EQ(sineValue(256), 16777216);
    EXPECT_EQ(sineValue(512), 0);
    EXPECT_EQ(sineValue(768), -16777216);
    // The second half is the negated first half.
    for (int k = 0; k < 512; ++k)
        ASSERT_EQ(sineValue(k + 512), -sineValue(k)) << k;
    // Deltas lead to the next value and the last one closes on value[0] = 0.
    for (int k = 0; k < 1023; ++k)
        ASSERT_EQ(sineDelta(k), sineValue(k + 1) - sineValue(k)) << k;
    EXPECT_EQ(sineDelta(1023), -sineValue(1023));
}

TEST_F(FmTables, SineTableFollowsTheSineWithinRotationRounding)
{
    // The rotation accumulates a little rounding; it stays within a few units of 2^24·sin.
    for (int k = 0; k < 1024; ++k)
    {
        const double ideal = std::sin(2.0 * M_PI * k / 1024.0) * 16777216.0;
        // Four units in 2^24 are an error of about 2.4e-7 of full scale.
        ASSERT_NEAR(sineValue(k), ideal, 4.0) << k;
    }
}

TEST_F(FmTables, SinLookupPoints)
{
    struct Case
    {
        int32_t phase;
        int32_t value;
    };
    // A cycle is 2^24 phase units, so 1 << 22 is a quarter. The kMin32 row sets only bit 31 on top
    // of three quarters, which leaves the low 24 bits, and so the result, unchanged.
    const Case cases[] = {
        {0, 0},
        {1 << 22, 16777216},
        {1 << 23, 0},
        {3 << 22, -16777216},
        // Bits 24 and up are ignored.
        {(1 << 24) + (1 << 22), 16777216},
        {kMin32 + (3 << 22), -16777216},
        {-(1 << 22), -16777216}, // −1/4 cycle is 3/4 cycle
    };
    for (const auto& c : cases)
        EXPECT_EQ(kf::sinLookup(c.phase), c.value) << "phase " << c.phase;
}

TEST_F(FmTables, SinLookupInterpolatesBetweenEntries)
{
    // Halfway between entries 10 and 11: value + (delta × 8192) >> 14.
    const int32_t p = (10 << 14) + 8192;
    // The upper 10 of the 24 phase bits pick the entry and the lower 14 are the fraction; with
    // 8192 as the fraction, the product shifted by 14 is delta >> 1.
    EXPECT_EQ(kf::sinLookup(p), sineValue(10) + (sineDelta(10) >> 1));
    // The top bits never matter.
    for (int32_t q : {0, 12345, 0x7FFFFF, 0xFFFFFF})
        for (int32_t hi : {1, 7, 127, -1, -128})
            ASSERT_EQ(kf::sinLookup(static_cast<int32_t>(static_cast<uint32_t>(hi) << 24 | static_cast<uint32_t>(q))),
                      kf::sinLookup(q));
}

// --- Exponential table and exp2Lookup ------------------------------------------------------

TEST_F(FmTables, Exp2TableEnds)
{
    // The values run through one octave, from 2^30 up to just below 2^31.
    EXPECT_EQ(expValue(0), 1 << 30);
    EXPECT_EQ(expDelta(1023), 1453143); // 2^31 − value[1023], unsigned
    // The end point 2^31 doesn't fit in int32_t, so the table reaches it only through the last
    // delta, and the sum has to be widened here.
    EXPECT_EQ(static_cast<int64_t>(expValue(1023)) + expDelta(1023), int64_t{1} << 31);
    for (int i = 0; i < 1023; ++i)
        ASSERT_EQ(expDelta(i), expValue(i + 1) - expValue(i)) << i;
    EXPECT_NEAR(expValue(512), std::sqrt(2.0) * (1 << 30), 2.0);
}

TEST_F(FmTables, Exp2LookupPoints)
{
    struct Case
    {
        int32_t x;
        int32_t gain;
    };
    // The gain is 2^(24 + x / 2^24): no offset gives 2^24, 24 octaves down gives 1, and 6 octaves
    // up gives 2^30. 0x14FFFFFF is 21 octaves less one unit, so the fourth row asks for 7 octaves
    // less one unit, just short of overflowing int32_t.
    const Case cases[] = {
        {0, 16777216},
        {kOct, 33554432},
        {-kOct, 8388608},
        {0x14FFFFFF - 14 * kOct, 2147483559}, // the largest operator argument
        {-24 * kOct, 1},
        {6 * kOct, 1 << 30},
        {-10 * kOct, 1 << 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kf::exp2Lookup(c.x), c.gain) << "x " << c.x;
}

TEST_F(FmTables, Exp2LookupApproximatesPowersOfTwo)
{
    // The odd step lands on different entries and fractions in the 14 octaves, so interpolation is
    // tested as well as the table.
    for (int32_t x = -8 * kOct; x <= 6 * kOct; x += 3456789)
    {
        const double ideal = std::exp2(24.0 + static_cast<double>(x) / kOct);
        // The relative part allows for interpolation, the 1.0 for whole-number results. At -8
        // octaves the ideal is 65536 and the relative part is only 0.13, so the 1.0 dominates.
        ASSERT_NEAR(kf::exp2Lookup(x), ideal, ideal * 2e-6 + 1.0) << x;
    }
}

// --- Frequency table and freqLookup --------------------------------------------------------

TEST_F(FmTables, FrequencyTableEnds)
{
    // Unlike the other two tables this one holds plain values, with entry 1024 as the end point of
    // the octave. Entry 0 is the word for 1 Hz, 349.525, scaled up by 2^20.
    const auto& t = kf::fmTables().freq;
    EXPECT_EQ(t[0], 366503876);                  // round(2^44 / 48000)
    EXPECT_NEAR(t[1024], 2.0 * 366503875.9253333, 2.0); // one octave above
    EXPECT_NEAR(t[512], std::sqrt(2.0) * 366503875.9253333, 2.0);
}

TEST_F(FmTables, FreqLookupOfKey69Is440Hz)
{
    const int32_t key69 = 69 * kf::kLogSemitone + kf::kLogKey0;
    // 440 × 2^24 / 48000 = 153791.1: the word is the phase step per sample.
    EXPECT_EQ(kf::freqLookup(key69), 153791);
    // A note at 96 kHz multiplies by the rate ratio (32768) and shifts by 16: half the word.
    const int64_t at96k = (static_cast<int64_t>(kf::freqLookup(key69)) * kf::rateRatioFor(96000.0)) >> 16;
    EXPECT_EQ(at96k, 153791 / 2);
}

TEST_F(FmTables, FreqLookupGivesFrequencyWordsAt48k)
{
    for (double hz : {0.01, 1.0, 8.1758, 27.5, 440.0, 1000.0, 4186.0, 20000.0, 1e6})
    {
        const auto x = static_cast<int32_t>(std::lround(std::log2(hz) * kOct));
        // At 0.01 Hz the ideal word is only about 3.5, so the absolute part of the tolerance
        // decides there; at 1 MHz the relative part does.
        const double ideal = hz * 16777216.0 / 48000.0;
        ASSERT_NEAR(kf::freqLookup(x), ideal, ideal * 2e-6 + 1.0) << hz << " Hz";
    }
}

// --- Extreme arguments ----------------------------------------------------------------------

TEST_F(FmTables, LookupsOfExtremeArgumentsStayDefinedAndMonotonic)
{
    const int32_t freqTop = kf::freqLookup(21 * kOct - 1); // last defined argument
    // The gain lookup tops out 14 octaves lower than the frequency lookup, at 7 octaves less one
    // unit.
    const int32_t gainTop = kf::exp2Lookup(7 * kOct - 1);
    EXPECT_EQ(gainTop, 2147483559);

    // Both ends of int32_t, values around zero, values far below the useful range, and values on
    // either side of 21 octaves, where the frequency lookup stops growing.
    const int32_t specials[] = {kMin32, kMin32 + 1, -32 * kOct, -25 * kOct, -12 * kOct,
                                -11 * kOct, -1, 0, 1, 20 * kOct, 21 * kOct, 21 * kOct + 5, 22 * kOct,
                                kMax32 - 1, kMax32};
    for (int32_t x : specials)
    {
        const int32_t f = kf::freqLookup(x);
        EXPECT_GE(f, 0) << x;
        EXPECT_LE(f, freqTop) << x;
        const int32_t g = kf::exp2Lookup(x);
        EXPECT_GE(g, 0) << x;
        EXPECT_LE(g, gainTop) << x;
        const int32_t s = kf::sinLookup(x);
        EXPECT_LE(std::abs(s), 1 << 24) << x;
    }
    // Beyond the top both lookups hold their largest result rather than wrapping, and far below
    // they reach 0.
    EXPECT_EQ(kf::freqLookup(kMax32), freqTop);
    EXPECT_EQ(kf::exp2Lookup(kMax32), gainTop);
    EXPECT_EQ(kf::freqLookup(kMin32), 0);
    EXPECT_EQ(kf::exp2Lookup(kMin32), 0);

    // Sweep the whole 32-bit range: both lookups never decrease.
    int32_t lastF = kf::freqLookup(kMin32);
    int32_t lastG = kf::exp2Lookup(kMin32);
    // The counter is 64 bits wide so that stepping past kMax32 ends the loop instead of
    // overflowing. 65535 steps of 65537 make 2^32 - 1, so the sweep lands exactly on kMax32, and
    // the low bits change with each step.
    for (int64_t x = kMin32; x <= kMax32; x += 65537)
    {
        const int32_t f = kf::freqLookup(static_cast<int32_t>(x));
        const int32_t g = kf::exp2Lookup(static_cast<int32_t>(x));
        ASSERT_GE(f, lastF) << x;
        ASSERT_GE(g, lastG) << x;
        lastF = f;
        lastG = g;
    }
}

TEST_F(FmTables, BuildingAgainFromManyThreadsChangesNothing)
{
    // A full copy, not a reference, so that it keeps the old contents whatever the rebuilds do.
    const kf::FmTableData before = kf::fmTables();
    std::vector<std::thread> threads;
    // The suite set-up has already built the tables, so these four concurrent calls are repeats.
    // They are joined before the comparison, so no builder is running while the tables are read.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { kf::buildFmTables(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(kf::fmTables().freq, before.freq);
    EXPECT_EQ(kf::fmTables().sine, before.sine);
    EXPECT_EQ(kf::fmTables().exp2, before.exp2);
}

// --- Constant tables --------------------------------------------------------------------------

TEST_F(FmTables, OutputLevelScale)
{
    struct Case
    {
        int level;
        int32_t scaled;
    };
    // From 20 up the rows fit level + 28 (50 gives 78, 99 gives 127); below that the curve is
    // steeper and drops to 0.
    const Case cases[] = {
        {0, 0}, {1, 5}, {10, 31}, {19, 46}, {20, 48}, {50, 78}, {99, 127},
        // Bytes outside 0..99 are limited.
        {-1, 0}, {-128, 0}, {100, 127}, {127, 127}, {std::numeric_limits<int>::max(), 127},
        {std::numeric_limits<int>::min(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kf::outputLevelScale(c.level), c.scaled) << "level " << c.level;
}

TEST_F(FmTables, VelocityTable)
{
    struct Case
    {
        int velocity;
        int32_t value;
    };
    // Velocities 0 and 1 share a value, as do 126 and 127; arguments outside 0..127 read the
    // nearest end.
    const Case cases[] = {
        {0, 0}, {1, 0}, {2, 70}, {64, 206}, {100, 240}, {126, 254}, {127, 254},
        {-1, 0}, {-128, 0}, {128, 254}, {1000, 254},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kf::velocityFactor(c.velocity), c.value) << "velocity " << c.velocity;
    // Equal neighbours are allowed, but a harder key press must not read a lower value.
    for (size_t i = 1; i < kf::kVelocityTable.size(); ++i)
        EXPECT_GE(kf::kVelocityTable[i], kf::kVelocityTable[i - 1]) << i;
}

TEST_F(FmTables, CoarseRatioTable)
{
    // Coarse 0 stands for the ratio 1/2, one octave down. The loop below starts at 1 because
    // log2(0) has no finite value.
    EXPECT_EQ(kf::kCoarseRatio[0], -16777216);
    EXPECT_EQ(kf::kCoarseRatio[1], 0);
    EXPECT_EQ(kf::kCoarseRatio[2], 16777216);
    EXPECT_EQ(kf::kCoarseRatio[3], 26591258);
    for (int n = 1; n < 32; ++n)
        EXPECT_EQ(kf::kCoarseRatio[static_cast<size_t>(n)], std::llround(std::log2(n) * kOct)) << n;
    // The coarse byte is masked with 31.
    struct Case
    {
        int coarse;
        int index;
    };
    // Out-of-range bytes wrap here instead of being limited as in the other readers: 33 & 31 is 1,
    // and -1 & 31 is 31.
    const Case cases[] = {{0, 0}, {31, 31}, {32, 0}, {33, 1}, {127, 31}, {-1, 31}, {-128, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(kf::coarseRatio(c.coarse), kf::kCoarseRatio[static_cast<size_t>(c.index)]) << c.coarse;
}

TEST_F(FmTables, KeyScaleCurve)
{
    struct Case
    {
        int group;
        int32_t value;
    };
    // The curve ends at group 32 with 250; larger groups hold that value and negative ones read 0.
    const Case cases[] = {{0, 0}, {9, 9}, {10, 11}, {20, 66}, {31, 238}, {32, 250}, {33, 250}, {100, 250}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(kf::keyScaleCurve(c.group), c.value) << "group " << c.group;
}

TEST_F(FmTables, PitchEnvelopeLevelTable)
{
    EXPECT_EQ(kf::kPitchEnvLevel.size(), 100u);
    EXPECT_EQ(kf::kPitchEnvLevel[0], -128);
    EXPECT_EQ(kf::kPitchEnvLevel[21], -29);
    EXPECT_EQ(kf::kPitchEnvLevel[50], 0); // no offset
    EXPECT_EQ(kf::kPitchEnvLevel[99], 127);
    // Entries 17 to 85 climb from -33 to 35 in 68 single steps; outside that stretch the steps may
    // be larger, as from 85 to 86.
    for (size_t i = 17; i < 85; ++i)
        ASSERT_EQ(kf::kPitchEnvLevel[i + 1] - kf::kPitchEnvLevel[i], 1) << i; // steps of 1
    for (size_t i = 1; i < 100; ++i)
        ASSERT_GT(kf::kPitchEnvLevel[i], kf::kPitchEnvLevel[i - 1]) << i;
    EXPECT_EQ(kf::kPitchEnvLevel[85], 35);
    EXPECT_EQ(kf::kPitchEnvLevel[86], 38);
    EXPECT_EQ(kf::pitchEnvLevel(-7), -128);
    EXPECT_EQ(kf::pitchEnvLevel(127), 127);
    // ±128 table steps, shifted left by 19, span ±4 octaves.
    EXPECT_EQ(kf::pitchEnvLevel(0) * (1 << 19), -4 * kOct);
}

TEST_F(FmTables, PitchEnvelopeRateTableAndTimeUnit)
{
    EXPECT_EQ(kf::kPitchEnvRate.size(), 100u);
    EXPECT_EQ(kf::kPitchEnvRate[0], 1);
    EXPECT_EQ(kf::kPitchEnvRate[50], 41);
    EXPECT_EQ(kf::kPitchEnvRate[95], 211);
    EXPECT_EQ(kf::kPitchEnvRate[96], 232);
    EXPECT_EQ(kf::kPitchEnvRate[99], 255);
    // Neighbouring rates may be equal, unlike the levels, which have to rise strictly.
    for (size_t i = 1; i < 100; ++i)
        ASSERT_GE(kf::kPitchEnvRate[i], kf::kPitchEnvRate[i - 1]) << i;
    EXPECT_EQ(kf::pitchEnvRate(-1), 1);
    EXPECT_EQ(kf::pitchEnvRate(120), 255);
    // The pitch envelope moves by rate value × 1050 per block at 48 kHz. At rate 99 that is 255 ×
    // 1050 = 267750, so four octaves take 251 blocks.
    EXPECT_EQ(kf::kPitchEnvTimeUnit, 1050);
}

TEST_F(FmTables, BoundedReadersAcceptEverySignedByte)
{
    // Voice bytes may arrive as signed values, so negative arguments must also give a result
    // within the table's range.
    for (int b = -128; b <= 127; ++b)
    {
        EXPECT_GE(kf::outputLevelScale(b), 0);
        EXPECT_LE(kf::outputLevelScale(b), 127);
        EXPECT_GE(kf::velocityFactor(b), 0);
        EXPECT_LE(kf::velocityFactor(b), 254);
        EXPECT_GE(kf::keyScaleCurve(b), 0);
        EXPECT_GE(kf::pitchEnvLevel(b), -128);
        EXPECT_GE(kf::pitchEnvRate(b), 1);
        EXPECT_GE(kf::coarseRatio(b), -16777216);
    }
}

} // namespace
