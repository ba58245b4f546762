/*
 * Checks how a held note's place moves: the phases and direction a phrase starts with, and the
 * position holdMotion() works out from settings, phases, clock, base place, note index and
 * velocity. The tests build settings with motion() and times with at(), then compare the returned
 * x and y with values worked out by hand. A note glides from its base place to the moving path, so
 * settled() asks for an old note when only the path matters. The field runs from -1 to 1 in x and
 * from 0 to 1 in y, with its centre at (0, 0.5).
 */
#include "HandLcg.h"
#include "synth/MathConstants.h"
#include "synth/MotionPhases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using kf::test::HandLcg;

// Double precision for the sines worked out by hand. The phase tests use the shared float constant
// instead, because they compare exactly.
constexpr double kPi = 3.141592653589793;

// A rate of h gives an orbit period of 2 / h seconds, so 0.5 takes 4 s. The depth is in percent:
// 80 makes an orbit reach 0.8 in x and 0.4 in y. Other settings keep their defaults.
kf::SynthSettings motion(int holdMove, double moveRate = 1.0, float depth = 100.0f, bool each = false)
{
    kf::SynthSettings s;
    s.holdMove = holdMove;
    s.moveRate = moveRate; // 1.0: MOVE RATE 1 BAR at 120 BPM, a 2 s period
    s.moveDepth = depth;
    s.notesEach = each;
    return s;
}

// The two times do different work: the phrase time says where the shared path is, and the note's
// age drives the blend-in and RISE.
kf::MotionClock at(double phraseSeconds, double ageSeconds)
{
    return {phraseSeconds, ageSeconds};
}

// A note that has joined the shared path (older than the 1.5 s blend-in).
kf::Place settled(const kf::SynthSettings& s, const kf::MotionPhases& ph, double t, int startIndex = 0,
                  int velocity = 100)
{
    // The age stays at 10 s while t moves only the phrase clock, so calls with different t compare
    // points of the path alone. The base place is off-centre, so any remainder of it would show.
    return kf::holdMotion(s, ph, at(t, 10.0), {0.7f, 0.2f}, startIndex, velocity);
}

TEST(MotionPhases, NewPhrasesDrawFourPhasesThenACoin)
{
    kf::Random random(kf::kPhraseRandomSeedAtReset);
    HandLcg hand{1116};
    // All twenty phrases share one pair of generators. A phrase that took one draw too many or too
    // few would put the later ones out of step.
    for (int phrase = 0; phrase < 20; ++phrase)
    {
        kf::MotionPhases ph;
        kf::drawMotionPhases(ph, random);
        const float twoPi = kf::math::kTwoPiF;
        // The order of these checks is part of the test, since each hand.draw() uses up a number;
        // swapping two lines would compare a phase with the wrong draw.
        EXPECT_EQ(ph.phase0, twoPi * hand.draw());
        EXPECT_EQ(ph.phase1, twoPi * hand.draw());
        EXPECT_EQ(ph.phase2, twoPi * hand.draw());
        EXPECT_EQ(ph.phase3, twoPi * hand.draw());
        EXPECT_EQ(ph.direction, hand.coin() ? 1.0f : -1.0f);
    }
}

TEST(MotionPhases, FirstPhraseAfterAResetKeepsTheDefaults)
{
    // startMotionPhrase() takes this flag by reference and clears it, which is why the same call
    // behaves differently the second time.
    bool firstPhrase = true;
    kf::MotionPhases ph;
    kf::Random random(kf::kPhraseRandomSeedAtReset);

    kf::startMotionPhrase(firstPhrase, ph, random);
    EXPECT_FALSE(firstPhrase);
    EXPECT_EQ(ph.phase0, 0.0016885673f);
    EXPECT_EQ(ph.phase1, 1.2182389f);
    EXPECT_EQ(ph.phase2, 3.3489239f);
    EXPECT_EQ(ph.phase3, 0.0f);
    EXPECT_EQ(ph.direction, 1.0f);

    // the generator was not touched: the second phrase gets the first draws after the seed
    kf::startMotionPhrase(firstPhrase, ph, random);
    HandLcg hand{1116};
    EXPECT_EQ(ph.phase0, kf::math::kTwoPiF * hand.draw());
}

