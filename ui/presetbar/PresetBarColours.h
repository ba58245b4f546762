#pragma once

#include "ui/theme/TavemarkTheme.h"

// The preset bar's colours beyond the theme's palette.
namespace tavemark::presetbarcolours
{

// The LCD's glass and the name field: near-black, a shade darker than the panel's wells.
inline juce::Colour lcdFill() { return juce::Colour(0xff0a0a0bu).darker(0.15f); }
// The menu's background, a shade lighter than the glass.
inline juce::Colour menuFill() { return juce::Colour(0xff0a0a0bu).darker(0.1f); }

inline const juce::Colour hairline{0xff2a2a34u};    // badge separator, chevron base line
inline const juce::Colour warning{0xffe8c03du};     // DEL
inline const juce::Colour danger{0xffe04848u};      // YES and the delete question
inline const juce::Colour stampTop{0xff1e1e26u};
inline const juce::Colour stampBottom{0xff111114u};

} // namespace tavemark::presetbarcolours
