#pragma once

#include "synth/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace kf::ui
{

// The editor's one door to the instrument's parameters, by their index in the parameter table:
// values are read from the framework's atomic values (any thread may have written them), and
// every write goes through the one parameter writer (state/ParameterWriter.h), so it is made
// legal and the host hears of it. The panel owns it and hands it to the views that write
// parameters (the pad, the diagram). Message thread only, except `value`.
class ParameterPort
{
public:
    explicit ParameterPort(juce::AudioProcessorValueTreeState& state);

    // The current value in the parameter's own units (0 for an index out of the table).
    float value(int index) const noexcept;
    bool isOn(int index) const noexcept { return params::isOn(value(index)); }

    // One host gesture of its own (a click).
    void write(int index, float plain);
    // Back to the parameter's default, as one gesture.
    void resetToDefault(int index);

    // A gesture that lasts (a drag): begin, any number of values, end.
    void beginGesture(int index);
    void setInGesture(int index, float plain);
    void endGesture(int index);

    // The framework's parameter state, for the attachments of knobs, buttons and boxes.
    juce::AudioProcessorValueTreeState& state() noexcept { return parameterState; }

private:
    juce::RangedAudioParameter* parameter(int index) const noexcept;

    juce::AudioProcessorValueTreeState& parameterState;
    std::array<juce::RangedAudioParameter*, params::count> parameters{};
    std::array<std::atomic<float>*, params::count> values{};
};

} // namespace kf::ui
