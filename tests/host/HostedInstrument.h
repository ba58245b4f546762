#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kf::test
{

// How many parameters the instrument has, as a host lists them.
constexpr int kParameterCount = 56;

// The instrument's own parameters as a host sees them. The framework's wrappers add a bypass
// switch and, in the VST3 for hosts that cannot send MIDI controllers, one hidden parameter per
// controller and channel ("MIDI CC 0|1" …); those are not the instrument's.
inline juce::Array<juce::AudioProcessorParameter*> instrumentParameters(juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter() && !p->getName(64).startsWith("MIDI CC "))
            result.add(p);
    return result;
}

} // namespace kf::test
