#include "plugin/KorvaFmProcessor.h"
#include "state/Parameters.h"
#include "ui/theme/TavemarkTheme.h"
#include "ui/views/XyPadView.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace TavemarkTheme = tavemark::TavemarkTheme;

namespace
{

using kf::ui::XyPadView;
using kf::test::over;
using kf::test::renderComponent;

constexpr int padSize = 220; // the pad's size on the panel

class XyPad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TavemarkTheme::loadThemeTypefaces();
        pad.setBounds(0, 0, padSize, padSize);
    }

    juce::RangedAudioParameter& param(int index) { return *processor.getParameterState().getParameter(kf::params::idOf(index)); }
    float value(int index) { return processor.getParameterState().getRawParameterValue(kf::params::idOf(index))->load(); }
    void setValue(int index, float v) { param(index).setValueNotifyingHost(param(index).convertTo0to1(v)); }

    juce::Point<float> pixel(float x, float y) const { return XyPadView::placeToPixel(x, y, padSize, padSize); }
    static juce::Colour at(const juce::Image& image, juce::Point<float> p)
    {
        return image.getPixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }

    kf::KorvaFmProcessor processor;
    kf::ui::ParameterPort port{processor.getParameterState()};
    XyPadView pad{port};

    // The sounding notes as the processor publishes them for the editor.
    int soundingNotes(XyPadView::Dots& dots)
    {
        kf::EditorSnapshot snapshot;
        processor.readEditorSnapshot(snapshot);
        return kf::ui::readSoundingNotes(snapshot, dots);
    }
};

TEST_F(XyPad, PlacesMapToTheInsetSquareBothWays)
{
    struct Case
    {
        float x, y, px, py;
    };
    // The usable square is 8..212 on a 220-pixel pad; the top edge is the farthest place.
    const Case cases[] = {
        {0.0f, 0.5f, 110.0f, 110.0f}, {-1.0f, 1.0f, 8.0f, 8.0f},   {1.0f, 0.0f, 212.0f, 212.0f},
        {-1.0f, 0.0f, 8.0f, 212.0f},  {0.5f, 0.25f, 161.0f, 161.0f},
    };
    for (const auto& c : cases)
    {
        const auto p = pixel(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.px) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.py) << c.x << "," << c.y;
        const auto back = XyPadView::pixelToPlace(c.px, c.py, padSize, padSize);
        EXPECT_NEAR(back.x, c.x, 1e-6f);
        EXPECT_NEAR(back.y, c.y, 1e-6f);
    }
    // Places beyond the field are drawn on its edge; pixels in the margin give the nearest edge.
    EXPECT_EQ(pixel(-3.0f, 2.0f), pixel(-1.0f, 1.0f));
    EXPECT_EQ(pixel(std::nanf(""), std::nanf("")), pixel(-1.0f, 0.0f));
    EXPECT_EQ(XyPadView::pixelToPlace(2.0f, 3.0f, padSize, padSize), juce::Point<float>(-1.0f, 1.0f));
    EXPECT_EQ(XyPadView::pixelToPlace(219.0f, 218.0f, padSize, padSize), juce::Point<float>(1.0f, 0.0f));
    EXPECT_EQ(XyPadView::pixelToPlace(-40.0f, 500.0f, padSize, padSize), juce::Point<float>(-1.0f, 0.0f));
    // A pad no larger than its margins maps everything to the middle instead of dividing by zero.
    EXPECT_EQ(XyPadView::pixelToPlace(5.0f, 5.0f, 12.0f, 16.0f), juce::Point<float>(0.0f, 0.5f));
}

TEST_F(XyPad, ClicksSetTheBasePlaceIncludingTheMargin)
{
    struct Case
    {
        juce::Point<float> click;
        float x, y;
    };
    const Case cases[] = {
        {{110.0f, 110.0f}, 0.0f, 0.5f}, // centre
        {{2.0f, 4.0f}, -1.0f, 1.0f},    // top-left margin: left, farthest
        {{218.0f, 219.0f}, 1.0f, 0.0f}, // bottom-right margin: right, nearest
        {{110.0f, 1.0f}, 0.0f, 1.0f},   // top margin above the centre
        {{59.0f, 161.0f}, -0.5f, 0.25f},
    };
    for (const auto& c : cases)
    {
        pad.mouseDown(kf::test::mouseAt(pad, c.click));
        pad.mouseUp(kf::test::mouseAt(pad, c.click));
        EXPECT_NEAR(value(kf::params::korvaX), c.x, 1e-5f) << c.click.toString();
        EXPECT_NEAR(value(kf::params::korvaY), c.y, 1e-5f) << c.click.toString();
    }
}