TEST(HoldMotion, MotionClockFromTheVoiceCounters)
{
    // The phrase time is the sum of both counters, (48000 + 96000) / 48000 = 3 s, and the age is
    // the second one alone, 2 s.
    const kf::MotionClock c = kf::MotionClock::fromSamples(48000, 96000, 48000.0);
    EXPECT_DOUBLE_EQ(c.phraseSeconds, 3.0);
    EXPECT_DOUBLE_EQ(c.ageSeconds, 2.0);
    // A sample rate of 0 cannot be divided by. An age of 0.5 s for 24000 samples shows that 48000
    // is used in its place.
    const kf::MotionClock fallback = kf::MotionClock::fromSamples(0, 24000, 0.0);
    EXPECT_DOUBLE_EQ(fallback.ageSeconds, 0.5);
}

TEST(HoldMotion, EveryPathStartsAtTheBasePlace)
{
    const kf::MotionPhases ph;
    // At age 0 the blend-in has not begun, so the phrase time of 3.7 s must not show. RISE is not
    // in the list because it starts from x = 0 instead of the base place.
    const kf::Place base{0.6f, 0.3f};
    for (int mode :
         std::initializer_list<int>{kf::holdMoveDrift, kf::holdMoveOrbit, kf::holdMoveFollow,
                                    kf::holdMoveOrbitCw, kf::holdMoveOrbitCcw, kf::holdMoveOff, 17})
    {
        const kf::Place p = kf::holdMotion(motion(mode), ph, at(3.7, 0.0), base, 2, 90);
        EXPECT_FLOAT_EQ(p.x, base.x) << "mode " << mode;
        EXPECT_FLOAT_EQ(p.y, base.y) << "mode " << mode;
    }
    // off and unknown values never move the note
    EXPECT_FLOAT_EQ(kf::holdMotion(motion(kf::holdMoveOff), ph, at(9.0, 9.0), base, 0, 90).x, base.x);
    EXPECT_FLOAT_EQ(kf::holdMotion(motion(-1), ph, at(9.0, 9.0), base, 0, 90).y, base.y);
}

TEST(HoldMotion, DriftWithDepthZeroSettlesAtTheCentre)
{
    const kf::MotionPhases ph;
    // With depth 0 the drift path is a fixed point, the centre, so only the blend-in is left to
    // see.
    const kf::SynthSettings s = motion(kf::holdMoveDrift, 1.0, 0.0f);
    const kf::Place base{-0.8f, 0.9f};
    struct Case
    {
        double age;
        float x, y;
    };
    // smooth glide: halfway through the 1.5 s blend-in the note is halfway to the centre
    const Case cases[] = {
        {0.0, -0.8f, 0.9f}, {0.75, -0.4f, 0.7f}, {1.5, 0.0f, 0.5f}, {4.0, 0.0f, 0.5f}, {60.0, 0.0f, 0.5f}};
    for (const Case& c : cases)
    {
        // The phrase time runs 0.3 s ahead of the age, so a blend worked from the wrong clock
        // would miss the expected places.
        const kf::Place p = kf::holdMotion(s, ph, at(c.age + 0.3, c.age), base, 0, 100);
        EXPECT_NEAR(p.x, c.x, 1e-6) << "age " << c.age;
        EXPECT_NEAR(p.y, c.y, 1e-6) << "age " << c.age;
    }
    const kf::Place p = kf::holdMotion(s, ph, at(0.3, 0.25), base, 0, 100); // between: moving inwards
    EXPECT_GT(p.x, -0.8f);
    EXPECT_LT(p.x, -0.4f);
}

// FOLLOW scales the offset from the centre by velocity / 127, so 64 gives about 0.504 of the
// drift. The y checks take off 0.5 first, since scaling y itself would move the centre.
TEST(HoldMotion, FollowScalesDriftByVelocity)
{
    kf::MotionPhases ph;
    ph.phase0 = 0.4f;
    ph.phase1 = 2.0f;
    ph.phase2 = 5.0f;
    // Depth 60 keeps the drift within about 0.71 of the centre in x, short of the edge. Once
    // limited at the edge, a drift place would no longer scale with velocity.
    const kf::SynthSettings drift = motion(kf::holdMoveDrift, 0.8, 60.0f);
    const kf::SynthSettings follow = motion(kf::holdMoveFollow, 0.8, 60.0f);
    for (double t : {0.0, 0.4, 1.3, 2.9, 7.25, 31.0})
    {
        const kf::Place d = settled(drift, ph, t);
        const kf::Place f127 = settled(follow, ph, t, 0, 127);
        EXPECT_FLOAT_EQ(f127.x, d.x) << t; // full velocity: exactly DRIFT
        EXPECT_FLOAT_EQ(f127.y, d.y) << t;

        const kf::Place f64 = settled(follow, ph, t, 0, 64); // about half as far
        EXPECT_NEAR(f64.x, d.x * 64.0f / 127.0f, 1e-6) << t;
        EXPECT_NEAR(f64.y - 0.5f, (d.y - 0.5f) * 64.0f / 127.0f, 1e-6) << t;

        // At velocity 2 the offset is at most 0.71 * 2 / 127, about 0.011 in x and 0.005 in y,
        // which fits the tolerances.
        const kf::Place soft = settled(follow, ph, t, 0, 2); // very soft: near the centre
        EXPECT_NEAR(soft.x, 0.0f, 0.02f);
        EXPECT_NEAR(soft.y, 0.5f, 0.01f);
    }
}

