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
// The same by component id (an id outside the table has none).
juce::String helpText(const juce::String& id, bool english);

// Shown when the mouse is over nothing that has a text.
juce::String defaultHelpText(bool english);

// What the info bar says when a preset operation failed, one short sentence; empty for `none`.
juce::String presetProblemText(tavemark::PresetSource::Problem problem, bool english);

// The prompt of the motion box while no motion is chosen.
juce::String motionPrompt(bool english);

} // namespace kf::ui
