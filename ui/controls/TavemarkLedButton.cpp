/*
 * Draws a toggle button as a panel shape with a round lamp near its left edge and one or two
 * pieces of text beside it. resized() works out what depends on the bounds and the label, namely
 * the shape, the two lamp paths and the label's width, and paintButton() reuses these, so the
 * button needs its size before it is painted. The lamp follows the toggle state alone, while the
 * lit background also needs the button to be enabled.
 */
#include "ui/controls/TavemarkLedButton.h"

#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

namespace
{
constexpr float lampX = 12.0f;        // lamp centre from the left edge
constexpr float lampDiameter = 10.0f;
constexpr float glowDiameter = 18.0f;
constexpr float textX = 24.0f;
} // namespace

TavemarkLedButton::TavemarkLedButton(const juce::String& buttonName, const juce::String& labelText,
                                     const juce::String& subLabelText)
    : juce::Button(buttonName), label(labelText), subLabel(subLabelText)
{
    setClickingTogglesState(true);
}

void TavemarkLedButton::resized()
{
    shape.layout(getLocalBounds().toFloat());
    const auto r = shape.area();
    const juce::Point<float> centre(r.getX() + lampX, r.getCentreY());
    glow.clear();
    // Glow and lamp share one centre: measured from the shape's left edge the glow spans 3 to 21
    // and the lamp 7 to 17, which leaves 3 pixels before the text at 24.
    glow.addEllipse(juce::Rectangle<float>(glowDiameter, glowDiameter).withCentre(centre));
    lamp.clear();
    lamp.addEllipse(juce::Rectangle<float>(lampDiameter, lampDiameter).withCentre(centre));
    // This has to be the font that paintButton() sets for the label, or the sub-label would start
    // at the wrong place.
    labelWidth = TavemarkTheme::textWidth(TavemarkTheme::monoBoldFont(12.0f), label + " ");
}

void TavemarkLedButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    const bool on = getToggleState();
    const bool shining = on && enabled;
    auto top = shining ? TavemarkTheme::ledOnTop : TavemarkTheme::buttonTop;
    auto bottom = shining ? TavemarkTheme::ledOnBottom : TavemarkTheme::buttonBottom;
    PanelButtonShape::adjustForMouse(top, bottom, enabled, highlighted, down);
    shape.draw(g, top, bottom, TavemarkTheme::markEdge);

    // A disabled button that is on keeps its glow and lit lamp, so the state can still be read.
    if (on)
    {
        g.setColour(TavemarkTheme::accentLime.withAlpha(0.25f));
        g.fillPath(glow);
        g.setColour(TavemarkTheme::accentLime);
    }
    else
    {
        g.setColour(TavemarkTheme::ledOff);
    }
    g.fillPath(lamp);

    const auto r = shape.area();
    const auto textArea = juce::Rectangle<float>(r.getX() + textX, r.getY(), r.getWidth() - textX, r.getHeight());
    g.setFont(TavemarkTheme::monoBoldFont(12.0f));
    g.setColour(on ? TavemarkTheme::litText : enabled ? TavemarkTheme::buttonLabel : TavemarkTheme::textDim);
    g.drawText(label, textArea, juce::Justification::centredLeft, false);
    if (subLabel.isNotEmpty())
    {
        g.setFont(TavemarkTheme::sansFont(12.0f));
        g.drawText(subLabel, textArea.withTrimmedLeft(labelWidth), juce::Justification::centredLeft, false);
    }
}

} // namespace tavemark
