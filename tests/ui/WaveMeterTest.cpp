#include "ui/theme/TavemarkTheme.h"
#include "ui/views/GradientMeter.h"
#include "ui/views/WaveView.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using kf::ui::GradientMeter;

namespace
{

using kf::test::renderComponent;
using kf::ui::WaveView;

constexpr double twoPi = 6.283185307179586;

// The levels (−1..1) a trace draws, read back from its path, for a view of width n + 8.
std::vector<double> traceLevels(int wave, int n, int height)
{
    const auto path = WaveView::tracePath(wave, n + 8, height);
    const double mid = height / 2.0;
    const double amp = mid - 5.0;
    std::vector<double> levels;
    juce::Path::Iterator it(path);
    while (it.next())
    {
        EXPECT_DOUBLE_EQ(it.x1, 4.0 + static_cast<double>(levels.size()));
        levels.push_back((mid - it.y1) / amp);
    }
    return levels;
}

// The level of a wave at the phase of point i (two cycles across n), from the definitions of
// the waveforms: the half, abs and quarter variants of a sine, and the 2X waves that play
// their base wave twice as fast in the first half of each cycle and are silent in the second.
double expectedLevel(int wave, int i, int n)
{
    double f = 2.0 * i / n;
    f -= std::floor(f);
    if (wave >= 4)
    {
        if (f >= 0.5)
            return 0.0;
        f *= 2.0;
        wave -= 4;
    }
    const double s = std::sin(twoPi * f);
    switch (wave)
    {
    case 1: return f < 0.5 ? s : 0.0;
    case 2: return std::abs(s);
    case 3: return (f < 0.25 || (f >= 0.5 && f < 0.75)) ? std::abs(s) : 0.0;
    default: return s;
    }
}

TEST(WaveView, TheEightShapesDrawTwoCycles)
{
    constexpr int n = 400;
    for (int wave = 0; wave < 8; ++wave)
    {
        const auto levels = traceLevels(wave, n, 100);
        ASSERT_EQ(levels.size(), static_cast<size_t>(n + 1)) << wave;
        for (int i = 0; i <= n; ++i)
        {
            // At a silent edge (2X, half and quarter waves) either side is right.
            const double e = expectedLevel(wave, i, n);
            const double before = expectedLevel(wave, i > 0 ? i - 1 : i, n);
            const double err = std::min(std::abs(levels[static_cast<size_t>(i)] - e),
                                        std::abs(levels[static_cast<size_t>(i)] - before));
            EXPECT_LT(err, 2e-3) << "wave " << wave << " point " << i;
        }
    }
    // Values outside the list draw the nearest shape.
    EXPECT_TRUE(WaveView::tracePath(-3, 160, 40) == WaveView::tracePath(0, 160, 40));
    EXPECT_TRUE(WaveView::tracePath(12, 160, 40) == WaveView::tracePath(7, 160, 40));
}

TEST(WaveView, NoiseWavesAreSteadyAndPitchedNoiseFollowsTheSine)
{
    constexpr int n = 400;
    const auto noise = traceLevels(8, n, 100);
    const auto pitched = traceLevels(9, n, 100);
    ASSERT_EQ(noise.size(), static_cast<size_t>(n + 1));
    ASSERT_EQ(pitched.size(), static_cast<size_t>(n + 1));

    double sum = 0.0;
    int above = 0;
    for (double l : noise)
    {
        EXPECT_GE(l, -1.0);
        EXPECT_LT(l, 1.0);
        sum += l;
        above += l > 0.5 ? 1 : 0;
    }
    EXPECT_LT(std::abs(sum / noise.size()), 0.15); // centred
    EXPECT_GT(above, n / 8);                         // and spread, not a constant
    EXPECT_LT(above, n * 3 / 8);

    // Pitched noise: a sine whose amplitude jumps between 40 % and 100 %.
    double low = 1.0, high = 0.0;
    for (int i = 0; i <= n; ++i)
    {
        const double s = expectedLevel(0, i, n);
        if (std::abs(s) < 0.1)
            continue;
        const double ratio = pitched[static_cast<size_t>(i)] / s;
        EXPECT_GE(ratio, 0.4 - 2e-3) << i;
        EXPECT_LE(ratio, 1.0 + 2e-3) << i;
        low = std::min(low, ratio);
        high = std::max(high, ratio);
    }
    EXPECT_LT(low, 0.5);
    EXPECT_GT(high, 0.9);

    // The same picture on every paint.
    TavemarkTheme::loadThemeTypefaces();
    WaveView view;
    view.setSize(160, 40);
    for (int wave : {8, 9})
    {
        view.setWave(wave);
        EXPECT_TRUE(kf::test::samePixels(renderComponent(view), renderComponent(view))) << wave;
    }
}

TEST(WaveView, PaintsEveryWaveInItsWell)
{
    TavemarkTheme::loadThemeTypefaces();
    WaveView view;
    view.setSize(160, 40); // the panel's size
    const juce::Colour trace(0xff36d6e7u);
    juce::Image sheet(juce::Image::ARGB, 2 * 160 * 2, 5 * 40 * 2, true);

    for (int wave = 0; wave < 10; ++wave)
    {
        view.setWave(wave);
        EXPECT_EQ(view.getWave(), wave);
        const auto image = renderComponent(view);
        juce::Graphics(sheet).drawImageAt(renderComponent(view, 2.0f), (wave % 2) * 320, (wave / 2) * 80);

        // The well's edge and fill stay visible; the trace never reaches the outer 3 px.
        EXPECT_COLOUR(image.getPixelAt(0, 20), TavemarkTheme::wellEdge);
        EXPECT_COLOUR(image.getPixelAt(2, 20), TavemarkTheme::wellFill);
        int traced = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x)
            {
                const auto c = image.getPixelAt(x, y);
                const bool isTrace = c.getGreen() > 120 && c.getBlue() > 120;
                traced += isTrace ? 1 : 0;
                if (isTrace)
                {
                    EXPECT_GE(x, 3) << wave;
                    EXPECT_LT(x, 157) << wave;
                    EXPECT_GE(y, 3) << wave;
                    EXPECT_LT(y, 37) << wave;
                }
            }
        EXPECT_GT(traced, 100) << wave;
    }
    kf::test::saveForInspection(sheet, "wave-view-all");

