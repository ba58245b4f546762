/*
 * Runs short hand-made stereo blocks through the gain, limiter, non-finite guard and meter of an
 * output stage and compares the samples with values worked out separately. Blocks are changed in
 * place through their view, so a test can pass the same block from one step to the next. The gain,
 * the limiter envelope and the held meter peak live in the stage and carry over from block to
 * block. For that reason the tests build a fresh stage wherever a case must start from rest, and
 * feed several blocks to one stage where the carry-over itself is tested.
 */
#include "StereoBuffer.h"
#include "synth/OutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

using kf::test::StereoBuffer;

// With steady input on both channels, any change along the block must come from the stage.
StereoBuffer constantBlock(int n, float left, float right)
{
    StereoBuffer b(n);
    for (int j = 0; j < n; ++j)
    {
        b.setSample(0, j, left);
        b.setSample(1, j, right);
    }
    return b;
}

TEST(OutputStage, OutGainSetsAtOnceThenGlidesOverTwentyMilliseconds)
{
    struct Case
    {
        float outDb, factor;
    };
    // The factors are 10^(dB / 20): -24 dB gives 10^-1.2 = 0.0630957 and 6 dB gives 10^0.3 =
    // 1.9952623.
    const Case cases[] = {{-24.0f, 0.0630957f}, {0.0f, 1.0f}, {6.0f, 1.9952623f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outDb);
        // Each case needs its own stage, because only the first block after a prepare takes its
        // gain at once; a reused stage would glide from the previous case.
        kf::OutputStage stage;
        stage.prepare(48000.0);
        auto block = constantBlock(480, 0.25f, -0.125f);
        stage.applyGain(block.view(), 480, c.outDb);
        for (int j = 0; j < 480; ++j)
        {
            ASSERT_NEAR(block.getSample(0, j), 0.25f * c.factor, 1e-6f);
            ASSERT_NEAR(block.getSample(1, j), -0.125f * c.factor, 1e-6f);
        }
    }

    // After the first block a change glides: 960 samples from -24 dB to 0 dB.
    kf::OutputStage stage;
    stage.prepare(48000.0);
    auto first = constantBlock(64, 1.0f, 1.0f);
    stage.applyGain(first.view(), 64, -24.0f);
    // 20 ms at 48 kHz is 960 samples, so the last 240 of these 1200 show that the gain stays put
    // once it has arrived.
    auto glide = constantBlock(1200, 1.0f, 1.0f);
    stage.applyGain(glide.view(), 1200, 0.0f);
    // The glide is linear in the factor, not in decibels, and its first sample is already one step
    // up. Sample j therefore carries j + 1 steps: sample 479 has 480 of them, about 0.0631 +
    // 0.4685 = 0.5315, and sample 959 lands on 1.
    const float step = (1.0f - 0.0630957f) / 960.0f;
    EXPECT_NEAR(glide.getSample(0, 0), 0.0630957f + step, 1e-5f);
    EXPECT_NEAR(glide.getSample(1, 479), 0.0630957f + 480 * step, 1e-4f);
    EXPECT_FLOAT_EQ(glide.getSample(0, 959), 1.0f);
    EXPECT_FLOAT_EQ(glide.getSample(0, 1199), 1.0f);
    for (int j = 1; j < 960; ++j)
        ASSERT_GT(glide.getSample(0, j), glide.getSample(0, j - 1));

    // A new prepare makes the next block jump again.
    stage.prepare(44100.0);
    // Eight samples are far fewer than a glide at 44.1 kHz (882 samples), so a gliding gain would
    // still be near 1.0 here.
    auto jump = constantBlock(8, 1.0f, 1.0f);
    stage.applyGain(jump.view(), 8, 6.0f);
    EXPECT_NEAR(jump.getSample(0, 0), 1.9952623f, 1e-5f);
}

TEST(OutputStage, PlusSixDecibelsIsHeldAtFullScaleByTheLimiter)
{
    kf::OutputStage stage;
    stage.prepare(48000.0);
    auto block = constantBlock(4800, 0.9f, -0.3f);
    stage.applyGain(block.view(), 4800, 6.0f);
    stage.limit(block.view(), 4800);
    EXPECT_FLOAT_EQ(block.getSample(0, 0), 1.0f);
    // The two channels are limited together: the right keeps its ratio to the left.
    EXPECT_NEAR(block.getSample(1, 0), -1.0f / 3.0f, 1e-6f);
    for (int j = 0; j < 4800; ++j)
        ASSERT_LE(std::abs(block.getSample(0, j)), 1.0f);
    // The envelope follows the level before limiting, 0.9 × 1.9952623 = 1.7957, not the 1.0 that
    // leaves the limiter. The steady input renews that peak at each sample, so it does not
    // release.
    EXPECT_NEAR(stage.getLimiterEnvelope(), 0.9f * 1.9952623f, 1e-5f);
}

