/*
 * Sets up a horizontal slider without a text box, its thumb and track in one accent colour.
 */
#include "ui/controls/TavemarkSlider.h"

namespace tavemark
{

TavemarkSlider::TavemarkSlider(juce::Colour accentColour)
    : juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), accent(accentColour)
{
    setColour(juce::Slider::thumbColourId, accent);
    setColour(juce::Slider::trackColourId, accent);
}

} // namespace tavemark
