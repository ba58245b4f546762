/*
 * Wraps parsed DX7 voices as presets, passing each record on as hex text and numbering voices by
 * their place in the file.
 */
#include "formats/Dx7Presets.h"

#include "formats/VoiceHex.h"

namespace kf
{

PresetData presetFromDx7Voice(const Dx7Voice& voice, int position)
{
    PresetData preset;
    preset.name = voice.name.empty() ? "Voice " + juce::String(position).paddedLeft('0', 2)
                                     : juce::String::fromUTF8(voice.name.c_str());
    preset.category = "SYX";
    preset.voice = voiceToHex(voice.record);
    return preset;
}

PresetDocument documentFromDx7Voices(const std::vector<Dx7Voice>& voices)
{
    PresetDocument document;
    // The index starts at 0 but positions at 1, so an unnamed first voice becomes "Voice 01".
    for (size_t i = 0; i < voices.size(); ++i)
        document.presets.push_back(presetFromDx7Voice(voices[i], static_cast<int>(i) + 1));
    return document;
}

} // namespace kf