TEST(OutputStage, SinglePeakIsLimitedAndReleasesInAboutThirtyFiveMilliseconds)
{
    kf::OutputStage stage;
    stage.prepare(48000.0);
    auto block = constantBlock(4800, 0.5f, 0.25f);
    // The limiter has no look-ahead or attack time to wait for: the peak itself must come out as
    // 2.0 / 2.0 = 1. The 0.5 that follows lies under full scale, so from then on the envelope only
    // releases.
    block.setSample(0, 0, 2.0f);
    block.setSample(1, 0, 0.0f);
    stage.limit(block.view(), 4800);
    EXPECT_FLOAT_EQ(block.getSample(0, 0), 1.0f);

    // Afterwards the samples are divided by 2 e^(-t / 50 ms) until that reaches 1:
    // t = 50 ms × ln 2 = 34.7 ms = 1663.5 samples.
    const double coefficient = std::exp(-1.0 / (0.05 * 48000.0));
    int recovered = -1;
    for (int j = 1; j < 4800; ++j)
    {
        const double envelope = std::max(1.0, 2.0 * std::pow(coefficient, j));
        ASSERT_NEAR(block.getSample(0, j), 0.5 / envelope, 1e-4) << j;
        ASSERT_NEAR(block.getSample(1, j), 0.25 / envelope, 1e-4) << j;
        // Exact equality works because an envelope of exactly 1 leaves the sample untouched, while
        // one slightly above it still scales the sample down.
        if (recovered < 0 && block.getSample(0, j) == 0.5f)
            recovered = j;
    }
    // The first whole sample after 1663.5 is 1664; the margin of 3 covers rounding in the repeated
    // float multiplications. If the level never recovered, the -1 would fail here.
    EXPECT_NEAR(recovered, 1664, 3);
    EXPECT_FLOAT_EQ(stage.getLimiterEnvelope(), 1.0f);
}

// The limiter looks over stretches within full scale at once while it rests; it must give the
// bits of the plain per-sample recipe, with peaks anywhere (at a stretch's edges, exactly at full
// scale, just above it), in any host block size and on one channel.
TEST(OutputStage, TheLimiterGivesTheBitsOfThePerSampleRecipe)
{
    constexpr double kRate = 44100.0;
    constexpr int kSamples = 6000;
    StereoBuffer signal(kSamples);
    for (int j = 0; j < kSamples; ++j)
    {
        // The sine stays at or below 0.7, so outside the peaks added below the limiter has no
        // reason to act.
        const float s = 0.7f * std::sin(0.01f * static_cast<float>(j));
        signal.setSample(0, j, s);
        signal.setSample(1, j, -0.5f * s);
    }
    const int peaks[] = {0, 31, 32, 63, 700, 2047, 2048, 4000};
    // Even positions go to the left channel and odd ones to the right, so either channel must be
    // able to raise the shared envelope. A 1.8 peak takes 2205 × ln 1.8, about 1296 samples, to
    // release, so the barely excessive samples at 2047 and 3900 meet a limiter at rest.
    for (int at : peaks)
        signal.setSample(at % 2, at, at == 700 ? 1.0f : (at == 2047 ? -1.0000001f : 1.8f));
    signal.setSample(0, 5000, -1.0f);
    signal.setSample(0, 3900, 1.0000001f);

    // The recipe, sample by sample.
    StereoBuffer expected = signal;
    const auto release = static_cast<float>(std::exp(-1.0 / (0.05 * kRate)));
    float envelope = 1.0f;
    for (int j = 0; j < kSamples; ++j)
    {
        const float p = std::max(std::abs(expected.getSample(0, j)), std::abs(expected.getSample(1, j)));
        // The old envelope decays once before it competes with the new peak, and the floor of 1
        // keeps quiet signals from being amplified. Scaling by the reciprocal matters too: a
        // direct division could round to different bits.
        envelope = std::max({1.0f, p, envelope * release});
        if (envelope > 1.0f)
            for (int ch = 0; ch < 2; ++ch)
                expected.setSample(ch, j, expected.getSample(ch, j) * (1.0f / envelope));
    }

    for (int block : {1, 31, 512, 1000})
    {
        SCOPED_TRACE(block);
        kf::OutputStage stage;
        stage.prepare(kRate);
        StereoBuffer out = signal;
        for (int first = 0; first < kSamples; first += block)
        {
            // The blocks are windows into one buffer, and the last is shortened to fit: with 31
            // samples per block, 193 blocks cover 5983 and 17 remain. The stage is prepared once,
            // before the first block, so a release can run across block borders.
            float* const channels[2] = {out.view().channels[0] + first, out.view().channels[1] + first};
            stage.limit({channels, 2, std::min(block, kSamples - first)}, std::min(block, kSamples - first));
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < kSamples; ++j)
                ASSERT_EQ(out.getSample(ch, j), expected.getSample(ch, j)) << "channel " << ch << ", sample " << j;
    }

    // One channel: its own peaks alone.
    kf::OutputStage mono;
    mono.prepare(kRate);
    StereoBuffer out = signal;
    float* const channel[1] = {out.view().channels[0]};
    mono.limit({channel, 1, kSamples}, kSamples);
    // The envelope starts again from rest, since it still holds the end of the stereo run.
    envelope = 1.0f;
    for (int j = 0; j < kSamples; ++j)
    {
        // The input is read from the untouched signal, because the limiter has already overwritten
        // its own copy.
        const float x = signal.getSample(0, j);
        envelope = std::max({1.0f, std::abs(x), envelope * release});
        ASSERT_EQ(out.getSample(0, j), envelope > 1.0f ? x * (1.0f / envelope) : x) << "sample " << j;
    }
}

