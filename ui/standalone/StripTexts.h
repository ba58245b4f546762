#pragma once

#include <juce_core/juce_core.h>

// The words of the Standalone's keyboard strip, in English and Japanese: its captions are mono
// ASCII, its help line and status message prose.
namespace kf::ui::strip
{

// The strip's controls, by component id: "bend", "mod", "octave-down", "octave-up", "keys".
// The help line shows the text of the control under the mouse, or the computer keyboard's
// legend (an empty id).
juce::String helpText(const juce::String& id, bool english);

// The ids that have a text of their own.
juce::StringArray helpIds();

// Shown when the app found no audio output, so nothing can sound.
juce::String noAudioText(bool english);

} // namespace kf::ui::strip