TEST_F(XyPad, ADragIsOneHostGestureOnBothParameters)
{
    kf::test::HostLog host(processor);
    const juce::Point<float> start(60.0f, 60.0f);
    pad.mouseDown(kf::test::mouseAt(pad, start));
    for (float x = 70.0f; x <= 200.0f; x += 26.0f)
        pad.mouseDrag(kf::test::mouseEvent(pad, {x, 150.0f}, start, true));
    pad.mouseUp(kf::test::mouseEvent(pad, {200.0f, 150.0f}, start, true));

    const auto x = juce::String(static_cast<int>(kf::params::korvaX));
    const auto y = juce::String(static_cast<int>(kf::params::korvaY));
    ASSERT_GE(host.events.size(), 4u);
    EXPECT_EQ(host.events[0], "B" + x);
    EXPECT_EQ(host.events[1], "B" + y);
    EXPECT_EQ(host.events[host.events.size() - 2], "E" + x);
    EXPECT_EQ(host.events.back(), "E" + y);
    int changes = 0;
    for (size_t i = 2; i + 2 < host.events.size(); ++i)
    {
        EXPECT_TRUE(host.events[i] == "C" + x || host.events[i] == "C" + y) << host.joined();
        ++changes;
    }
    EXPECT_EQ(changes, 2 * 7) << host.joined(); // the press and six drag steps, two parameters each
    const auto last = XyPadView::pixelToPlace(200.0f, 150.0f, padSize, padSize);
    EXPECT_NEAR(value(kf::params::korvaX), last.x, 1e-5f);
    EXPECT_NEAR(value(kf::params::korvaY), last.y, 1e-5f);
}

TEST_F(XyPad, APadClosedDuringADragEndsTheGesture)
{
    kf::test::HostLog host(processor);
    {
        XyPadView other(port);
        other.setBounds(0, 0, padSize, padSize);
        other.mouseDown(kf::test::mouseAt(other, {50.0f, 50.0f}));
    }
    const auto x = juce::String(static_cast<int>(kf::params::korvaX));
    const auto y = juce::String(static_cast<int>(kf::params::korvaY));
    EXPECT_EQ(host.joined(), "B" + x + " B" + y + " C" + x + " C" + y + " E" + x + " E" + y);
}

TEST_F(XyPad, DotsShowVelocityByColourAndSize)
{
    EXPECT_EQ(XyPadView::noteColour(1), juce::Colour(0xffe8e8e8u));
    EXPECT_EQ(XyPadView::noteColour(127), juce::Colour(0xff378addu));
    EXPECT_EQ(XyPadView::noteColour(0), XyPadView::noteColour(1));
    EXPECT_EQ(XyPadView::noteColour(500), XyPadView::noteColour(127));
    EXPECT_FLOAT_EQ(XyPadView::dotRadius(1), 3.5f);
    EXPECT_FLOAT_EQ(XyPadView::dotRadius(127), 6.5f);
    EXPECT_FLOAT_EQ(XyPadView::dotRadius(64), 3.5f + 3.0f * 63.0f / 126.0f);

    const auto empty = renderComponent(pad);
    const XyPadView::Dot notes[] = {{-0.6f, 0.8f, 60, 1}, {0.6f, 0.2f, 72, 127}};
    pad.update(notes, 2, false);
    const auto image = renderComponent(pad);
    kf::test::saveForInspection(image, "xy-pad-dots");

    struct Probe
    {
        int dot, offset;
        bool inside;
    };
    // Soft: radius 3.5 (inside at 2 px, outside from 4 px); hard: radius 6.5 (inside at 5, outside from 7).
    const Probe probes[] = {{0, 0, true}, {0, 2, true}, {0, 5, false}, {1, 0, true}, {1, 5, true}, {1, 8, false}};
    for (const auto& p : probes)
    {
        const auto& d = notes[p.dot];
        auto c = pixel(d.x, d.y);
        for (const auto& dir : {juce::Point<float>(1, 0), juce::Point<float>(-1, 0), juce::Point<float>(0, 1),
                                juce::Point<float>(0, -1)})
        {
            const auto q = c + dir * static_cast<float>(p.offset);
            const auto expected = p.inside ? XyPadView::noteColour(d.velocity) : at(empty, q);
            EXPECT_COLOUR(at(image, q), expected) << p.dot << " at " << p.offset;
        }
    }
}

