#pragma once

// Helpers of the editor's view tests: rendering a real component into an image, synthetic mouse
// events, counting a component's repaint requests, and a host's view of parameter gestures.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace kf::test
{

// The component painted as a window would paint it, into a fresh transparent image.
inline juce::Image renderComponent(juce::Component& c, float scale = 1.0f)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, juce::roundToInt(static_cast<float>(c.getWidth()) * scale)),
                      juce::jmax(1, juce::roundToInt(static_cast<float>(c.getHeight()) * scale)), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    c.paintEntireComponent(g, true);
    return image;
}

// Pictures the tests draw go next to the test program, to be looked at by eye.
inline juce::File pictureFolder()
{
    auto dir = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                   .getParentDirectory()
                   .getChildFile("ui-pictures");
    dir.createDirectory();
    return dir;
}

inline void savePicture(const juce::Image& image, const juce::String& name)
{
    const auto file = pictureFolder().getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    ASSERT_TRUE(out.openedOk() && png.writeImageToStream(image, out)) << file.getFullPathName();
}

// Channels within a tolerance (alpha included).
inline bool closeColour(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline ::testing::AssertionResult colourNear(const char*, const char*, juce::Colour actual, juce::Colour expected)
{
    if (closeColour(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString(true) << ", expected "
                                         << expected.toDisplayString(true);
}
#define EXPECT_COLOUR(actual, expected) EXPECT_PRED_FORMAT2(kf::test::colourNear, actual, expected)

// What src drawn at alpha a over dst gives.
inline juce::Colour over(juce::Colour dst, juce::Colour src, juce::uint8 alpha)
{
    return dst.overlaidWith(src.withAlpha(alpha));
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
