/*
 * Draws the preset bar's magnifier and star buttons from paths, so they need no image or font.
 * Both share the underline and a colour chosen from the button's state; the toggle state then
 * recolours the magnifier or fills the star.
 */
#include "ui/presetbar/PresetBar.h"

#include "ui/presetbar/PresetBarColours.h"
#include "ui/theme/TavemarkTheme.h"

#include <cmath>

namespace tavemark
{

juce::Path PresetBar::GlyphButton::starPath(float cx, float cy, float outer, float inner)
{
    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        const float radius = (i % 2) == 0 ? outer : inner;
        // Ten points, 36 degrees apart, alternate between the outer and inner radius. The -0.5
        // turns the start to -90 degrees, which is straight up because y grows downwards; point 5
        // is then the inner notch straight below the centre.
        const float angle = juce::MathConstants<float>::pi * (static_cast<float>(i) / 5.0f - 0.5f);
        const float px = cx + radius * std::cos(angle), py = cy + radius * std::sin(angle);
        if (i == 0)
            star.startNewSubPath(px, py);
        else
            star.lineTo(px, py);
    }
    star.closeSubPath();
    return star;
}

PresetBar::GlyphButton::GlyphButton(const juce::String& buttonName, Glyph glyphIn)
    : juce::Button(buttonName), glyph(glyphIn)
{
}

void PresetBar::GlyphButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const bool enabled = isEnabled();

    g.setColour(presetbarcolours::hairline.withAlpha(highlighted ? 0.9f : 0.55f));
    g.drawHorizontalLine(static_cast<int>(h - 1.0f), 4.0f, w - 4.0f);

    // Tested in order of priority, so a disabled button stays pale whatever the mouse does.
    const auto mark = !enabled      ? TavemarkTheme::idleGrey.withAlpha(0.5f)
                      : down        ? TavemarkTheme::accentBlue
                      : highlighted ? TavemarkTheme::menuText
                                    : TavemarkTheme::idleGrey;
    const float cx = w * 0.5f, cy = h * 0.5f;
    const juce::PathStrokeType stroke(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (glyph == Glyph::magnifier)
    {
        // A lens of radius 4 up and left of the centre, its handle down to the right.
        const bool on = getToggleState();
        juce::Path lens;
        lens.addEllipse(cx - 5.5f, cy - 5.5f, 8.0f, 8.0f);
        // The lens is centred 1.5 up and left of the middle, so this start is 2.8 away on both
        // axes, about 3.96 in all: the handle begins on the rim of radius 4.
        lens.startNewSubPath(cx + 1.3f, cy + 1.3f);
        lens.lineTo(cx + 4.8f, cy + 4.8f);
        g.setColour(on && enabled ? TavemarkTheme::accentBlue : mark);
        g.strokePath(lens, stroke);
        return;
    }

    // The star: lit in the warning amber when on, an outline otherwise.
    const auto star = starPath(cx, cy, 6.0f, 2.6f);
    // A star that is on but disabled falls through to the pale outline.
    if (getToggleState() && enabled)
    {
        g.setColour(presetbarcolours::warning);
        g.fillPath(star);
        // The stroke over the fill rounds the star's sharp points and widens it by half a unit.
        g.strokePath(star,
                     juce::PathStrokeType(1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }
    g.setColour(mark);
    g.strokePath(star,
                 juce::PathStrokeType(1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace tavemark
