/*
 * Builds a gear outline when the size changes and paints it with a label on a rounded plate.
 * resized makes the path once and paintButton just fills it, so the gear costs nothing to rebuild
 * on hover or click. The open state comes from outside through setMenuOpen and outranks the mouse
 * state when the outline colour is chosen.
 */
#include "ui/controls/HeaderMenuButton.h"

#include "ui/theme/TavemarkTheme.h"

#include <cmath>

namespace tavemark
{

namespace
{
constexpr float corner = 4.0f;
constexpr float labelHeight = 11.0f;
// The gear: eight teeth between two radii, a hole in the middle (cut out by the even-odd fill).
constexpr int teeth = 8;
constexpr float outerRadius = 5.4f, innerRadius = 4.0f, holeRadius = 1.7f;
} // namespace

HeaderMenuButton::HeaderMenuButton(const juce::String& buttonName, const juce::String& text)
    : juce::Button(buttonName), label(text)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void HeaderMenuButton::setMenuOpen(bool open)
{
    if (open == menuOpen)
        return;
    menuOpen = open;
    repaint();
}

void HeaderMenuButton::resized()
{
    // resized runs again at each new size, so the old gear has to go first or the outlines would
    // pile up in one path.
    gear.clear();
    const juce::Point<float> c{gearCentreX, static_cast<float>(getHeight()) * 0.5f};
    // Each tooth is a flat top spanning a quarter of its step, with flanks down to the root circle.
    const float step = juce::MathConstants<float>::twoPi / teeth;
    for (int i = 0; i < teeth; ++i)
    {
        const float a = step * static_cast<float>(i);
        // A step is 45 degrees. Tooth 0 rises from -14.4 degrees on the root circle to -7.2 on the
        // outer one and falls from 7.2 back to 14.4; the line to the next tooth at 30.6 degrees
        // forms the gap.
        const float corners[4][2] = {{a - step * 0.32f, innerRadius},
                                     {a - step * 0.16f, outerRadius},
                                     {a + step * 0.16f, outerRadius},
                                     {a + step * 0.32f, innerRadius}};
        for (int k = 0; k < 4; ++k)
        {
            const auto p = c.getPointOnCircumference(corners[k][1], corners[k][0]);
            if (i == 0 && k == 0)
                gear.startNewSubPath(p);
            else
                gear.lineTo(p);
        }
    }
    gear.closeSubPath();
    gear.addEllipse(c.x - holeRadius, c.y - holeRadius, 2.0f * holeRadius, 2.0f * holeRadius);
    gear.setUsingNonZeroWinding(false);
}

void HeaderMenuButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;
    // Half a pixel in, a 1-px outline covers the outermost pixels exactly instead of being cut in
    // half by the bounds.
    const auto box = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(TavemarkTheme::fieldFill);
    g.fillRoundedRectangle(box, corner);

    const bool lively = menuOpen || highlighted || down;
    const auto outline = menuOpen ? TavemarkTheme::accentBlue
                         : lively ? TavemarkTheme::accentBlue.withAlpha(140.0f / 255.0f)
                                  : TavemarkTheme::menuEdge;
    g.setColour(outline);
    g.drawRoundedRectangle(box, corner, menuOpen ? 1.4f : 1.0f);

    g.setColour(lively ? TavemarkTheme::accentBlue : TavemarkTheme::buttonText);
    g.fillPath(gear);

    g.setColour(lively ? TavemarkTheme::menuText : TavemarkTheme::buttonText);
    g.setFont(TavemarkTheme::monoFont(labelHeight));
    // The label ends 2 px before the plate's edge. A width of 80 leaves 79.5 - 19 - 2 = 58.5 px; a
    // button too narrow for a label gets a width of 0, not a negative one.
    g.drawText(label,
               juce::Rectangle<float>(labelX, 0.0f, std::max(0.0f, box.getRight() - labelX - 2.0f),
                                      static_cast<float>(getHeight())),
               juce::Justification::centredLeft, true);
}

} // namespace tavemark
