/*
 * Puts a component or a one-line muted caption at a given point of the sheet, leaving the graphics
 * origin as it was.
 */
#include "SheetSection.h"

#include "ui/theme/TavemarkTheme.h"

namespace TavemarkTheme = tavemark::TavemarkTheme;

namespace kf::sheet
{

void paintAt(juce::Graphics& g, juce::Component& component, int x, int y)
{
    // Undoes the origin shift on return, so successive calls don't add up.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(x, y);
    component.paintEntireComponent(g, true);
}

void note(juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    g.setColour(TavemarkTheme::textMuted);
    g.setFont(TavemarkTheme::sansFont(11.0f));
    g.drawText(text, juce::Rectangle<int>(x, y, width, 14), juce::Justification::centredLeft, true);
}

} // namespace kf::sheet
