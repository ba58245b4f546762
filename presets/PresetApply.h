#pragma once

#include "presets/PresetDocument.h"

#include <map>

class KorvaFmProcessor;

namespace kf
{

// The value of every parameter for a preset: its stored values, and each parameter it does
// not store at its default (so loading a preset that stores some parameters resets the rest).
std::map<juce::String, float> presetValues(KorvaFmProcessor& processor, const PresetData& preset);

// Loads a preset's sound into the processor: every parameter (with host notification), then
// "voiceType" (a voice and a TYPE category) and "syxVoice" (the voice text, possibly empty).
void applyPresetSound(KorvaFmProcessor& processor, const PresetData& preset);

} // namespace kf
