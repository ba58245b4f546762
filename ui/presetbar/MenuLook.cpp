/*
 * Draws the preset menu by storing colours that the stock item drawing looks up by id, and by
 * painting the background, the rim and the section headers itself.
 */
#include "ui/presetbar/PresetBar.h"

#include "ui/presetbar/PresetBarColours.h"
#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

PresetBar::MenuLook::MenuLook()
{
    const auto accent = TavemarkTheme::accentBlue;
    setColour(juce::PopupMenu::backgroundColourId, presetbarcolours::menuFill());
    setColour(juce::PopupMenu::textColourId, TavemarkTheme::menuText);
    setColour(juce::PopupMenu::highlightedTextColourId, TavemarkTheme::menuText);
    setColour(juce::PopupMenu::headerTextColourId, accent);
    // Highlighted text has the same colour as plain text, so this translucent band over the menu
    // fill is what marks the item under the mouse.
    setColour(juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha(0.22f));
}

void PresetBar::MenuLook::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    // Reads back the colour set in the constructor; the fill covers the whole area, so the rim has
    // to come after it.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(TavemarkTheme::accentBlue.withAlpha(0.65f));
    g.drawRect(0, 0, width, height, 1);
}

void PresetBar::MenuLook::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    const auto accent = TavemarkTheme::accentBlue;
    g.setColour(accent.withAlpha(0.12f));
    g.fillRect(area);
    g.setColour(accent);
    g.setFont(TavemarkTheme::sansBoldFont(12.0f));
    // A header 200 pixels wide leaves 184 for the name; a longer one ends in an ellipsis.
    g.drawText(sectionName, area.withTrimmedLeft(8).withTrimmedRight(8), juce::Justification::centredLeft, true);
}

// Preset names are the user's own and may be in any script, so the items use the embedded
// Japanese-capable sans serif rather than whatever the system offers.
juce::Font PresetBar::MenuLook::getPopupMenuFont() { return TavemarkTheme::sansFont(13.0f); }

} // namespace tavemark
