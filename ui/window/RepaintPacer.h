#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kf::ui
{

// Keeps a window's pictures coming when the display never reports its vertical blank.
//
// The framework's Windows windows collect repaint requests and hand them to the system only on
// the display's vertical blank (DXGI's WaitForVBlank on a thread of its own). Where no blank is
// ever reported (Wine's DXGI stubs it; remote and virtual displays without a DXGI output do
// the same on Windows itself), the window keeps its first picture for good while it goes on
// taking input, so every click and hover looks dead. The pacer listens for the blank on the
// window's peer; while blanks arrive it does nothing, and once none has come for
// `kLateAfterMs` it makes the peer repaint what is pending on its own 16 ms tick, until blanks
// come again. On Linux and on Windows with a working display it stays idle.
class RepaintPacer : private juce::Timer, private juce::ComponentPeer::VBlankListener
{
public:
    static constexpr int kTickMs = 16;
    static constexpr double kLateAfterMs = 100.0;

    // Paces the peer `window` is on (whichever peer that is over time). `repaintNow` is what a
    // late tick does; by default the peer's pending repaints, painted at once.
    explicit RepaintPacer(juce::Component& window, std::function<void()> repaintNow = {});
    ~RepaintPacer() override;

    // The decisions, fed with times in milliseconds (the timer and the listener call them; the
    // tests call them with times of their own).
    void vblankArrived(double nowMs) noexcept;
    // True when this tick repainted because the blank was late.
    bool tick(double nowMs);

    int forcedRepaints() const noexcept { return forced; }
    int vblanksSeen() const noexcept { return vblanks; }

private:
    void timerCallback() override;
    void onVBlank() override;
    void followPeer();

    juce::Component& window;
    std::function<void()> repaintNow;
    juce::ComponentPeer* listenedPeer = nullptr;
    double lastBlankMs = -1.0; // before the first blank: the time the pacer began to listen
    int forced = 0;
    int vblanks = 0;

    JUCE_DECLARE_NON_COPYABLE(RepaintPacer)
};

} // namespace kf::ui
