// Waveforms, the four operator kernels, both kinds of feedback, the noise
// generators and the per-block operator pass with its routing, silence and destinations.

#include "engine/OperatorKernel.h"

#include "CodePath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using kf::AlgFeedback;
using kf::FmBlock;
using kf::OpKernel;
using kf::OpState;
using Ops = std::array<OpState, 6>;

// Checks fixed-point FM synthesis on blocks of 64 samples, mostly bit for bit: expected samples
// come from the sine lookup, from fixed numbers, or from a second kernel run that starts in the
// same state. Kernels and the block pass change the operator and feedback state in place, so a
// test that needs a reference copies that state before the first run. A single kernel call renders
// one operator, while the block pass runs six in the order of an algorithm, links them through two
// buses and moves their phases on by 64 steps. The lookup tables must be built before anything is
// rendered. Gains and samples share one scale in which 2^24 is 1.0, and a phase of 2^24 is one
// full cycle.
constexpr int32_t kUnity = 1 << 24;
constexpr int32_t kQuarter = 1 << 22; // a quarter cycle of phase
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

class OperatorKernel : public testing::Test
{
protected:
    // Runs once before the first test of the suite. The lookups and kernels read these shared
    // tables, so a test run without this step would have no sine to compare with.
    static void SetUpTestSuite() { kf::buildFmTables(); }
};

// An operator at constant unity gain (gain0 = gain1 gives a zero ramp step).
OpState unityOp(int32_t freq, int32_t phase = 0, int wave = 0, int column = 0)
{
    // The start call comes first because it zeroes the phase and both gains; setting them earlier
    // would lose them. Its last argument, feedback 0, yields shift 16, which turns the operator's
    // own feedback off and lets wave 0 use the sine kernels. The column only selects the noise
    // seed.
    OpState op;
    kf::startOperator(op, column, wave, 0);
    op.gain0 = op.gain1 = kUnity;
    op.freq = freq;
    op.phase = phase;
    return op;
}

// Renders one block in overwrite mode. The operator and the feedback are taken by reference, so
// history and noise state carry over into the next call with the same objects.
FmBlock runKernel(OpKernel k, OpState& op, AlgFeedback& alg, const int32_t* input = nullptr, bool algFb = false)
{
    FmBlock out{};
    kf::runOperatorKernel(k, op, alg, input, algFb, out.data(), false);
    return out;
}

struct Pass
{
    // Has to start at zero, because carriers without a destination of their own add into it.
    FmBlock output{};
    FmBlock bus1{};
    FmBlock bus2{};
};

// Each call starts with cleared buses and output, so only the state in ops and alg links one block
// to the next. A null dest sends every carrier into the common output.
Pass renderPass(int algorithm, Ops& ops, AlgFeedback& alg, int32_t* const* dest = nullptr)
{
    Pass p;
    kf::renderOperators(algorithm, ops, alg, p.bus1, p.bus2, p.output.data(), dest);
    return p;
}

// --- Waveforms ------------------------------------------------------------------------------

// Reference shapes of waves 0..7 in double, over one cycle (u in 0..1).
double referenceWave(int wave, double u)
{
    // Waves 4 to 7 are waves 0 to 3 played at double speed in the first half of the cycle and
    // silent in the second. For example wave 5 at u = 3/8 becomes wave 1 at u = 3/4, which is 0.
    if (wave >= 4 && wave <= 7)
    {
        if (u >= 0.5)
            return 0.0;
        u *= 2.0;
        wave -= 4;
    }
    const double s = std::sin(2.0 * M_PI * u);
    switch (wave)
    {
    case 1: return u < 0.5 ? s : 0.0;
    case 2: return std::fabs(s);
    // Keeps quarters one and three, the two in which the magnitude of the sine climbs from 0 to 1.
    case 3: return (u < 0.25 || (u >= 0.5 && u < 0.75)) ? std::fabs(s) : 0.0;
    // Serves wave 0 and also numbers outside the known range, such as the 10 and -1 used below,
    // which must read as a plain sine.
    default: return s;
    }
}

TEST_F(OperatorKernel, WaveLookupFollowsEachShape)
{
    // Linear interpolation between 1024 sine entries errs by up to (2π/1024)²/8 × 2^24 ≈ 79.
    for (int wave : {0, 1, 2, 3, 4, 5, 6, 7, 10, -1})
        for (int32_t p = 0; p < (1 << 24); p += 4093)
        {
            // Dividing by 2^24 turns the phase into a fraction of a cycle, and multiplying by 2^24
            // puts the ideal value on the integer scale. Table entries lie 16384 phase units apart
            // and the step of 4093 does not divide that, so the phases fall at many different
            // points between two entries.
            const double ideal = referenceWave(wave, p / 16777216.0) * 16777216.0;
            // The limit of 96 leaves about 17 units above the interpolation error for rounding to
            // integers.
            ASSERT_NEAR(kf::waveLookup(wave, p), ideal, 96.0) << "wave " << wave << " phase " << p;
        }
}

