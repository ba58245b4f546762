/*
 * Draws the preset bar's step buttons as a line-drawn arrow over a thin underline. The button's
 * text is never painted; it only decides which way the arrow points.
 */
#include "ui/presetbar/PresetBar.h"

#include "ui/presetbar/PresetBarColours.h"
#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

PresetBar::ChevronButton::ChevronButton(const juce::String& buttonName, const juce::String& arrow)
    : juce::Button(buttonName)
{
    setButtonText(arrow);
}

void PresetBar::ChevronButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());

    g.setColour(presetbarcolours::hairline.withAlpha(highlighted ? 0.9f : 0.55f));
    g.drawHorizontalLine(static_cast<int>(h - 1.0f), 4.0f, w - 4.0f);

    // An open arrow 4.8 wide and 8 high around the centre, pointing the way the button steps.
    const float cx = w * 0.5f, cy = h * 0.5f;
    // The sign mirrors the shape: with ">" the point lies 2.4 right of the centre and the open
    // ends 2.4 left; any other text swaps them.
    const float tip = getButtonText() == ">" ? 2.4f : -2.4f;
    juce::Path arrow;
    arrow.startNewSubPath(cx - tip, cy - 4.0f);
    arrow.lineTo(cx + tip, cy);
    arrow.lineTo(cx - tip, cy + 4.0f);
    // Pressed is tested first, since a pressed button is usually highlighted too.
    g.setColour(down ? TavemarkTheme::accentBlue : highlighted ? TavemarkTheme::menuText : TavemarkTheme::idleGrey);
    g.strokePath(arrow, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace tavemark