TEST(HoldMotion, DriftFollowsItsThreeSines)
{
    // The path worked out by hand: h = 1, depth 60, phases 0. At t = 0.5 s the path is inside
    // the field; at t = 0.65 s with full depth it overshoots the right edge and is limited.
    kf::MotionPhases ph;
    ph.phase0 = ph.phase1 = ph.phase2 = 0.0f;
    const kf::Place p = settled(motion(kf::holdMoveDrift, 1.0, 60.0f), ph, 0.5);
    // The two weights add up to 1, but dividing by 0.85 lets x reach about 1.18 at full depth,
    // which is why the path needs a limit.
    const double x =
        (0.4 * std::sin(2 * kPi * 0.47 * 0.5) + 0.6 * std::sin(2 * kPi * 0.29 * 0.5)) * 0.6 / 0.85;
    const double y = 0.5 + 0.5 * 0.6 * std::sin(2 * kPi * 0.23 * 0.5);
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);

    // Here the weighted sines add up to about 0.93, and 0.93 / 0.85 is about 1.10, so the result
    // must be exactly the edge.
    EXPECT_EQ(settled(motion(kf::holdMoveDrift), ph, 0.65).x, 1.0f);
}

TEST(HoldMotion, OrbitTurnsOncePerPeriodInItsDirection)
{
    kf::MotionPhases ph;
    ph.phase3 = 0.0f;
    struct Case
    {
        int mode;
        float direction; // the phrase's drawn direction; only ORBIT follows it
        float xAtQuarter;
    };
    // a quarter period after the top of the circle: +depth to the right when turning +1
    const Case cases[] = {{kf::holdMoveOrbit, 1.0f, 0.8f},     {kf::holdMoveOrbit, -1.0f, -0.8f},
                          {kf::holdMoveOrbitCw, 1.0f, 0.8f},   {kf::holdMoveOrbitCw, -1.0f, 0.8f},
                          {kf::holdMoveOrbitCcw, 1.0f, -0.8f}, {kf::holdMoveOrbitCcw, -1.0f, -0.8f}};
    for (const Case& c : cases)
    {
        ph.direction = c.direction;
        const kf::SynthSettings s = motion(c.mode, 1.0, 80.0f); // 2 s per turn
        // At 2 s per turn, 4.0 s is two whole turns, and with phase3 at 0 that is the top of the
        // circle.
        const kf::Place top = settled(s, ph, 4.0);
        EXPECT_NEAR(top.x, 0.0f, 1e-6);
        EXPECT_NEAR(top.y, 0.9f, 1e-6);
        const kf::Place quarter = settled(s, ph, 4.5);
        EXPECT_NEAR(quarter.x, c.xAtQuarter, 1e-6) << "mode " << c.mode << " direction " << c.direction;
        EXPECT_NEAR(quarter.y, 0.5f, 1e-6);
        const kf::Place bottom = settled(s, ph, 5.0);
        EXPECT_NEAR(bottom.y, 0.1f, 1e-6);
        const kf::Place again = settled(s, ph, 6.0); // a full turn later
        EXPECT_NEAR(again.x, top.x, 1e-6);
        EXPECT_NEAR(again.y, top.y, 1e-6);
    }
}