    // SINE 2X: one sine in the first half of each displayed cycle, a flat line in the second.
    view.setWave(4);
    const auto image = renderComponent(view);
    const int n = 152;
    for (int x = 4; x <= 4 + n; ++x)
    {
        double f = 2.0 * (x - 4) / n;
        f -= std::floor(f);
        if (f < 0.52 || f > 0.98)
            continue;
        for (int y = 0; y < 40; ++y)
        {
            const auto c = image.getPixelAt(x, y);
            const bool isTrace = c.getGreen() > 120 && c.getBlue() > 120;
            EXPECT_TRUE(!isTrace || std::abs(y - 20) <= 1) << "x " << x << " y " << y;
        }
    }
    // The 2X trace is the sine drawn in half the width.
    const auto levels = traceLevels(4, 160, 40);
    EXPECT_NEAR(levels[10], 1.0, 2e-3);  // the quick sine's peak at an eighth of a cycle
    EXPECT_NEAR(levels[30], -1.0, 2e-3); // its trough at three eighths
}

TEST(WaveView, NarrowViewsAndRepaints)
{
    EXPECT_TRUE(WaveView::tracePath(0, 8, 40).isEmpty());
    EXPECT_TRUE(WaveView::tracePath(9, 0, 0).isEmpty());
    EXPECT_FALSE(WaveView::tracePath(0, 9, 40).isEmpty());

    WaveView view;
    view.setSize(4, 4);
    renderComponent(view); // draws only the well
    view.setSize(160, 40);
    kf::test::RepaintProbe probe(view);
    view.setWave(0);
    view.setWave(3);
    view.setWave(3);
    view.setWave(8);
    EXPECT_EQ(probe.count(), 2);
}

class OutputMeter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meter.setStyle(GradientMeter::outputStyle());
        meter.setSize(40, 300);
    }

    // The top of the bar for a level: h + 0.5 − norm × h with h = 299.
    static float barTop(float db) { return 299.5f - (db + 60.0f) / 60.0f * 299.0f; }

    GradientMeter meter;
};

TEST_F(OutputMeter, StylesOfTheConstructorAndThePanel)
{
    GradientMeter plain;
    const auto& d = plain.getStyle();
    EXPECT_EQ(d.minDb, -60.0f);
    EXPECT_EQ(d.maxDb, 6.0f);
    EXPECT_EQ(d.yellowDb, -12.0f);
    EXPECT_EQ(d.orangeDb, -6.0f);
    EXPECT_EQ(d.redDb, 0.0f);
    EXPECT_EQ(d.lowColour.getAlpha(), 0);
    EXPECT_EQ(plain.getLevelDb(), -120.0f);
    // Without a quiet colour of its own, the quiet zone shows the base colour.
    plain.setLevelDb(-30.0f);
    EXPECT_EQ(plain.topColour(), juce::Colour(0xff378addu));

    const auto s = GradientMeter::outputStyle();
    EXPECT_EQ(s.maxDb, 0.0f);
    EXPECT_EQ(s.yellowDb, -15.0f);
    EXPECT_EQ(s.orangeDb, -9.0f);
    EXPECT_EQ(s.redDb, -3.0f);
    EXPECT_EQ(s.lowColour, juce::Colour(0xff36d6e7u));
    EXPECT_EQ(s.backgroundColour, juce::Colour(0xff13181fu));
    EXPECT_EQ(s.trackColour, juce::Colour(0xff06090cu));
}

