/*
 * Turns a preset into a complete set of parameter values and hands it on, then records its voice
 * in the state tree.
 */
#include "presets/PresetApply.h"

#include "state/ParameterWriter.h"
#include "state/Parameters.h"
#include "state/StateProperties.h"

#include <cmath>

namespace kf
{

ParameterValues presetValues(const juce::AudioProcessor& processor, const PresetData& preset)
{
    ParameterValues values;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            const auto& id = parameter->getParameterID();
            const auto stored = preset.params.find(id);
            // Stored values are plain but getDefaultValue is normalised to 0..1, so the default is
            // converted before legalValue sees it.
            const float plain = stored != preset.params.end()
                                    ? stored->second
                                    : parameter->convertFrom0to1(parameter->getDefaultValue());
            values[id] = legalValue(*parameter, plain);
        }
    return values;
}

void applyPresetSound(juce::AudioProcessorValueTreeState& parameters, const ApplyValues& apply,
                      const PresetData& preset)
{
    // With an empty apply the parameters stay as they are, yet both voice properties are still
    // written.
    if (apply)
        apply(presetValues(parameters.processor, preset));
    auto& state = parameters.state;
    const bool voiceType = preset.voice.isNotEmpty() && params::typeNames().contains(preset.category);
    state.setProperty(stateprops::voiceType, voiceType, nullptr);
    // Set even when empty, so the preceding preset's voice does not linger.
    state.setProperty(stateprops::syxVoice, preset.voice, nullptr);
}

} // namespace kf
