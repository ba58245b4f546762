#pragma once

#include "synth/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kf::params
{

// Parameter id for a table index ("type", "korva_x", "op3_wave" …).
const juce::String& idOf(int index);

// The table's item lists (synth/ParameterTable.h) as the framework's string lists, built once
// and shared by the parameters, the editor and the preset code.
const juce::StringArray& typeNames();
const juce::StringArray& noteKorvaNames();
const juce::StringArray& holdMoveNames();
const juce::StringArray& moveRateNames();
const juce::StringArray& algorithmNames();
const juce::StringArray& waveNames();
// Display names of the note values a synced LFO steps through (not a parameter).
const juce::StringArray& lfoSyncNames();

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace kf::params
