#include "presets/PresetApply.h"

#include "plugin/KorvaFmProcessor.h"

namespace kf
{

std::map<juce::String, float> presetValues(KorvaFmProcessor& processor, const PresetData& preset)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* param = dynamic_cast<juce::RangedAudioParameter*>(p))
            values[param->getParameterID()] = param->convertFrom0to1(param->getDefaultValue());
    for (const auto& [id, value] : preset.params)
        if (values.count(id) != 0)
            values[id] = value;
    return values;
}

void applyPresetSound(KorvaFmProcessor& processor, const PresetData& preset)
{
    processor.applyValues(presetValues(processor, preset));
    auto& state = processor.getParameterState().state;
    const bool voiceType = preset.voice.isNotEmpty() && params::typeNames().contains(preset.category);
    state.setProperty(stateprops::voiceType, voiceType, nullptr);
    state.setProperty(stateprops::syxVoice, preset.voice, nullptr);
}

} // namespace kf