TEST_F(OperatorKernel, WaveLookupPoints)
{
    struct Case
    {
        int wave;
        int32_t phase;
        int32_t value;
    };
    // Exact values at the points where a shape peaks, folds or goes silent. The 2X waves look up
    // the doubled phase: kQuarter / 2 becomes kQuarter, the sine peak. In the rows that test
    // masking, 5 << 24 is five whole cycles and kMin32 is -128 whole cycles, so both drop out and
    // leave the phase added to them.
    const Case cases[] = {
        {0, kQuarter, kUnity},
        {1, kQuarter, kUnity},
        {1, 0x800000, 0}, // HALF SINE is 0 from the half cycle on
        {1, 3 * kQuarter, 0},
        {2, 3 * kQuarter, kUnity}, // ABS SINE: the negative arch folds up
        {3, kQuarter - 1, kf::sinLookup(kQuarter - 1)},
        {3, kQuarter, 0}, // second quarter silent
        {3, 0x800000 + kQuarter / 2, -kf::sinLookup(0x800000 + kQuarter / 2)},
        {3, 3 * kQuarter, 0}, // fourth quarter silent
        {4, kQuarter / 2, kUnity},       // SINE 2X peaks at 1/8 cycle
        {4, 3 * kQuarter / 2, -kUnity},  // and troughs at 3/8
        {4, 0x800000, 0},                // second half silent
        {4, 0x800000 + kQuarter / 2, 0},
        {5, 3 * kQuarter / 2, 0},        // HALF SINE 2X: its own second half is 0
        {6, 3 * kQuarter / 2, kUnity},   // ABS SINE 2X
        {7, kQuarter / 4, kf::sinLookup(kQuarter / 2)},
        {7, 3 * kQuarter / 4, 0},
        // Only the low 24 bits of the phase count; unknown waves read as a sine.
        {4, (5 << 24) + kQuarter / 2, kUnity},
        {2, kMin32 + 3 * kQuarter, kUnity},
        {42, kQuarter, kUnity},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kf::waveLookup(c.wave, c.phase), c.value) << "wave " << c.wave << " phase " << c.phase;
}

TEST_F(OperatorKernel, TwoXWavesAreSilentInTheSecondHalf)
{
    // Doubling the phase and keeping 24 bits would by itself play the shape a second time from
    // 0x800000 on, so the silence needs its own cut at the half cycle.
    for (int wave = 4; wave <= 7; ++wave)
        for (int32_t p = 0x800000; p < (1 << 24); p += 997)
            ASSERT_EQ(kf::waveLookup(wave, p), 0) << wave << " " << p;
}

TEST_F(OperatorKernel, QuarterSineIsNeverNegativeAndRisesInQuartersOneAndThree)
{
    for (int wave : {3, 7})
        for (int32_t p = 0; p < (1 << 24); p += 311)
            ASSERT_GE(kf::waveLookup(wave, p), 0) << wave << " " << p;
    // Both audible quarters of wave 3 are walked, the first from phase 0 and the third from the
    // half cycle.
    for (int32_t start : {0, 2 * kQuarter})
    {
        // Starts below the lowest allowed value so that the first sample, which is 0, passes the
        // comparison.
        int32_t last = -1;
        for (int32_t p = start; p < start + kQuarter; p += 1024)
        {
            const int32_t v = kf::waveLookup(3, p);
            ASSERT_GE(v, last) << p;
            last = v;
        }
        EXPECT_EQ(kf::waveLookup(3, start), 0);
        // The last phase visited is 1024 short of the quarter's end, so the value is slightly
        // below unity; the margin of 2048 covers that gap and the interpolation error.
        EXPECT_GT(last, kUnity - 2048);
    }
}

// --- Operator set-up ------------------------------------------------------------------------

