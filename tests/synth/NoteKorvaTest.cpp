#include "HandLcg.h"
#include "synth/NoteKorva.h"
#include "synth/Placement.h"
#include "synth/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using kf::test::HandLcg;

TEST(PlacementRandom, RandomIsTheDescribedGenerator)
{
    // The hand generator itself, against a value worked out on paper: from seed 1 the state
    // becomes 0x5DEECE66D + 11 = 0x5DEECE678, whose top 32 bits are 0x5DEEC.
    HandLcg paper{1};
    EXPECT_EQ(paper.next(), 0x5DEECu);

    for (std::int64_t seed : {std::int64_t{0}, std::int64_t{7}, std::int64_t{1116}, std::int64_t{123456789}})
    {
        kf::Random floats(seed), bools(seed);
        HandLcg handFloats{static_cast<std::uint64_t>(seed)}, handBools{static_cast<std::uint64_t>(seed)};
        for (int i = 0; i < 500; ++i)
        {
            ASSERT_EQ(floats.nextFloat(), handFloats.draw()) << "seed " << seed << " step " << i;
            ASSERT_EQ(bools.nextBool(), handBools.coin()) << "seed " << seed << " step " << i;
        }
    }
}

TEST(PlacementRandom, DrawNeverReachesOne)
{
    // A state whose output is 0xFFFFFFFF: as a float it rounds to 2^32, so the draw is limited.
    const std::uint64_t seed = HandLcg::seedBefore(0xFFFFFFFFULL << 16);
    HandLcg hand{seed};
    EXPECT_EQ(hand.next(), 0xFFFFFFFFu);

    kf::Random random(static_cast<std::int64_t>(seed));
    const float draw = random.nextFloat();
    EXPECT_EQ(draw, 0.99999988f);
    EXPECT_LT(draw, 1.0f);
}

TEST(NoteKorva, RadicalInverse)
{
    struct Case
    {
        std::uint32_t m;
        double v;
    };
    for (const Case c :
         {Case{0, 0.0}, Case{1, 0.5}, Case{2, 0.25}, Case{3, 0.75}, Case{4, 0.125}, Case{5, 0.625},
          Case{6, 0.375}, Case{8, 0.0625}, Case{0x80000000u, 1.0 / 4294967296.0}})
        EXPECT_DOUBLE_EQ(kf::radicalInverse2(c.m), c.v) << c.m;
}

TEST(NoteKorva, SpreadFillsThePhraseAndRestartsWithIt)
{
    kf::PlacementCounters counters;
    const std::vector<float> expected{0.0f,  -1.0f,  1.0f,  -0.5f,   0.5f,  -0.75f,
                                      0.25f, -0.25f, 0.75f, -0.875f, 0.125f};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const kf::Place offset = kf::noteKorvaOffset(kf::noteKorvaSpread, 60, counters);
        EXPECT_FLOAT_EQ(offset.x, expected[i]) << "note " << i;
        EXPECT_EQ(offset.y, 0.0f);
    }

    counters.startPhrase(); // all keys released, a new note starts
    EXPECT_EQ(kf::noteKorvaOffset(kf::noteKorvaSpread, 60, counters).x, 0.0f);
    EXPECT_EQ(kf::noteKorvaOffset(kf::noteKorvaSpread, 60, counters).x, -1.0f);
}

TEST(NoteKorva, CountersAdvanceWhateverTheRule)
{
    kf::PlacementCounters counters;
    kf::noteKorvaOffset(kf::noteKorvaCenter, 60, counters);
    kf::noteKorvaOffset(kf::noteKorvaPitch, 72, counters);
    // the CENTER and PITCH notes count too: this is the third note of the phrase
    EXPECT_EQ(kf::noteKorvaOffset(kf::noteKorvaSpread, 60, counters).x, 1.0f);
    EXPECT_EQ(kf::noteKorvaOffset(kf::noteKorvaAlt, 60, counters).x, 1.0f); // altCounter 3: odd
    const kf::Place unknown = kf::noteKorvaOffset(42, 60, counters);
    EXPECT_EQ(unknown.x, 0.0f);
    EXPECT_EQ(unknown.y, 0.0f);
    EXPECT_EQ(counters.altCounter, 5u);
    EXPECT_EQ(counters.spreadCount, 5u);
}

TEST(NoteKorva, AltAlternatesAcrossPhrases)
{
    kf::PlacementCounters counters;
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i)
    {
        counters.startPhrase(); // every note a phrase of its own: ALT keeps alternating
        xs.push_back(kf::noteKorvaOffset(kf::noteKorvaAlt, 60, counters).x);
    }
    EXPECT_EQ(xs, (std::vector<float>{-1.0f, 1.0f, -1.0f, 1.0f, -1.0f}));

    counters.altCounter = 0xFFFFFFFFu; // the parity survives the wrap of the counter
    EXPECT_EQ(kf::noteKorvaOffset(kf::noteKorvaAlt, 60, counters).x, 1.0f);
    EXPECT_EQ(kf::noteKorvaOffset(kf::noteKorvaAlt, 60, counters).x, -1.0f);
}

TEST(NoteKorva, PitchAtWidth100And60)
{
    struct Case
    {
        int key;
        float width;
        float x;
    };
    const Case cases[] = {{60, 100, 0.0f}, {84, 100, 1.0f}, {127, 100, 1.0f},  {36, 100, -1.0f},
                          {0, 100, -1.0f}, {72, 100, 0.5f}, {54, 100, -0.25f}, {84, 60, 0.6f},
                          {36, 60, -0.6f}, {72, 60, 0.3f},  {60, 60, 0.0f}};
    kf::SynthSettings s;
    s.baseX = 0.0f;
    s.baseY = 0.5f;
    for (const Case& c : cases)
    {
        kf::PlacementCounters counters;
        s.width = c.width;
        const kf::Place offset = kf::noteKorvaOffset(kf::noteKorvaPitch, c.key, counters);
        const kf::Place place = kf::basePlace(s, offset);
        EXPECT_FLOAT_EQ(place.x, c.x) << "key " << c.key << " width " << c.width;
        EXPECT_FLOAT_EQ(place.y, 0.5f);
    }
}

TEST(NoteKorva, ScatterRepeatsTheSameSequenceAfterEveryLoad)
{
    kf::PlacementCounters first, second;
    HandLcg hand{7};
    for (int i = 0; i < 50; ++i)
    {
        const kf::Place a = kf::noteKorvaOffset(kf::noteKorvaScatter, 60, first);
        const kf::Place b = kf::noteKorvaOffset(kf::noteKorvaScatter, 60, second);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        // two draws per note: x spans the whole width, y half the depth each way
        const float r1 = hand.draw();
        const float r2 = hand.draw();
        EXPECT_FLOAT_EQ(a.x, 2.0f * r1 - 1.0f);
        EXPECT_FLOAT_EQ(a.y, (2.0f * r2 - 1.0f) * 0.5f);
        EXPECT_GE(a.x, -1.0f);
        EXPECT_LE(a.x, 1.0f);
        EXPECT_GE(a.y, -0.5f);
        EXPECT_LE(a.y, 0.5f);
        if (i % 7 == 0)
        {
            first.startPhrase(); // phrases do not reseed SCATTER
            second.startPhrase();
        }
    }
}

} // namespace
