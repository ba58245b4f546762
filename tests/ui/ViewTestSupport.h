#pragma once

// Helpers of the editor's view tests beside the shared ones: synthetic mouse events, counting a
// component's repaint requests, and a host's view of parameter gestures.
#include "support/UiTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace kf::test
{

inline ::testing::AssertionResult colourNear(const char*, const char*, juce::Colour actual, juce::Colour expected)
{
    if (near(actual, expected, 3))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString(true) << ", expected "
                                         << expected.toDisplayString(true);
}
// Channels within 3 (alpha included): what anti-aliasing and gradient rounding leave.
#define EXPECT_COLOUR(actual, expected) EXPECT_PRED_FORMAT2(kf::test::colourNear, actual, expected)

// What src drawn at alpha a over dst gives.
inline juce::Colour over(juce::Colour dst, juce::Colour src, juce::uint8 alpha)
{
    return dst.overlaidWith(src.withAlpha(alpha));
}

// A component's own paint into a larger transparent image, `margin` pixels in from every side,
// with nothing clipping it to its bounds; returns how many pixels it drew outside them.
inline int pixelsOutside(juce::Component& c, int margin = 20)
{
    juce::Image image(juce::Image::ARGB, c.getWidth() + 2 * margin, c.getHeight() + 2 * margin, true);
    {
        juce::Graphics g(image);
        g.setOrigin(margin, margin);
        c.paint(g);
    }
    const juce::Rectangle<int> own(margin, margin, c.getWidth(), c.getHeight());
    int outside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!own.contains(x, y) && image.getPixelAt(x, y).getAlpha() != 0)
                ++outside;
    return outside;
}

// A mouse event on a component at a position (component coordinates); a drag event keeps the
// press position it started from.
inline juce::MouseEvent mouseEvent(juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                   bool wasDragged, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                            downPosition, now, 1, wasDragged);
}

inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> position)
{
    return mouseEvent(c, position, position, false);
}

// A parent that records every repaint request of its children (as areas in its own
// coordinates) instead of passing them on to a window.
class RepaintProbe : public juce::Component
{
public:
    explicit RepaintProbe(juce::Component& child)
    {
        setBounds(0, 0, child.getRight(), child.getBottom());
        addAndMakeVisible(child);
        setVisible(true);
        setCachedComponentImage(new Recorder(areas));
        areas.clear(); // installing the recorder repaints the probe itself
    }
    ~RepaintProbe() override
    {
        setCachedComponentImage(nullptr);
        removeAllChildren();
    }

    std::vector<juce::Rectangle<int>> areas;
    int count() const { return static_cast<int>(areas.size()); }
    void clear() { areas.clear(); }

private:
    struct Recorder : juce::CachedComponentImage
    {
        explicit Recorder(std::vector<juce::Rectangle<int>>& a) : log(a) {}
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override
        {
            log.push_back({});
            return false;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            log.push_back(area);
            return false;
        }
        void releaseResources() override {}
        std::vector<juce::Rectangle<int>>& log;
    };
};

// The host's side of parameter changes: gestures and changes in the order they arrive.
class HostLog : public juce::AudioProcessorListener
{
public:
    explicit HostLog(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~HostLog() override { processor.removeListener(this); }

    // "B5" gesture begin of parameter index 5, "E5" end, "C5" change.
    std::vector<juce::String> events;
    juce::String joined() const
    {
        juce::StringArray a;
        for (const auto& e : events)
            a.add(e);
        return a.joinIntoString(" ");
    }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        events.push_back("C" + juce::String(index));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back("B" + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back("E" + juce::String(index));
    }

private:
    juce::AudioProcessor& processor;
};

} // namespace kf::test