TEST_F(OperatorKernel, FeedbackShiftForSettings)
{
    struct Case
    {
        int feedback;
        int32_t shift;
    };
    // Settings 1 to 7 map to 8 minus the setting, so a higher setting means a smaller shift and
    // stronger feedback: 4 gives 4 and 7 gives 1. Zero and negative settings give 16, the value
    // for no feedback, and settings above 7 count as 7.
    const Case cases[] = {{0, 16}, {1, 7}, {4, 4}, {7, 1}, {-1, 16}, {-128, 16}, {8, 1}, {127, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(kf::feedbackShiftFor(c.feedback), c.shift) << c.feedback;
}

TEST_F(OperatorKernel, StartOperatorResetsAndLimits)
{
    struct Case
    {
        int column, wave, feedback;
        uint32_t seed;
        int32_t wantWave, wantShift;
    };
    // The last two rows show the clamping: column -3 takes the seed of column 0 and column 99 that
    // of column 5, waves end up in 0 to 9, feedback -9 counts as off and 127 as 7.
    const Case cases[] = {
        {0, 0, 0, 0x12345678u, 0, 16},  {1, 8, 7, 0xB06BD031u, 8, 1},  {2, 9, 1, 0x4EA349EAu, 9, 7},
        {3, 3, 3, 0xECDAC3A3u, 3, 5},   {4, 4, 0, 0x8B123D5Cu, 4, 16}, {5, 7, 2, 0x2949B715u, 7, 6},
        {-3, -5, -9, 0x12345678u, 0, 16}, {99, 127, 127, 0x2949B715u, 9, 1},
    };
    for (const auto& c : cases)
    {
        // The state is made dirty first, so a field that the start call failed to reset would show
        // up below.
        OpState op;
        op.phase = 77;
        op.hist0 = op.hist1 = 5;
        op.noiseLp = 3.0f;
        op.gain0 = op.gain1 = 9;
        kf::startOperator(op, c.column, c.wave, c.feedback);
        EXPECT_EQ(op.noise, c.seed);
        EXPECT_EQ(op.wave, c.wantWave);
        EXPECT_EQ(op.fbShift, c.wantShift);
        EXPECT_EQ(op.phase, 0);
        // The OR is 0 only if all four values are 0.
        EXPECT_EQ(op.hist0 | op.hist1 | op.gain0 | op.gain1, 0);
        EXPECT_EQ(op.noiseLp, 0.0f);
    }
}

// --- Kernels --------------------------------------------------------------------------------

TEST_F(OperatorKernel, PureSineOneCyclePerBlock)
{
    OpState op = unityOp(1 << 18); // 2^24 / 64: one cycle over the block
    AlgFeedback alg;
    const FmBlock out = runKernel(OpKernel::pureSine, op, alg);
    // Sample j reads phase j × 2^18, so the first sample uses the start phase itself and the
    // increment follows it.
    for (int j = 0; j < 64; ++j)
        ASSERT_EQ(out[static_cast<size_t>(j)], kf::sinLookup(j << 18)) << j;
    // 16 × 2^18 = 2^22 is the quarter cycle, the sine peak; sample 48 lands on three quarters, the
    // trough.
    EXPECT_EQ(out[16], kUnity);
    EXPECT_EQ(out[48], -kUnity);
}

TEST_F(OperatorKernel, GainRampsFromGain0ToGain1)
{
    // The gain moves by one step before the first sample, so sample j has gain0 + (j + 1) × step
    // and sample 63 has taken 64 steps. Because the step is rounded, the end can miss gain1: in
    // the last row the step is 33554431 and 64 of them make 2147483584, which is 25 above gain1
    // but still fits 32 bits.
    struct Case
    {
        int32_t gain0, gain1;
        int32_t first, last;
    };
    // Phase held at the sine peak, so each output sample is its gain.
    const Case cases[] = {
        {0, kUnity, 262144, kUnity},           // step (2^24 + 32) >> 6 = 262144
        {kUnity, 0, kUnity - 262144, 0},       // step (−2^24 + 32) >> 6 = −262144
        {kUnity, kUnity, kUnity, kUnity},      // flat
        {1000, 1064, 1001, 1064},              // step (64 + 32) >> 6 = 1
        {0, 2147483559, 33554431, 2147483584}, // the largest gain
    };
    for (const auto& c : cases)
    {
        OpState op = unityOp(0, kQuarter);
        op.gain0 = c.gain0;
        op.gain1 = c.gain1;
        AlgFeedback alg;
        const FmBlock out = runKernel(OpKernel::pureSine, op, alg);
        EXPECT_EQ(out[0], c.first) << c.gain0 << "→" << c.gain1;
        EXPECT_EQ(out[63], c.last) << c.gain0 << "→" << c.gain1;
    }
}

TEST_F(OperatorKernel, ModulatedSineAddsTheInputToThePhase)
{
    FmBlock input{};
    // The modulation runs from -100000 to 158237, so it both pulls the phase back and pushes it
    // forward.
    for (int j = 0; j < 64; ++j)
        input[static_cast<size_t>(j)] = j * 4099 - 100000;
    OpState op = unityOp(12345, 678);
    AlgFeedback alg;
    const FmBlock out = runKernel(OpKernel::modulatedSine, op, alg, input.data());
    for (int j = 0; j < 64; ++j)
        ASSERT_EQ(out[static_cast<size_t>(j)], kf::sinLookup(678 + j * 12345 + input[static_cast<size_t>(j)])) << j;
}

TEST_F(OperatorKernel, FeedbackSineUsesTheLastTwoOutputs)
{
    // With frequency and phase at 0 the feedback is the only thing that moves the sine, so each
    // output follows from the two before it.
    OpState op = unityOp(0);
    AlgFeedback alg{1, kQuarter, kQuarter}; // FEEDBACK 7: a quarter of the sum
    const FmBlock out = runKernel(OpKernel::feedbackSine, op, alg, nullptr, true);
    // The shift setting of 1 shows up as >> 2, because two outputs are summed: a quarter cycle
    // twice, divided by 4, gives an eighth of a cycle.
    const int32_t y0 = kf::sinLookup((kQuarter + kQuarter) >> 2);
    const int32_t y1 = kf::sinLookup((kQuarter + y0) >> 2);
    const int32_t y2 = kf::sinLookup((y0 + y1) >> 2);
    EXPECT_EQ(out[0], y0);
    EXPECT_EQ(out[1], y1);
    EXPECT_EQ(out[2], y2);
    // The history keeps the older output in hist0 and the newest in hist1, ready for the first
    // sample of the next block.
    EXPECT_EQ(alg.hist0, out[62]);
    EXPECT_EQ(alg.hist1, out[63]);
}

TEST_F(OperatorKernel, OwnFeedbackUsesTheOperatorsHistory)
{
    OpState op = unityOp(0);
    op.fbShift = 1;
    op.hist0 = op.hist1 = kQuarter;
    AlgFeedback alg;
    // Wave 0 alone is not enough for a sine kernel; a feedback shift other than 16 demands the
    // general one.
    ASSERT_EQ(kf::chooseKernel(op, false, false), OpKernel::general);
    const FmBlock out = runKernel(OpKernel::general, op, alg);
    const int32_t y0 = kf::sinLookup((kQuarter + kQuarter) >> 2);
    EXPECT_EQ(out[0], y0);
    EXPECT_EQ(out[1], kf::sinLookup((kQuarter + y0) >> 2));
    EXPECT_EQ(op.hist0, out[62]);
    EXPECT_EQ(op.hist1, out[63]);
    EXPECT_EQ(alg.hist0, 0); // untouched without algorithm feedback
}

TEST_F(OperatorKernel, KernelChoice)
{
    struct Case
    {
        int wave;
        int32_t fbShift;
        bool input, algFb;
        OpKernel kernel;
    };
    // The sine kernels need wave 0 and shift exactly 16; even an out-of-range shift such as -4
    // goes to the general kernel. When an input and algorithm feedback are both present, the input
    // wins and the feedback is ignored.
    const Case cases[] = {
        {0, 16, false, false, OpKernel::pureSine},    {0, 16, true, false, OpKernel::modulatedSine},
        {0, 16, false, true, OpKernel::feedbackSine}, {0, 16, true, true, OpKernel::modulatedSine},
        {1, 16, false, false, OpKernel::general},     {0, 7, false, false, OpKernel::general},
        {9, 16, true, true, OpKernel::general},       {0, -4, false, false, OpKernel::general},
    };
    for (const auto& c : cases)
    {
        OpState op;
        op.wave = c.wave;
        op.fbShift = c.fbShift;
        EXPECT_EQ(kf::chooseKernel(op, c.input, c.algFb), c.kernel);
    }
}

// The three sine kernels are the general kernel's special cases: same samples, same state.
TEST_F(OperatorKernel, SineKernelsMatchTheGeneralKernel)
{
    struct Case
    {
        OpKernel fast;
        bool input, algFb;
    };
    const Case cases[] = {
        {OpKernel::pureSine, false, false},
        {OpKernel::modulatedSine, true, false},
        {OpKernel::feedbackSine, false, true},
    };
    FmBlock input{};
    // The largest product, 63 × 7919 × 4111 = 2050965567, still fits int32_t, and the remainder
    // spreads the modulation from -4500000 to 4499999. A longer block or larger factors could
    // overflow here.
    for (int j = 0; j < 64; ++j)
        input[static_cast<size_t>(j)] = (j * 7919 * 4111) % 9000000 - 4500000;
    for (const auto& c : cases)
        for (bool add : {false, true})
        {
            OpState a = unityOp(300001, 99);
            a.gain0 = 1000;
            a.gain1 = 1 << 25;
            OpState b = a;
            // A nonzero history makes the feedback act from the first sample, and both kernels get
            // their own copy because they write back to it.
            AlgFeedback algA{2, 12345, -54321};
            AlgFeedback algB = algA;
            FmBlock outA{}, outB{};
            // The equal prefill matters in add mode, where old contents stay in the sum; in
            // overwrite mode it must disappear.
            outA.fill(7);
            outB.fill(7);
            for (int block = 0; block < 3; ++block)
            {
                kf::runOperatorKernel(c.fast, a, algA, c.input ? input.data() : nullptr, c.algFb, outA.data(), add);
                kf::runOperatorKernel(OpKernel::general, b, algB, c.input ? input.data() : nullptr, c.algFb,
                                      outB.data(), add);
                ASSERT_EQ(outA, outB) << static_cast<int>(c.fast) << " block " << block;
                // The phase is moved on here by one block of 64 steps, as the block pass does, so
                // the next block continues the wave. The gains stay as set, so the same ramp is
                // played in each block.
                a.phase += 64 * a.freq;
                b.phase += 64 * b.freq;
            }
            EXPECT_EQ(algA.hist0, algB.hist0);
            EXPECT_EQ(algA.hist1, algB.hist1);
        }
}

TEST_F(OperatorKernel, AddAccumulatesAndOverwriteReplaces)
{
    OpState op = unityOp(1 << 18);
    AlgFeedback alg;
    FmBlock dest{};
    dest.fill(1000);
    // Both runs have to begin in the same state, so the adding run works on a copy.
    OpState copy = op;
    kf::runOperatorKernel(OpKernel::pureSine, copy, alg, nullptr, false, dest.data(), true);
    for (int j = 0; j < 64; ++j)
        ASSERT_EQ(dest[static_cast<size_t>(j)], 1000 + kf::sinLookup(j << 18));
    // The buffer still holds the sums of the run above, so any sample that was added instead of
    // replaced would differ.
    kf::runOperatorKernel(OpKernel::pureSine, op, alg, nullptr, false, dest.data(), false);
    for (int j = 0; j < 64; ++j)
        ASSERT_EQ(dest[static_cast<size_t>(j)], kf::sinLookup(j << 18));
}

// --- Noise ----------------------------------------------------------------------------------

TEST_F(OperatorKernel, NoiseSequenceFromTheColumnSeed)
{
    struct Case
    {
        int column;
        std::array<int32_t, 4> first;
    };
    // noise = noise × 1664525 + 1013904223; y = noise as int32 >> 7.
    const Case cases[] = {
        {0, {15369806, -6659908, 4962293, 9877802}},
        {5, {-14001862, -1262812, 9810096, -5261838}},
    };
    for (const auto& c : cases)
    {
        // The wave number 8 selects the unpitched noise; only the column differs between the
        // cases, and with it the seed.
        OpState op = unityOp(0, 0, 8, c.column);
        AlgFeedback alg;
        const FmBlock out = runKernel(OpKernel::general, op, alg);
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(out[j], c.first[j]) << "column " << c.column << " sample " << j;
        for (int32_t v : out)
        {
            // An int32 shifted right by 7 lies in -2^24 to 2^24 - 1, and unity gain keeps it
            // there, hence the closed lower and open upper limit.
            ASSERT_GE(v, -kUnity);
            ASSERT_LT(v, kUnity);
        }
    }
}

TEST_F(OperatorKernel, NoiseRepeatsPerColumnAndIgnoresPhaseAndModulation)
{
    // The operator is started once and kept for four blocks, so the noise sequence runs on across
    // block borders instead of restarting.
    auto render = [](int column, int32_t freq, const int32_t* input) {
        OpState op = unityOp(freq, 12345, 8, column);
        AlgFeedback alg;
        std::vector<int32_t> all;
        for (int block = 0; block < 4; ++block)
        {
            const FmBlock out = runKernel(OpKernel::general, op, alg, input);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    FmBlock input{};
    input.fill(5000000);
    const auto first = render(2, 0, nullptr);
    EXPECT_EQ(render(2, 0, nullptr), first);          // a second note on the same column
    EXPECT_EQ(render(2, 777777, input.data()), first); // phase and modulation unused
    EXPECT_NE(render(3, 0, nullptr), first);          // another column, another sequence
}

TEST_F(OperatorKernel, PitchedNoiseAtFullBandwidth)
{
    // A frequency word this high clamps the filter coefficient to 1 (noiseLp = n) and the
    // compensation to 1.2; at the sine peak the first sample is k itself.
    OpState op = unityOp(kMax32, kQuarter, 9, 0);
    AlgFeedback alg;
    const FmBlock out = runKernel(OpKernel::general, op, alg);
    // This is the first noise value of column 0, as in the sequence test above. It is below 2^24,
    // so a float holds it exactly.
    const float n0 = 15369806.0f;
    // The 1.2 compensation lifts the sample to about 18.4 million, so pitched noise may exceed
    // unity.
    EXPECT_EQ(out[0], static_cast<int32_t>(static_cast<int64_t>(n0 * (1.2f * std::sqrt(1.0f)))));
}

TEST_F(OperatorKernel, PitchedNoiseIsDeterministicAndBounded)
{
    // The frequencies run from a standing phase to more than one full cycle per sample; 20000000
    // is above 2^24.
    for (int32_t freq : {0, 35, 1000, 153791, 3000000, 20000000})
    {
        auto render = [freq] {
            OpState op = unityOp(freq, 0, 9, 4);
            AlgFeedback alg;
            std::vector<int32_t> all;
            for (int block = 0; block < 200; ++block)
            {
                const FmBlock out = runKernel(OpKernel::general, op, alg);
                all.insert(all.end(), out.begin(), out.end());
                // Computed unsigned because the sum leaves the int32_t range within a few blocks
                // at high frequencies, where signed overflow would be undefined. Dropping the
                // upper bits does no harm, since only the low 24 count for the wave.
                op.phase = static_cast<int32_t>(static_cast<uint32_t>(op.phase) + 64u * static_cast<uint32_t>(freq));
            }
            return all;
        };
        const auto a = render();
        EXPECT_EQ(render(), a) << freq;
        int64_t peak = 0;
        for (int32_t v : a)
            peak = std::max<int64_t>(peak, std::abs(static_cast<int64_t>(v)));
        // The ceiling of 2^27 is eight times unity, well clear of the int32_t limit.
        EXPECT_LT(peak, int64_t{1} << 27) << freq;
        // At frequency 0 the phase stays at 0, where the sine is 0, so silence is a valid result
        // there.
        if (freq > 0)
        {
            EXPECT_GT(peak, 0) << freq;
        }
    }
}

// --- The block pass ---------------------------------------------------------------------------

TEST_F(OperatorKernel, SilenceThreshold)
{
    struct Case
    {
        int32_t gain0, gain1;
        bool sounds;
    };
    // An operator sounds as soon as either gain reaches 1120; negative gains count as silent. The
    // row {0, 1120} also gives a nonzero first sample, because the ramp step (1120 + 32) >> 6 = 18
    // is applied before it.
    const Case cases[] = {
        {1119, 1119, false}, {0, 0, false},    {-5, kMin32, false}, {1120, 0, true},
        {0, 1120, true},     {1119, 1120, true}, {kUnity, kUnity, true},
    };
    for (const auto& c : cases)
    {
        Ops ops{};
        ops[0] = unityOp(1000, kQuarter);
        ops[0].gain0 = c.gain0;
        ops[0].gain1 = c.gain1;
        AlgFeedback alg;
        const Pass p = renderPass(31, ops, alg); // algorithm 32: column 0 is a carrier
        // The phase sits on the sine peak, so the first sample equals the gain and is 0 only if
        // the operator was skipped.
        EXPECT_EQ(p.output[0] != 0, c.sounds) << c.gain0 << "/" << c.gain1;
        EXPECT_EQ(ops[0].phase, kQuarter + 64 * 1000); // the phase advances either way
    }
}

TEST_F(OperatorKernel, PhaseAdvanceWrapsAround)
{
    Ops ops{};
    ops[3].phase = kMax32 - 10;
    ops[3].freq = kMax32;
    ops[3].gain0 = ops[3].gain1 = kUnity;
    AlgFeedback alg;
    renderPass(31, ops, alg);
    // Wrapping is defined modulo 2^32 only for unsigned values. There 64 × (2^31 - 1) equals -64,
    // so the phase ends 64 below its start, at kMax32 - 74.
    const uint32_t expected = static_cast<uint32_t>(kMax32 - 10) + 64u * static_cast<uint32_t>(kMax32);
    EXPECT_EQ(static_cast<uint32_t>(ops[3].phase), expected);
}

TEST_F(OperatorKernel, Algorithm32SumsAllSixCarriers)
{
    Ops ops{};
    // Identical operators turn the mix into a plain multiple; six times unity is about 100 million
    // and fits int32_t without clipping.
    for (auto& op : ops)
        op = unityOp(100000, 4567);
    AlgFeedback alg;
    const Pass p = renderPass(31, ops, alg);
    OpState single = unityOp(100000, 4567);
    const FmBlock one = runKernel(OpKernel::pureSine, single, alg);
    for (size_t j = 0; j < 64; ++j)
        ASSERT_EQ(p.output[j], 6 * one[j]) << j;
}

TEST_F(OperatorKernel, Algorithm5IsThreeTwoOperatorStacks)
{
    // Columns (0,1), (2,3), (4,5) are modulator → carrier pairs; no feedback.
    Ops ops{};
    for (int c = 0; c < 6; ++c)
    {
        ops[static_cast<size_t>(c)] = unityOp(50000 + 7777 * c, 1000 * c);
        // A different gain ramp and frequency per column makes a mix-up between columns visible.
        ops[static_cast<size_t>(c)].gain1 = kUnity / (c + 1);
    }
    // Copied before the pass, because the pass advances the phases and the reference must start
    // where it started.
    Ops ref = ops;
    AlgFeedback alg;
    const Pass p = renderPass(4, ops, alg);

    FmBlock expected{};
    for (size_t pair = 0; pair < 3; ++pair)
    {
        // Each pair gets a fresh bus, so a carrier hears only its own modulator. The modulator
        // overwrites the bus, while the carrier adds to the samples of the earlier pairs.
        FmBlock bus{};
        AlgFeedback none;
        kf::runOperatorKernel(OpKernel::pureSine, ref[2 * pair], none, nullptr, false, bus.data(), false);
        kf::runOperatorKernel(OpKernel::modulatedSine, ref[2 * pair + 1], none, bus.data(), false, expected.data(),
                              true);
    }
    EXPECT_EQ(p.output, expected);
}

TEST_F(OperatorKernel, AlgorithmFeedbackActsOnlyWhereTheTableSaysSo)
{
    struct Case
    {
        // The pass takes a zero-based index, so index 3 is algorithm 4; the failure messages add
        // 1.
        int algorithm; // 0..31
        bool voiceFeedbackMatters;
    };
    // Algorithms 4 and 6 carry feedback bits 1 and 2 only: the voice setting changes nothing.
    const Case cases[] = {{3, false}, {5, false}, {0, true}, {4, true}, {31, true}};
    for (const auto& c : cases)
    {
        auto render = [&c](int32_t algShift, int32_t opShift) {
            Ops ops{};
            for (int col = 0; col < 6; ++col)
                ops[static_cast<size_t>(col)] = unityOp(90000 + 1000 * col);
            ops[0].fbShift = opShift;
            // One feedback object serves the three blocks, so the history starts at 0 and builds
            // up from the outputs.
            AlgFeedback alg{algShift, 0, 0};
            std::vector<int32_t> all;
            for (int block = 0; block < 3; ++block)
            {
                const Pass p = renderPass(c.algorithm, ops, alg);
                all.insert(all.end(), p.output.begin(), p.output.end());
            }
            return all;
        };
        // Shift 16 in both places switches both kinds of feedback off. Each of the other renders
        // changes just one of the two to shift 1, so a difference can be traced to that kind.
        const auto plain = render(16, 16);
        EXPECT_EQ(render(1, 16) != plain, c.voiceFeedbackMatters) << "algorithm " << c.algorithm + 1;
        // An operator's own feedback works in every algorithm.
        EXPECT_NE(render(16, 1), plain) << "algorithm " << c.algorithm + 1;
    }
}

TEST_F(OperatorKernel, SeparateDestinationsAreOverwrittenPerCarrier)
{
    Ops ops{};
    for (int c = 0; c < 6; ++c)
        ops[static_cast<size_t>(c)] = unityOp(40000 * (c + 1), 0);
    Ops ref = ops;
    std::array<FmBlock, 6> carrierBuf{};
    int32_t* dest[6];
    for (size_t c = 0; c < 6; ++c)
    {
        // The filler would remain in the sum if the pass added to a destination, so equality with
        // a plain kernel run proves that it overwrites.
        carrierBuf[c].fill(12345);
        dest[c] = carrierBuf[c].data();
    }
    AlgFeedback alg;
    const Pass p = renderPass(31, ops, alg, dest);
    for (size_t c = 0; c < 6; ++c)
    {
        AlgFeedback none;
        EXPECT_EQ(carrierBuf[c], runKernel(OpKernel::pureSine, ref[c], none)) << "column " << c;
    }
    EXPECT_EQ(p.output, FmBlock{}); // nothing went to the note output
}

TEST_F(OperatorKernel, ModulatorsIgnoreTheirDestinationEntry)
{
    // Algorithm 1: column 0 (OP6) is a modulator; its entry must stay untouched while the
    // carrier OP1 (column 5) uses its own.
    Ops ops{};
    for (int c = 0; c < 6; ++c)
        ops[static_cast<size_t>(c)] = unityOp(30000 + c);
    FmBlock modBuf{}, carrierBuf{};
    modBuf.fill(-3);
    // An entry may be null on its own: that carrier then goes to the common output while the
    // others keep their buffers.
    int32_t* dest[6] = {modBuf.data(), nullptr, nullptr, nullptr, nullptr, carrierBuf.data()};
    AlgFeedback alg;
    const Pass p = renderPass(0, ops, alg, dest);
    FmBlock untouched{};
    untouched.fill(-3);
    EXPECT_EQ(modBuf, untouched);
    EXPECT_NE(carrierBuf, FmBlock{});
    EXPECT_NE(p.output, FmBlock{}); // OP3 has no destination entry and adds into the output
}

TEST_F(OperatorKernel, ModulatorReadingAnEmptyBusRunsWithoutInput)
{
    // Algorithm 1 with OP6 silent: OP5 reads bus 1, which nothing has written this block,
    // so it runs as a plain sine; OP4, OP2 are silent overwriters and leave bus 1 alone.
    Ops ops{};
    // Only column 1, which is OP5, has a gain; the rest stay below the silence threshold.
    ops[1] = unityOp(123456, 789);
    OpState ref = ops[1];
    // The pass is called directly because the bus has to be filled beforehand, which renderPass
    // does not allow.
    Pass p;
    p.bus1.fill(9999999); // stale samples must not act as modulation
    // Strong voice feedback is switched on to show that it does not reach OP5 either.
    AlgFeedback alg{1, 0, 0};
    kf::renderOperators(0, ops, alg, p.bus1, p.bus2, p.output.data());
    AlgFeedback none;
    // Equality also shows that OP5 replaced the stale samples instead of adding to them.
    EXPECT_EQ(p.bus1, runKernel(OpKernel::pureSine, ref, none));
    EXPECT_EQ(p.output, FmBlock{});
}


TEST_F(OperatorKernel, WideSineKernelsGiveTheBitsOfTheBaselineKernels)
{
    // A fixed start value gives the same rounds in every run of one build, so a failing round can
    // be repeated.
    uint32_t r = 99;
    const auto next = [&r]
    {
        r = r * 1664525u + 1013904223u;
        return r;
    };
    for (int round = 0; round < 3000; ++round)
    {
        OpState op = unityOp(static_cast<int32_t>(next()), static_cast<int32_t>(next()));
        // Every gain from 0 up to where the wide kernels hand over to the plain ones, and beyond.
        op.gain0 = round % 10 == 0 ? kMax32 - static_cast<int32_t>(next() % 200) : static_cast<int32_t>(next() >> 1);
        // Shifting a random word right by one keeps the gain at 0 or above. Every tenth round puts
        // gain0 and every seventh puts gain1 within 199 of the maximum; in rounds divisible by 70
        // both are there.
        op.gain1 = round % 7 == 0 ? kMax32 - static_cast<int32_t>(next() % 200) : static_cast<int32_t>(next() >> 1);
        FmBlock input{};
        for (int32_t& v : input)
            v = static_cast<int32_t>(next());
        for (OpKernel k : {OpKernel::pureSine, OpKernel::modulatedSine})
            for (bool add : {false, true})
                for (kf::SimdLevel level : kf::test::levelsHere())
                {
                    // The baseline is the reference, and comparing it with itself would prove
                    // nothing.
                    if (level == kf::SimdLevel::baseline)
                        continue;
                    FmBlock wide{}, narrow{};
                    // The fill changes with the round, so add mode has old samples to keep and
                    // overwrite mode has some to replace.
                    wide.fill(static_cast<int32_t>(round));
                    narrow = wide;
                    AlgFeedback alg;
                    OpState a = op, b = op;
                    {
                        // The braces end the life of this object before the baseline run creates
                        // its own, so the two level choices do not overlap.
                        const kf::test::CodePath path(level);
                        kf::runOperatorKernel(k, a, alg, input.data(), false, wide.data(), add);
                    }
                    {
                        const kf::test::CodePath path(kf::SimdLevel::baseline);
                        kf::runOperatorKernel(k, b, alg, input.data(), false, narrow.data(), add);
                    }
                    ASSERT_EQ(wide, narrow) << "round " << round << " kernel " << static_cast<int>(k) << " add " << add
                                            << kf::test::levelName(level);
                }
    }
}

TEST_F(OperatorKernel, SineTableDeltasFitThirtyTwoBitInterpolation)
{
    // The wide kernels form delta × fraction (14 bits) in 32 bits.
    const auto& t = kf::fmTables().sine;
    // The deltas sit at the even indices, which is why the step is 2 and the message prints k / 2
    // as the entry number. The steepest part of the sine changes by about 2π / 1024 × 2^24 ≈
    // 102944 per entry; times the largest fraction 16383 that is about 1.69 × 10^9, below 2^31.
    for (size_t k = 0; k < t.size(); k += 2)
        ASSERT_LT(static_cast<int64_t>(std::abs(t[k])) * 16383, int64_t{1} << 31) << k / 2;
}


// --- Bad input ------------------------------------------------------------------------------

TEST_F(OperatorKernel, ExtremeStatesAndArgumentsStayDefined)
{
    // Run under ASan/UBSan in the sanitizer build: any shift, overflow or index problem
    // shows there. Here the results must at least be deterministic.
    const int32_t values[] = {kMin32, kMin32 + 1, -kUnity, -1, 0, 1, 1119, 1120, kUnity, 2147483559, kMax32};
    const int32_t shifts[] = {kMin32, -100, -1, 0, 1, 7, 15, 16, 17, 31, 32, 100, kMax32};
    const int waves[] = {-1000, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1000};
    const int algorithms[] = {std::numeric_limits<int>::min(), -1, 0, 3, 5, 15, 31, 32, std::numeric_limits<int>::max()};

    uint32_t rng = 1;
    auto pick = [&rng](auto const& arr) {
        rng = rng * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, so the index is taken from
        // higher ones. The array arrives by reference and keeps its type, which the sizeof
        // division needs.
        return arr[(rng >> 8) % (sizeof(arr) / sizeof(arr[0]))];
    };
    for (int round = 0; round < 400; ++round)
    {
        Ops ops{};
        for (auto& op : ops)
        {
            op.gain0 = pick(values);
            op.gain1 = pick(values);
            op.freq = pick(values);
            op.phase = pick(values);
            op.wave = pick(waves);
            op.fbShift = pick(shifts);
            op.hist0 = pick(values);
            op.hist1 = pick(values);
            op.noise = static_cast<uint32_t>(pick(values));
            // Infinity and NaN stand in the filter state so that the conversion from float to
            // integer meets values no integer can hold.
            const float lps[] = {0.0f, 1e30f, -1e30f, INFINITY, NAN, 16777216.0f};
            op.noiseLp = pick(lps);
        }
        // Braces evaluate their elements from left to right, so the three picks are drawn in a
        // fixed order.
        AlgFeedback alg{pick(shifts), pick(values), pick(values)};
        const int algorithm = pick(algorithms);
        // Both states are saved before the first pass changes them; the second pass must start
        // from exactly these values.
        const Ops start = ops;
        const AlgFeedback startAlg = alg;

        std::array<FmBlock, 6> carrierBuf{};
        int32_t* dest[6];
        for (size_t c = 0; c < 6; ++c)
            dest[c] = carrierBuf[c].data();
        // Odd rounds write to separate buffers, even rounds mix into the common output.
        const bool separate = (round & 1) != 0;

        Pass a;
        kf::renderOperators(algorithm, ops, alg, a.bus1, a.bus2, a.output.data(), separate ? dest : nullptr);

        Ops again = start;
        AlgFeedback againAlg = startAlg;
        Pass b;
        kf::renderOperators(algorithm, again, againAlg, b.bus1, b.bus2, b.output.data(), separate ? dest : nullptr);
        ASSERT_EQ(a.output, b.output) << "round " << round;
        for (size_t c = 0; c < 6; ++c)
        {
            // Equal phase and history mean that the following block would start alike too, not
            // just that this one sounded the same.
            ASSERT_EQ(ops[c].phase, again[c].phase);
            ASSERT_EQ(ops[c].hist1, again[c].hist1);
        }
    }
    // waveLookup with any wave number and phase.
    for (int wave : waves)
        for (int32_t p : values)
            EXPECT_LE(std::abs(static_cast<int64_t>(kf::waveLookup(wave, p))), int64_t{kUnity});
}

} // namespace
