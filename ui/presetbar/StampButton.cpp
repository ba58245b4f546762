/*
 * Draws the bar's small stamp-like buttons entirely from code. The kind given at construction,
 * together with the enabled state, picks the stripe and text colours; hover and press change only
 * the stripe and the body's shading. Nothing is cached, so a paint always follows the button's
 * present state.
 */
#include "ui/presetbar/PresetBar.h"

#include "ui/presetbar/PresetBarColours.h"
#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

namespace
{

constexpr float corner = 2.5f;

struct StampColours
{
    juce::Colour stripe, text;
};

// Only save and delete grey out when disabled; the yes and no colours ignore the flag.
StampColours coloursOf(PresetBar::StampKind kind, bool enabled)
{
    namespace colours = presetbarcolours;
    const auto idle = TavemarkTheme::idleGrey;
    switch (kind)
    {
    case PresetBar::StampKind::save:
        return enabled ? StampColours{TavemarkTheme::accentBlue, TavemarkTheme::menuText} : StampColours{idle, idle};
    case PresetBar::StampKind::del:
        return enabled ? StampColours{colours::warning, colours::warning} : StampColours{idle, idle};
    case PresetBar::StampKind::yes:
        return {colours::danger, colours::danger};
    case PresetBar::StampKind::no:
        return {idle, TavemarkTheme::menuText};
    }
    // Reached only by a value outside the four kinds; it keeps every path returning a colour pair.
    return {idle, idle};
}

} // namespace

PresetBar::StampButton::StampButton(const juce::String& buttonName, const juce::String& text, StampKind kindIn)
    : juce::Button(buttonName), kind(kindIn)
{
    setButtonText(text);
}

void PresetBar::StampButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    namespace colours = presetbarcolours;
    const bool enabled = isEnabled();
    const auto c = coloursOf(kind, enabled);
    const auto bounds = getLocalBounds().toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    // The body, lit from above; a press turns the light round.
    const auto top = down ? colours::stampBottom : colours::stampTop;
    const auto bottom = down ? colours::stampTop : colours::stampBottom;
    g.setGradientFill(juce::ColourGradient(top, x, y, bottom, x, y + h, false));
    g.fillRoundedRectangle(bounds, corner);

    // The stripe along the top edge sinks by a pixel while pressed.
    g.setColour(c.stripe.withAlpha(highlighted ? 1.0f : 0.85f));
    // Inset by a pixel at each side to stay clear of the rounded corners. The limits keep the
    // width from going negative and the height within a very small button.
    g.fillRect(juce::Rectangle<float>(x + 1.0f, y, std::max(w - 2.0f, 0.0f), std::min(h, down ? 2.0f : 3.0f)));

    g.setColour(TavemarkTheme::accentBlue.withAlpha(enabled ? 0.65f : 0.3f));
    // Half a pixel inwards, the one-pixel line covers whole pixels and is not clipped at the edge.
    // Drawn after the stripe, it runs over the stripe's top.
    g.drawRoundedRectangle(bounds.reduced(0.5f), corner, 1.0f);

    g.setColour(c.text);
    g.setFont(TavemarkTheme::sansBoldFont(13.0f));
    g.drawText(getButtonText(), bounds, juce::Justification::centred, false);
}

} // namespace tavemark