TEST(HoldMotion, NotesMoveEachRunsLaterNotesBehind)
{
    // A start away from the top and a reversed turn, so the lag has to hold for more than the
    // default orbit.
    kf::MotionPhases ph;
    ph.phase3 = 1.0f;
    ph.direction = -1.0f;
    const kf::SynthSettings each = motion(kf::holdMoveOrbit, 0.5, 100.0f, true);
    const kf::SynthSettings together = motion(kf::holdMoveOrbit, 0.5, 100.0f, false);
    for (int k : {1, 2, 3, 7})
    {
        // k x 45 degrees is k / 8 of a turn; a turn takes 2 / h = 4 s
        const double lag = k * 4.0 / 8.0;
        // Note 2 lags 90 degrees, which is 1 s here, so at 10 s it stands where note 0 stood at 9
        // s.
        const kf::Place behind = settled(each, ph, 10.0, k);
        const kf::Place first = settled(each, ph, 10.0 - lag, 0);
        EXPECT_NEAR(behind.x, first.x, 1e-5) << "note " << k;
        EXPECT_NEAR(behind.y, first.y, 1e-5) << "note " << k;

        const kf::Place same = settled(together, ph, 10.0, k); // TOGETHER: one point
        const kf::Place lead = settled(together, ph, 10.0, 0);
        // Compared exactly, because the note index must not enter the calculation at all when
        // notesEach is off.
        EXPECT_EQ(same.x, lead.x);
        EXPECT_EQ(same.y, lead.y);
    }
}

TEST(HoldMotion, RiseWidensTheNoteOverHalfAPeriod)
{
    const kf::MotionPhases ph;
    struct Case
    {
        double moveRate;
        float depth;
        double age;
        // Expected x is the base x times depth times a smooth curve, p * p * (3 - 2 * p), where p
        // is the finished part of the rise. A quarter of the way that is 0.0625 * 2.5 = 0.15625.
        // At rate 0.25 a period is 8 s, so the rise takes 4 s.
        float x;
    };
    // MOVE RATE 1 BAR at 120 BPM (h = 1): full spread after 1 s; the phrase clock plays no part
    const Case cases[] = {{1.0, 100.0f, 0.0, 0.0f},  {1.0, 100.0f, 0.25, 0.8f * 0.15625f},
                          {1.0, 100.0f, 0.5, 0.4f},  {1.0, 100.0f, 1.0, 0.8f},
                          {1.0, 100.0f, 5.0, 0.8f},  {1.0, 50.0f, 2.0, 0.4f},
                          {0.25, 100.0f, 2.0, 0.4f}, {0.25, 100.0f, 4.0, 0.8f}};
    for (const Case& c : cases)
    {
        const kf::Place p = kf::holdMotion(motion(kf::holdMoveRise, c.moveRate, c.depth), ph,
                                           at(c.age + 12.0, c.age), {0.8f, 0.35f}, 3, 100);
        EXPECT_NEAR(p.x, c.x, 1e-6) << "rate " << c.moveRate << " depth " << c.depth << " age " << c.age;
        EXPECT_FLOAT_EQ(p.y, 0.35f);
    }
    // a note on the left widens to the left
    const kf::Place left = kf::holdMotion(motion(kf::holdMoveRise), ph, at(1.0, 1.0), {-0.6f, 0.5f}, 0, 100);
    // The width grows from 0 towards the base x and keeps its sign.
    EXPECT_NEAR(left.x, -0.6f, 1e-6);
}

TEST(HoldMotion, WildSettingsStayInTheField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    const kf::MotionPhases ph;
    for (int mode = 1; mode <= 6; ++mode)
        for (const kf::SynthSettings& s :
             {motion(mode, dnan), motion(mode, 1e9), motion(mode, -3.0), motion(mode, 1.0, nan),
              motion(mode, 1.0, 500.0f), motion(mode, 1.0, -50.0f)})
            for (double t : {0.0, 0.7, 3.3, 1e5})
            {
                // The base lies near a corner and the velocity is above 127, so FOLLOW would also
                // scale beyond the full drift if nothing held it back.
                const kf::Place p = kf::holdMotion(s, ph, at(t, t), {0.9f, 0.95f}, 5, 200);
                // Comparisons with NaN are false, so these checks also fail if a NaN setting
                // reaches the result.
                EXPECT_TRUE(p.x >= -1.0f && p.x <= 1.0f) << "mode " << mode << " t " << t << " x " << p.x;
                EXPECT_TRUE(p.y >= 0.0f && p.y <= 1.0f) << "mode " << mode << " t " << t << " y " << p.y;
            }
}

} // namespace
