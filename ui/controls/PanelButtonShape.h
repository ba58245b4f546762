#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavemark
{

// The body the panel's buttons share: a rounded plate with a vertical gradient and a 1-px rim.
// The paths and the gradient are kept and only their colours change between paints, so painting
// allocates nothing once the button has its size.
class PanelButtonShape
{
public:
    static constexpr float corner = 4.0f;

    // Lays the shape out in a button's local bounds (inset by half a pixel).
    void layout(juce::Rectangle<float> localBounds);
    juce::Rectangle<float> area() const noexcept { return inner; }

    // The gradient colours of a button: darker while pressed, brighter while hovered (enabled).
    static void adjustForMouse(juce::Colour& top, juce::Colour& bottom, bool enabled, bool highlighted, bool down);

    void draw(juce::Graphics& g, juce::Colour top, juce::Colour bottom, juce::Colour rim);

private:
    juce::Rectangle<float> inner;
    juce::Path body, rimPath;
    juce::FillType gradient;
};

} // namespace tavemark
