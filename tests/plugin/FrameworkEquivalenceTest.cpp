// The sound path's own generator, smoother and constants replaced the framework's, and the
// seeded sequences and glides are part of the sound: they must stay the framework's, bit for bit.
#include "synth/LinearSmoothedValue.h"
#include "synth/MathConstants.h"
#include "synth/Random.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

TEST(FrameworkEquivalence, RandomGivesTheFrameworksSequences)
{
    for (std::int64_t seed : {std::int64_t{0}, std::int64_t{7}, std::int64_t{1116}, std::int64_t{-1},
                              std::int64_t{123456789}, std::int64_t{0x7FFFFFFFFFFFFFFF}})
    {
        kf::Random ours(seed);
        juce::Random theirs(seed);
        for (int i = 0; i < 3000; ++i)
        {
            // the three kinds of draw interleaved, as the placement code mixes floats and coins
            switch (i % 3)
            {
            case 0:
                ASSERT_EQ(ours.nextFloat(), theirs.nextFloat()) << "seed " << seed << " step " << i;
                break;
            case 1:
                ASSERT_EQ(ours.nextBool(), theirs.nextBool()) << "seed " << seed << " step " << i;
                break;
            default:
                ASSERT_EQ(ours.nextInt(), theirs.nextInt()) << "seed " << seed << " step " << i;
                break;
            }
        }
        // reseeding with a neighbour; computed unsigned so the largest seed wraps instead of overflowing
        const auto next = static_cast<std::int64_t>(static_cast<std::uint64_t>(seed) + 1u);
        ours.setSeed(next);
        theirs.setSeed(next);
        EXPECT_EQ(ours.nextFloat(), theirs.nextFloat()) << "reseeded " << seed;
    }
}

TEST(FrameworkEquivalence, LinearSmoothedValueGlidesLikeTheFrameworks)
{
    // Every operation the echo and the output gain use, in the orders they use them: a first
    // jump, glides, a new target mid-glide, the same target again, a new length, a zero length.
    struct Step
    {
        enum Kind
        {
            reset,
            jump,
            target,
            next
        } kind;
        float value;
        int count; // samples for `next`, steps for `reset`
    };
    const Step steps[] = {
        {Step::reset, 0.0f, 960},      {Step::jump, 0.0630957f, 0}, {Step::next, 0.0f, 10},
        {Step::target, 1.0f, 0},       {Step::next, 0.0f, 500},     {Step::target, 1.9952623f, 0},
        {Step::target, 1.9952623f, 0}, {Step::next, 0.0f, 1000},    {Step::reset, 0.0f, 3840},
        {Step::target, 18000.0f, 0},   {Step::next, 0.0f, 100},     {Step::target, 17000.0f, 0},
        {Step::next, 0.0f, 4000},      {Step::reset, 0.0f, 0},      {Step::target, 0.25f, 0},
        {Step::next, 0.0f, 3},         {Step::reset, 0.0f, 7},      {Step::target, -3.0f, 0},
        {Step::next, 0.0f, 9},
    };
    kf::LinearSmoothedValue ours(1.0f);
    juce::LinearSmoothedValue<float> theirs(1.0f);
    int at = 0;
    for (const Step& s : steps)
    {
        switch (s.kind)
        {
        case Step::reset:
            ours.reset(s.count);
            theirs.reset(s.count);
            break;
        case Step::jump:
            ours.setCurrentAndTargetValue(s.value);
            theirs.setCurrentAndTargetValue(s.value);
            break;
        case Step::target:
            ours.setTargetValue(s.value);
            theirs.setTargetValue(s.value);
            break;
        case Step::next:
            for (int i = 0; i < s.count; ++i)
            {
                ASSERT_EQ(ours.isSmoothing(), theirs.isSmoothing()) << "step " << at << " sample " << i;
                ASSERT_EQ(ours.getNextValue(), theirs.getNextValue()) << "step " << at << " sample " << i;
            }
            break;
        }
        EXPECT_EQ(ours.getCurrentValue(), theirs.getCurrentValue()) << "step " << at;
        EXPECT_EQ(ours.getTargetValue(), theirs.getTargetValue()) << "step " << at;
        EXPECT_EQ(ours.isSmoothing(), theirs.isSmoothing()) << "step " << at;
        ++at;
    }
}

TEST(FrameworkEquivalence, PiConstantsAreTheFrameworks)
{
    EXPECT_EQ(kf::math::kPi, juce::MathConstants<double>::pi);
    EXPECT_EQ(kf::math::kHalfPiF, juce::MathConstants<float>::halfPi);
    EXPECT_EQ(kf::math::kTwoPiF, juce::MathConstants<float>::twoPi);
}

} // namespace