TEST_F(OutputMeter, NormalisesOntoItsScale)
{
    EXPECT_FLOAT_EQ(meter.normalise(-60.0f), 0.0f);
    EXPECT_FLOAT_EQ(meter.normalise(-30.0f), 0.5f);
    EXPECT_FLOAT_EQ(meter.normalise(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(meter.normalise(12.0f), 1.0f);
    EXPECT_FLOAT_EQ(meter.normalise(-120.0f), 0.0f);
    EXPECT_FLOAT_EQ(meter.normalise(std::nanf("")), 0.0f);
    EXPECT_FLOAT_EQ(meter.normalise(INFINITY), 1.0f);
    auto broken = GradientMeter::outputStyle();
    broken.maxDb = broken.minDb;
    meter.setStyle(broken);
    EXPECT_FLOAT_EQ(meter.normalise(-10.0f), 0.0f);
}

TEST_F(OutputMeter, BarColourFollowsTheLevelZones)
{
    struct Case
    {
        float db;
        juce::Colour top;
    };
    const Case cases[] = {
        {-16.0f, juce::Colour(0xff36d6e7u)}, {-15.0f, juce::Colour(0xffe8c03du)}, {-9.5f, juce::Colour(0xffe8c03du)},
        {-9.0f, juce::Colour(0xffe88a3du)},  {-3.0f, juce::Colour(0xffe84b3du)},  {0.0f, juce::Colour(0xffe84b3du)},
    };
    juce::Image sheet(juce::Image::ARGB, 8 * 48, 300, true);
    int column = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.db);
        meter.setLevelDb(c.db);
        EXPECT_EQ(meter.topColour(), c.top);
        const auto image = renderComponent(meter);
        juce::Graphics(sheet).drawImageAt(image, 48 * column++, 0);
        // Just under the bar's top the gradient has reached the zone colour; at the bottom it
        // is still the base colour; above the top there is only the track.
        const int top = static_cast<int>(std::ceil(barTop(c.db)));
        EXPECT_COLOUR(image.getPixelAt(20, top + 1), c.top);
        EXPECT_COLOUR(image.getPixelAt(20, 297), juce::Colour(0xff378addu));
        if (top > 3)
        {
            EXPECT_COLOUR(image.getPixelAt(20, top - 2), juce::Colour(0xff06090cu));
        }
    }
    kf::test::saveForInspection(sheet, "meter-zones");
}

TEST_F(OutputMeter, SilenceAndNonFiniteLevelsDrawAnEmptyMeter)
{
    meter.setLevelDb(-120.0f);
    const auto empty = renderComponent(meter);
    EXPECT_COLOUR(empty.getPixelAt(20, 150), juce::Colour(0xff06090cu));
    EXPECT_COLOUR(empty.getPixelAt(20, 297), juce::Colour(0xff06090cu));
    auto same = [&](const juce::Image& image) { return kf::test::samePixels(image, empty); };
    meter.setLevelDb(std::nanf(""));
    EXPECT_TRUE(same(renderComponent(meter)));
    meter.setLevelDb(-60.0f);
    EXPECT_TRUE(same(renderComponent(meter)));

    // The refresh feeds a level that is not finite as just below the scale.
    EXPECT_TRUE(meter.showLevel(std::nanf("")));
    EXPECT_EQ(meter.getLevelDb(), -61.0f);
    EXPECT_TRUE(same(renderComponent(meter)));
    meter.showLevel(-10.0f);
    EXPECT_TRUE(meter.showLevel(-INFINITY));
    EXPECT_EQ(meter.getLevelDb(), -61.0f);

    // Just above the bottom of the scale the bar begins to show.
    meter.setLevelDb(-59.0f);
    EXPECT_FALSE(same(renderComponent(meter)));
}

TEST_F(OutputMeter, RepaintsOnlyForAVisibleChange)
{
    kf::test::RepaintProbe probe(meter);
    EXPECT_TRUE(meter.showLevel(-20.0f));
    EXPECT_FALSE(meter.showLevel(-20.04f));
    EXPECT_FALSE(meter.showLevel(-19.96f));
    EXPECT_TRUE(meter.showLevel(-20.06f));
    EXPECT_FALSE(meter.showLevel(-20.06f));
    EXPECT_TRUE(meter.showLevel(std::nanf("")));
    EXPECT_FALSE(meter.showLevel(INFINITY)); // still −61
    EXPECT_EQ(probe.count(), 3);
    for (const auto& area : probe.areas)
        EXPECT_TRUE(meter.getBounds().contains(area));

    // A level that is not a number, set directly, does not stop the feed.
    meter.setLevelDb(std::nanf(""));
    EXPECT_TRUE(meter.showLevel(-30.0f));
    EXPECT_EQ(meter.getLevelDb(), -30.0f);
}

} // namespace
