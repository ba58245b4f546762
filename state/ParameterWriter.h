#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The one way the instrument's own code sets a parameter: every writer (preset loads, the
// editor's buttons, pad and diagram, the tools) goes through it, so a value is made legal in one
// place and the host always hears of the change.
namespace kf
{

// A plain value (in the parameter's own units) as the parameter can hold it: limited to its
// range and snapped to its steps. A value that is not a number gives the parameter's default.
float legalValue(const juce::RangedAudioParameter& parameter, float plain);

// Sets the legal form of `plain` and tells the host, inside a gesture the caller holds (a drag).
void setLegalValue(juce::RangedAudioParameter& parameter, float plain);

// The same as one host gesture of its own (a click, a preset load).
void writeParameter(juce::RangedAudioParameter& parameter, float plain);

} // namespace kf
