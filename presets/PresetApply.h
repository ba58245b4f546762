#pragma once

#include "formats/PresetDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

namespace kf
{

// Plain parameter values by parameter id, in each parameter's own units.
using ParameterValues = std::map<juce::String, float>;

// Sets the parameters a map names (the processor's applyValues).
using ApplyValues = std::function<void(const ParameterValues&)>;

// The value of every ranged parameter of the processor for a preset: its stored value, or the
// parameter's default when it stores none (so loading a preset that stores some parameters
// resets the rest), each made legal. Stored ids that name no parameter are ignored.
ParameterValues presetValues(const juce::AudioProcessor& processor, const PresetData& preset);

// Loads a preset's sound: every parameter through `apply`, then "voiceType" (a voice and a TYPE
// category) and "syxVoice" (the voice text, possibly empty) on the state tree.
void applyPresetSound(juce::AudioProcessorValueTreeState& parameters, const ApplyValues& apply,
                      const PresetData& preset);

} // namespace kf