TEST_F(XyPad, TheRingShowsTheBasePlaceAndFollowsAutomation)
{
    // Centre of the ring on a pixel's middle, so the 2-pixel ring covers whole pixels at 6 px.
    const float x0 = 153.5f / 102.0f - 1.0f;
    const float y0 = 1.0f - 153.5f / 204.0f;
    kf::test::RepaintProbe probe(pad);
    {
        // Host automation arrives on the audio thread: the pad only raises a flag there and
        // the next tick of the panel moves the ring.
        std::thread host([&] {
            setValue(kf::params::korvaX, x0);
            setValue(kf::params::korvaY, y0);
        });
        host.join();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_EQ(probe.count(), 0);
    pad.update(nullptr, 0, false);
    ASSERT_GE(probe.count(), 1);
    for (const auto& area : probe.areas)
        EXPECT_TRUE(pad.getBounds().contains(area)) << area.toString();

    const auto image = renderComponent(pad);
    kf::test::saveForInspection(image, "xy-pad-ring");
    const juce::Point<float> c(161.5f, 161.5f);
    EXPECT_EQ(pad.basePlace(), juce::Point<float>(x0, y0));
    for (const auto& dir : {juce::Point<float>(1, 0), juce::Point<float>(-1, 0), juce::Point<float>(0, 1),
                            juce::Point<float>(0, -1)})
    {
        EXPECT_COLOUR(at(image, c + dir * 6.0f), juce::Colours::white);
        EXPECT_FALSE(kf::test::near(at(image, c + dir * 10.0f), juce::Colours::white, 60));
    }
    EXPECT_FALSE(kf::test::near(at(image, c), juce::Colours::white, 60));
    // Nothing is left at the default place in the middle.
    EXPECT_FALSE(kf::test::near(at(image, {116.5f, 110.5f}), juce::Colours::white, 60));

    // A change that leaves the ring where it is repaints nothing.
    probe.clear();
    setValue(kf::params::korvaX, x0);
    pad.update(nullptr, 0, false);
    EXPECT_EQ(probe.count(), 0);
}

TEST_F(XyPad, TrailsFollowAKeyForElevenPlacesOnlyWhileHoldMoveIsOn)
{
    const auto empty = renderComponent(pad);
    const juce::Colour colour = XyPadView::noteColour(100);
    constexpr int ticks = 14;
    auto placeAt = [](int t) { return juce::Point<float>(-0.95f + 0.12f * static_cast<float>(t), 0.8f); };

    for (const bool hold : {true, false})
    {
        XyPadView::Dot note{0.0f, 0.0f, 64, 100};
        pad.update(nullptr, 0, hold); // the key was not shown: its trail starts empty
        for (int t = 0; t < ticks; ++t)
        {
            note.x = placeAt(t).x;
            note.y = placeAt(t).y;
            pad.update(&note, 1, hold);
        }
        EXPECT_EQ(pad.getTrail(0).note, 64);
        EXPECT_EQ(pad.getTrail(0).count, XyPadView::kTrailLength);

        const auto image = renderComponent(pad);
        kf::test::saveForInspection(image, hold ? "xy-pad-trail" : "xy-pad-trail-off");
        const int newest = ticks - 1;
        for (int k = 1; k <= 13; ++k)
        {
            const auto p = pixel(placeAt(newest - k).x, placeAt(newest - k).y);
            // The k-th place before the newest fades with age; none from 12 places back.
            const auto alpha = static_cast<juce::uint8>(std::lround(255.0 * 0.6 * (1.0 - k / 12.0)));
            const bool drawn = hold && k <= 11;
            EXPECT_COLOUR(at(image, p), drawn ? over(at(empty, p), colour, alpha) : at(empty, p))
                << (hold ? "hold" : "off") << " k=" << k;
        }
    }
}

TEST_F(XyPad, TrailsStayWithTheirKeys)
{
    XyPadView::Dot notes[3] = {{0.1f, 0.5f, 60, 90}, {0.2f, 0.5f, 62, 90}, {0.3f, 0.5f, 60, 90}};
    pad.update(notes, 2, true);
    pad.update(notes, 2, true);
    EXPECT_EQ(pad.getTrail(0).count, 2);
    EXPECT_EQ(pad.getTrail(1).count, 2);

    // The notes change slots, key 64 is new, and a second voice of key 60 shares its trail.
    const XyPadView::Dot next[3] = {{0.2f, 0.6f, 62, 90}, {0.9f, 0.1f, 64, 90}, {0.1f, 0.7f, 60, 90}};
    pad.update(next, 3, true);
    EXPECT_EQ(pad.getTrail(0).note, 62);
    EXPECT_EQ(pad.getTrail(0).count, 3);
    EXPECT_EQ(pad.getTrail(1).note, 64);
    EXPECT_EQ(pad.getTrail(1).count, 1);
    EXPECT_EQ(pad.getTrail(2).note, 60);
    EXPECT_EQ(pad.getTrail(2).count, 3);
    EXPECT_EQ(pad.getTrail(3).note, -1);
    EXPECT_EQ(pad.getDotCount(), 3);

    // More notes than voice slots are cut to twenty; a key that went away starts afresh.
    XyPadView::Dot many[25];
    for (int i = 0; i < 25; ++i)
        many[i] = {0.0f, 0.5f, 30 + i, 64};
    pad.update(many, 25, true);
    EXPECT_EQ(pad.getDotCount(), XyPadView::kMaxDots);
    pad.update(notes, 1, true);
    EXPECT_EQ(pad.getTrail(0).count, 1);
}

TEST_F(XyPad, RepaintsOnlyWhenThePictureChanges)
{
    kf::test::RepaintProbe probe(pad);
    XyPadView::Dot note{0.0f, 0.5f, 60, 100};

    pad.update(&note, 1, false);
    EXPECT_EQ(probe.count(), 1);
    for (const auto& area : probe.areas)
        EXPECT_TRUE(pad.getBounds().contains(area));

    // A held note that does not move, without trails: nothing new to draw.
    probe.clear();
    for (int i = 0; i < 5; ++i)
        pad.update(&note, 1, false);
    EXPECT_EQ(probe.count(), 0);

    // Trails switched on: the trail grows behind a still dot until it is full.
    pad.update(&note, 1, true);
    EXPECT_EQ(probe.count(), 1);

    // Moving, a new velocity, a note that goes: each tick repaints once.
    probe.clear();
    note.x = 0.3f;
    pad.update(&note, 1, true);
    note.velocity = 20;
    pad.update(&note, 1, true);
    pad.update(nullptr, 0, true);
    EXPECT_EQ(probe.count(), 3);
    // An empty pad stays empty whatever HOLD MOVE does.
    probe.clear();
    pad.update(nullptr, 0, true);
    pad.update(nullptr, 0, false);
    pad.update(nullptr, 0, false);
    EXPECT_EQ(probe.count(), 0);
}

TEST_F(XyPad, ReadsTheSoundingNotesOfTheSynth)
{
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, 67, static_cast<juce::uint8>(12)), 10);
    processor.processBlock(buffer, midi);

    XyPadView::Dots dots;
    ASSERT_EQ(soundingNotes(dots), 2);
    EXPECT_EQ(dots[0].note, 60);
    EXPECT_EQ(dots[0].velocity, 100);
    EXPECT_EQ(dots[1].note, 67);
    EXPECT_EQ(dots[1].velocity, 12);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_GE(dots[static_cast<size_t>(i)].x, -1.0f);
        EXPECT_LE(dots[static_cast<size_t>(i)].x, 1.0f);
        EXPECT_GE(dots[static_cast<size_t>(i)].y, 0.0f);
        EXPECT_LE(dots[static_cast<size_t>(i)].y, 1.0f);
    }
    pad.update(dots.data(), 2, false);
    kf::test::saveForInspection(renderComponent(pad), "xy-pad-synth");

    // All notes off: once the releases have died away the pad is empty.
    midi.clear();
    midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
    for (int block = 0; block < 48000 * 6 / 256 && soundingNotes(dots) > 0; ++block)
    {
        processor.processBlock(buffer, midi);
        midi.clear();
    }
    EXPECT_EQ(soundingNotes(dots), 0);
}

} // namespace
