#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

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

// The phrase every host test plays, from a fresh prepare: A4 at 0 s (velocity 110), E5 from
// 0.25 s to 0.45 s (velocity 80), so the first 0.25 s hold A4 alone. Without `notes` the same
// blocks go through with no MIDI at all.
inline juce::AudioBuffer<float> playPhrase(juce::AudioPluginInstance& plugin, double rate, int block, int blocks,
                                           bool notes = true)
{
    plugin.releaseResources();
    plugin.setPlayConfigDetails(0, 2, rate, block);
    plugin.prepareToPlay(rate, block);
    juce::AudioBuffer<float> out(2, block * blocks), buffer(2, block);
    out.clear();
    const struct
    {
        double seconds;
        juce::MidiMessage message;
    } phrase[] = {{0.0, juce::MidiMessage::noteOn(1, 69, juce::uint8(110))},
                  {0.25, juce::MidiMessage::noteOn(1, 76, juce::uint8(80))},
                  {0.45, juce::MidiMessage::noteOff(1, 76)}};
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        for (const auto& e : phrase)
        {
            const int at = static_cast<int>(std::lround(e.seconds * rate)) - b * block;
            if (notes && at >= 0 && at < block)
                midi.addEvent(e.message, at);
        }
        buffer.clear();
        plugin.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, b * block, buffer, ch, 0, block);
    }
    return out;
}

} // namespace kf::test
