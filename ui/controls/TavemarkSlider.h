#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavemark
{

// A linear slider in an accent colour; the panel's DEPTH box builds on it and switches it to the
// bar style with a text box, which the look-and-feel paints.
class TavemarkSlider : public juce::Slider
{
public:
    explicit TavemarkSlider(juce::Colour accent);

    juce::Colour getAccent() const noexcept { return accent; }

private:
    juce::Colour accent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavemarkSlider)
};

} // namespace tavemark
