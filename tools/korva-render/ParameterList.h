#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace kf::render
{

// Every parameter, one line each, tab-separated: id, display name, kind (with its unit or step),
// range, default, and for choices and switches every item with its index. Made from the
// parameter table the plug-in's parameters are built from, so it always matches the plug-in.
std::string listParameters();

// A --set value for a parameter: the value the plug-in will use and, when that differs from
// what was asked for (beyond the range, between steps), a note saying so.
struct SetValue
{
    float value = 0.0f;
    std::string note;
};

// Reads VALUE of --set ID=VALUE: a number in the parameter's own units, a choice's item text or
// a switch's off/on (letter case ignored). Throws UsageError for anything else.
SetValue resolveSetValue(const juce::RangedAudioParameter& parameter, const std::string& text);

} // namespace kf::render
