#pragma once

#include "ui/theme/TavemarkTheme.h"

// The preset bar's colours, all of them the theme's.
namespace tavemark::presetbarcolours
{

// The LCD's glass and the name field: near-black, a shade darker than the panel's wells.
inline juce::Colour lcdFill() { return TavemarkTheme::lcdBase.darker(0.15f); }
// The menu's background, a shade lighter than the glass.
inline juce::Colour menuFill() { return TavemarkTheme::lcdBase.darker(0.1f); }

inline const juce::Colour& hairline = TavemarkTheme::hairline; // badge separator, chevron base line
inline const juce::Colour& warning = TavemarkTheme::warning;   // DEL
inline const juce::Colour& danger = TavemarkTheme::danger;     // YES and the delete question
inline const juce::Colour& stampTop = TavemarkTheme::stampTop;
inline const juce::Colour& stampBottom = TavemarkTheme::stampBottom;

} // namespace tavemark::presetbarcolours
