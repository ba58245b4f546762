// The repaint pacer: idle while the display reports its vertical blank, repainting on its own
// tick once the blank is late, idle again when it returns; and a window on the desktop that is
// asked to repaint keeps painting (on Windows under Wine only thanks to the pacer).
#include "ui/window/RepaintPacer.h"

#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using kf::ui::RepaintPacer;

TEST(RepaintPacer, RepaintsOnItsOwnOnlyWhileTheBlankIsLate)
{
    juce::Component window; // never on the desktop: the test feeds the times itself
    int repaints = 0;
    RepaintPacer pacer(window, [&repaints] { ++repaints; });

    // Times in ms from an origin of the test's own; a blank every `blankEvery` ms (0: none)
    // from `from` to `to`, a tick every 16 ms, and the forced repaints counted in that span.
    struct Span
    {
        double from, to, blankEvery;
        int forcedWanted;
    };
    const Span spans[] = {
        {0.0, 1000.0, 16.0, 0},        // a 60 Hz display: never
        {1000.0, 1099.0, 0.0, 0},      // blanks stop: still within the grace
        {1099.0, 1500.0, 0.0, 25},     // late: every tick repaints (1104 .. 1488)
        {1500.0, 2000.0, 16.0, 0},     // blanks again: quiet from the first one
        {2000.0, 2500.0, 120.0, 4},    // a slow display (8 Hz): the one tick of each gap past 100 ms
    };
    pacer.vblankArrived(0.0);
    double nextTick = 16.0;
    for (const auto& span : spans)
    {
        const int before = repaints;
        double nextBlank = span.blankEvery > 0.0 ? span.from : 1.0e12;
        while (nextTick < span.to || nextBlank < span.to)
        {
            if (nextBlank <= nextTick)
            {
                pacer.vblankArrived(nextBlank);
                nextBlank += span.blankEvery;
            }
            else
            {
                pacer.tick(nextTick);
                nextTick += 16.0;
            }
        }
        EXPECT_EQ(repaints - before, span.forcedWanted) << "from " << span.from << " ms to " << span.to << " ms";
    }
    EXPECT_EQ(pacer.forcedRepaints(), repaints);
}

// Counts its paints and asks for one more on every tick, as the panel does for its meters.
class Animated : public juce::Component, private juce::Timer
{
public:
    Animated()
    {
        setSize(200, 120);
        startTimer(16);
    }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(paints % 2 == 0 ? juce::Colours::black : juce::Colours::white);
    }
    int paints = 0;

private:
    void timerCallback() override { repaint(); }
};

TEST(WindowRepaint, AWindowOnTheDesktopKeepsPaintingWhileItAsksTo)
{
    Animated window;
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    RepaintPacer pacer(window);
    kf::test::pumpMessages(300);
    const int early = window.paints;
    kf::test::pumpMessages(700);
    // 700 ms of requests every 16 ms: dozens of paints wherever the pictures reach the screen.
    EXPECT_GT(window.paints - early, 10) << "paints: " << early << " then " << window.paints
                                         << "; blanks seen " << pacer.vblanksSeen() << ", forced repaints "
                                         << pacer.forcedRepaints();
    // Where the display reports its blank the pacer never steps in.
    if (pacer.vblanksSeen() > 20)
    {
        EXPECT_LT(pacer.forcedRepaints(), 3);
    }
    window.removeFromDesktop();
}

} // namespace
