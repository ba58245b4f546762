#include "ui/controls/TavemarkLedButton.h"

#include "ui/theme/TavemarkTheme.h"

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
    glow.addEllipse(juce::Rectangle<float>(glowDiameter, glowDiameter).withCentre(centre));
    lamp.clear();
    lamp.addEllipse(juce::Rectangle<float>(lampDiameter, lampDiameter).withCentre(centre));
    labelWidth = TavemarkTheme::textWidth(TavemarkTheme::monoBoldFont(12.0f), label + " ");
}

void TavemarkLedButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    const bool on = getToggleState();
    const bool shining = on && enabled;
    auto top = shining ? juce::Colour(0xff34402au) : juce::Colour(0xff2a313au);
    auto bottom = shining ? juce::Colour(0xff1e2618u) : juce::Colour(0xff181d23u);
    PanelButtonShape::adjustForMouse(top, bottom, enabled, highlighted, down);
    shape.draw(g, top, bottom, juce::Colour(0xff05070au));

    if (on)
    {
        g.setColour(TavemarkTheme::accentLime.withAlpha(0.25f));
        g.fillPath(glow);
        g.setColour(TavemarkTheme::accentLime);
    }
    else
    {
        g.setColour(juce::Colour(0xff1b2026u));
    }
    g.fillPath(lamp);

    const auto r = shape.area();
    const auto textArea = juce::Rectangle<float>(r.getX() + textX, r.getY(), r.getWidth() - textX, r.getHeight());
    g.setFont(TavemarkTheme::monoBoldFont(12.0f));
    g.setColour(on ? juce::Colour(0xfff0f0f0u) : enabled ? juce::Colour(0xffacb4bfu) : TavemarkTheme::textDim);
    g.drawText(label, textArea, juce::Justification::centredLeft, false);
    if (subLabel.isNotEmpty())
    {
        g.setFont(TavemarkTheme::sansFont(12.0f));
        g.drawText(subLabel, textArea.withTrimmedLeft(labelWidth), juce::Justification::centredLeft, false);
    }
}
