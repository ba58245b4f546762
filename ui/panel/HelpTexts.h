#pragma once

#include "presets/PresetSource.h"
#include "ui/panel/PanelLayout.h"

#include <juce_core/juce_core.h>

// What the info bar says about each control of the panel's table, in English and Japanese
// (controls that share a text are listed together). A few controls explain nothing of their own
// (the algorithm source line, the info bar itself); the bar then shows its default text.
namespace kf::ui
{

// The help text of a control, or an empty text for one without.
juce::String helpText(layout::Ctl key, bool english);
// The same by component id; also the ids the preset bar gives its own parts ("preset-search",
// "preset-favourite", "preset-favourites-only", "preset-search-field", "preset-search-results").
// Any other id has none.
juce::String helpText(const juce::String& id, bool english);

// Shown when the mouse is over nothing that has a text.
juce::String defaultHelpText(bool english);

// The texts of the settings menu, of the file dialogs it opens and of what the info bar says
// after them. The names of the wheel's and pressure's targets are the settings' own item names
// (VIBRATO …), in Latin capitals in both languages like the knobs they act on.
enum class SettingsText : int
{
    tuning,
    loadScale,
    loadMapping,
    equalTemperament,
    scalePrefix,   // followed by the scale's name
    mappingPrefix, // followed by the mapping's file name
    mpe,
    bendRange,
    mpeMembersNote,
    modWheel,
    pressure,
    programChange,
    scaleLoaded,   // followed by the scale's name
    mappingLoaded, // followed by the mapping's name
    notLoaded,     // "%1" the file's name, "%2" the reason (see refusalText)
    fileTooLarge,
    fileUnreadable,
    fileBinary,
    backToEqual,
    chooseScale,   // dialog titles
    chooseMapping,
};
inline constexpr int kNumSettingsTexts = static_cast<int>(SettingsText::chooseMapping) + 1;
juce::String settingsText(SettingsText which, bool english);
// What the info bar says when a file is refused: its name and the one-line reason.
juce::String refusalText(const juce::String& fileName, const juce::String& reason, bool english);

// What the info bar says when a preset operation failed, one short sentence; empty for `none`.
juce::String presetProblemText(tavemark::PresetSource::Problem problem, bool english);

// The prompt of the motion box while no motion is chosen.
juce::String motionPrompt(bool english);

} // namespace kf::ui
