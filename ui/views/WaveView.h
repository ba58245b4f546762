#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kf::ui
{

// Two cycles of the selected operator's waveform in a recessed well, so the player sees what
// "HALF SINE" or "PITCHED NOISE" means. The noise waves come from a generator with a fixed
// seed, so every paint of a noise wave shows the same picture.
class WaveView : public juce::Component
{
public:
    WaveView();

    // The waveform 0..9 (SINE … PITCHED NOISE); repaints when it changes.
    void setWave(int wave);
    int getWave() const noexcept { return wave; }

    // The trace for a view of the given size: n + 1 points at x = 4 … width − 4 (n = width − 8),
    // empty when the view is too narrow to draw a trace.
    static juce::Path tracePath(int wave, int width, int height);

    void paint(juce::Graphics& g) override;

private:
    int wave = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveView)
};

} // namespace kf::ui
