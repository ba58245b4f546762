#pragma once

#include <juce_core/juce_core.h>

// What the info bar says about each control, in English and Japanese. Ids are the panel's
// component ids (and "type-…" for the TYPE descriptions); ids that share a text are listed
// together.
namespace kf::ui
{

// The help text of a control, or an empty text for an id without one.
juce::String helpText(const juce::String& id, bool english);

// Shown when the mouse is over nothing that has a text.
juce::String defaultHelpText(bool english);

// The prompt of the motion box while no motion is chosen.
juce::String motionPrompt(bool english);

// Every id with a help text, in table order.
juce::StringArray helpTextIds();

} // namespace kf::ui
