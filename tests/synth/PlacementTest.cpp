/*
 * Checks the arithmetic that turns settings and a note's offset into a place in the field, and the
 * one that fans a note's carriers out around that place. The field runs from -1 to 1 in x and from
 * 0 to 1 in y. The functions under test get all they need as arguments, so the cases are
 * independent and their order does not matter.
 */
#include "synth/Placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Sets only the three fields the base place tests vary; the others keep their defaults.
kf::SynthSettings placed(float baseX, float baseY, float width)
{
    kf::SynthSettings s;
    s.baseX = baseX;
    s.baseY = baseY;
    s.width = width;
    return s;
}

TEST(BasePlace, WidthScalesTheOffsetAndTheFieldLimitsIt)
{
    struct Case
    {
        float baseX, baseY, width;
        kf::Place offset;
        float x, y;
    };
    // The place is base + offset × WIDTH / 100 on each axis, limited afterwards. At WIDTH 50 the
    // offset (-0.5, 0.25) moves the base (0, 0.5) by (-0.25, 0.125), to (-0.25, 0.625).
    const Case cases[] = {
        // WIDTH 0: every note at the base place, whatever the rule gave
        {0.3f, 0.7f, 0.0f, {-1.0f, 0.5f}, 0.3f, 0.7f},
        {-0.4f, 0.2f, 0.0f, {0.9f, -0.3f}, -0.4f, 0.2f},
        {0.0f, 0.5f, 100.0f, {-0.5f, 0.25f}, -0.5f, 0.75f},
        {0.0f, 0.5f, 50.0f, {-0.5f, 0.25f}, -0.25f, 0.625f},
        // limited to the field
        {0.8f, 0.5f, 100.0f, {1.0f, 0.0f}, 1.0f, 0.5f},
        {-0.8f, 0.5f, 100.0f, {-1.0f, 0.0f}, -1.0f, 0.5f},
        // base y 1 with SCATTER's depth: nearer notes move in, farther ones stop at 1
        {0.0f, 1.0f, 100.0f, {0.0f, -0.4f}, 0.0f, 0.6f},
        {0.0f, 1.0f, 100.0f, {0.0f, 0.4f}, 0.0f, 1.0f},
        {0.0f, 0.1f, 100.0f, {0.0f, -0.4f}, 0.0f, 0.0f},
        // WIDTH outside 0..100 is limited
        {0.0f, 0.5f, 250.0f, {0.5f, 0.0f}, 0.5f, 0.5f},
        {0.0f, 0.5f, -20.0f, {0.5f, 0.0f}, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        const kf::Place p = kf::basePlace(placed(c.baseX, c.baseY, c.width), c.offset);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.baseX << ", " << c.baseY << " width " << c.width;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.baseX << ", " << c.baseY << " width " << c.width;
    }
}

TEST(BasePlace, NonFiniteSettingsStillGiveAPlaceInTheField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const kf::SynthSettings& s : {placed(nan, 0.5f, 100.0f), placed(0.0f, nan, 100.0f),
                                       placed(0.0f, 0.5f, nan), placed(inf, -inf, 100.0f)})
    {
        const kf::Place p = kf::basePlace(s, {0.5f, 0.25f});
        // A comparison with NaN is false, so these range checks also fail if a NaN gets through.
        EXPECT_TRUE(p.x >= -1.0f && p.x <= 1.0f) << p.x;
        EXPECT_TRUE(p.y >= 0.0f && p.y <= 1.0f) << p.y;
    }
}

TEST(Split, CarriersSpreadEvenlyAroundTheNote)
{
    struct Case
    {
        float placeX;
        int count;
        float split;
        std::vector<float> xs;
    };
    // Carrier n sits at the note's x + (n / (count - 1) - 0.5) × SPLIT / 100, which makes the full
    // fan 1 wide. Five carriers at 0.2 are 0.25 apart, from -0.3 to 0.7. Each carrier is limited
    // on its own, so near an edge the spacing shrinks: 1.4 becomes 1.0 while 0.4 and 0.9 stay.
    const Case cases[] = {
        {0.0f, 1, 100.0f, {0.0f}}, // one carrier stays on the note
        {0.0f, 2, 100.0f, {-0.5f, 0.5f}},
        {0.0f, 3, 100.0f, {-0.5f, 0.0f, 0.5f}},
        {0.2f, 5, 100.0f, {-0.3f, -0.05f, 0.2f, 0.45f, 0.7f}},
        {0.0f, 2, 50.0f, {-0.25f, 0.25f}},
        {0.0f, 6, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {0.9f, 3, 100.0f, {0.4f, 0.9f, 1.0f}}, // the field limits the outer carriers
        {-0.9f, 2, 100.0f, {-1.0f, -0.4f}},
        {0.0f, 2, 300.0f, {-0.5f, 0.5f}}, // SPLIT limited to 100
    };
    for (const Case& c : cases)
        for (int n = 0; n < c.count; ++n)
            EXPECT_FLOAT_EQ(kf::splitCarrierX(c.placeX, n, c.count, c.split), c.xs[static_cast<size_t>(n)])
                << "carrier " << n << " of " << c.count << " at " << c.placeX << " split " << c.split;
}

TEST(Split, ActiveOnlyWithTheSpatialStageAndTwoCarriers)
{
    struct Case
    {
        bool spatialOn;
        float split;
        int carriers;
        bool active;
    };
    // All three conditions must hold together; each inactive case breaks just one of them, and a
    // negative SPLIT counts as none.
    const Case cases[] = {{true, 50.0f, 2, true},  {true, 50.0f, 6, true},   {true, 0.0f, 3, false},
                          {true, 50.0f, 1, false}, {false, 50.0f, 3, false}, {true, -5.0f, 3, false}};
    for (const Case& c : cases)
    {
        kf::SynthSettings s;
        s.spatialOn = c.spatialOn;
        s.split = c.split;
        EXPECT_EQ(kf::splitActive(s, c.carriers), c.active)
            << c.spatialOn << " split " << c.split << " carriers " << c.carriers;
    }
}

} // namespace