TEST(OutputStage, GuardClearsABlockWithAnyNonFiniteSample)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int channel, position;
        float value;
    };
    const Case cases[] = {{0, 0, nan}, {1, 255, nan}, {0, 100, inf}, {1, 7, -inf}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "channel " << c.channel << " at " << c.position << " = " << c.value);
        kf::OutputStage stage;
        stage.prepare(48000.0);
        // A loud block first, so the limiter envelope and the held peak are up.
        auto loud = constantBlock(256, 1.5f, 0.5f);
        // The steady 1.5 lifts the envelope to 1.5 and leaves the limiter at 1.0, so the meter
        // then reads about 0 dB.
        stage.limit(loud.view(), 256);
        stage.meter(loud.view(), 256);
        ASSERT_GT(stage.getLimiterEnvelope(), 1.0f);
        ASSERT_GT(stage.getMeterDb(), -1.0f);

        auto bad = constantBlock(256, 0.5f, 0.5f);
        bad.setSample(c.channel, c.position, c.value);
        EXPECT_TRUE(stage.guardNonFinite(bad.view(), 256));
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < 256; ++j)
                ASSERT_EQ(bad.getSample(ch, j), 0.0f);
        // An envelope left at 1.5 would go on turning down the good blocks that follow.
        EXPECT_FLOAT_EQ(stage.getLimiterEnvelope(), 1.0f);
        // 256 samples of silence would lower a surviving peak by only about 1 dB, so a reading at
        // the floor proves that it was dropped.
        stage.meter(bad.view(), 256);
        EXPECT_FLOAT_EQ(stage.getMeterDb(), kf::OutputStage::kFloorDb) << "the held peak starts over";
    }

    kf::OutputStage stage;
    // Very large and very small values are still finite, so the guard must report nothing and
    // leave the block alone.
    auto fine = constantBlock(64, 1e30f, -1e-38f);
    EXPECT_FALSE(stage.guardNonFinite(fine.view(), 64));
    EXPECT_EQ(fine.getSample(0, 63), 1e30f);
}

TEST(OutputStage, MeterFallsSixtyDecibelsPerThreeTenthsOfASecondToTheFloor)
{
    kf::OutputStage stage;
    stage.prepare(48000.0);
    auto loud = constantBlock(480, 0.0f, 0.0f);
    // One negative sample on the right is enough to show that the meter takes the absolute peak of
    // both channels: 20 log10(0.5) = -6.0206 dB.
    loud.setSample(1, 17, -0.5f);
    stage.meter(loud.view(), 480);
    EXPECT_NEAR(stage.getMeterDb(), -6.0206f, 1e-3f);

    // A block of no samples changes nothing.
    StereoBuffer empty(0);
    stage.meter(empty.view(), 0);
    EXPECT_NEAR(stage.getMeterDb(), -6.0206f, 1e-3f);

    // 0.5 falls below 1e-6 (-120 dB) after 114 dB, 0.570 s: the meter sits on the floor only then.
    auto silent = constantBlock(480, 0.0f, 0.0f);
    float previous = stage.getMeterDb();
    for (int block = 1; block <= 70; ++block)
    {
        stage.meter(silent.view(), 480);
        const float db = stage.getMeterDb();
        // Each 10 ms block lowers the reading by 2 dB, the first silent one included: -8.02 after
        // block 1, -118.02 after block 56, and the floor from block 57 on.
        const float expected = std::max(-6.0206f - 60.0f * (block * 0.01f) / 0.3f, -120.0f);
        ASSERT_NEAR(db, expected, 0.01f) << "after " << block * 10 << " ms";
        ASSERT_LE(db, previous);
        previous = db;
        if (block == 56)
        {
            EXPECT_GT(db, -120.0f);
        }
    }
    EXPECT_FLOAT_EQ(stage.getMeterDb(), -120.0f);
}

} // namespace
