#pragma once

#include "engine/VoiceParams.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace kf
{

// A voice record travels in presets and in the plug-in state as text: 312 lowercase hex digits,
// two per byte, byte 0 first.
inline constexpr int kVoiceHexLength = 2 * VoiceParams::kSize;

juce::String voiceToHex(const VoiceParams& record);

// The record back from its text; nothing unless the text is exactly 312 hex digits (either
// letter case). An empty text means "no voice".
std::optional<VoiceParams> hexToVoice(const juce::String& text);

} // namespace kf
