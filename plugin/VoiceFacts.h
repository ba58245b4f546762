#pragma once

#include "plugin/EditorSnapshot.h"
#include "synth/SynthSettings.h"
#include "synth/TypeTemplates.h"

// What a note started now would play, worked out from the settings the parameters give: the
// imported voice or the TYPE record, which algorithm plays and whether it is the voice's own,
// and which macro knobs can change anything in it.
namespace kf
{

// `typeVoices` are the synthesizer's TYPE records (built from the TYPE templates).
EditorSnapshot::Voice voiceFacts(const SynthSettings& settings, const TypeVoices& typeVoices);

} // namespace kf
