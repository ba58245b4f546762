#pragma once

#include "synth/SynthSettings.h"
#include "synth/TypeTemplates.h"

#include <juce_core/juce_core.h>

// What the panel shows of the voice a note would play, worked out from the settings the
// processor derives from the parameters: which algorithm plays and whether it is the voice's
// own, and which macro knobs can change anything. Plain values, so the panel's refresh only
// compares them with what it showed last.
namespace kf::ui
{

struct VoiceMirror
{
    bool imported = false;        // an imported DX7 voice plays instead of the TYPE record
    int typeIndex = 0;            // 0..7
    int baseAlgorithm = 0;        // the voice's own algorithm (byte of the imported voice, or TYPE − 1)
    int effectiveAlgorithm = 0;   // 0..31, what plays
    bool algorithmChanged = false; // an ALGORITHM choice overrides the voice's own
    bool modAEnabled = false;     // some sounding modulator (any depth, connected or not)
    bool modBEnabled = false;     // some sounding MOD B operator (depth 2)
    bool toneEnabled = true;
    bool characterFaded = false;  // CHARACTER has no effect
};

// `typeVoices` are the synthesizer's TYPE records (built from the TYPE templates).
VoiceMirror mirrorVoice(const SynthSettings& settings, const TypeVoices& typeVoices);

// Whether operator op (1..6, limited) is a carrier of an algorithm (0..31, limited).
bool isCarrierOperator(int algorithm, int op);

// The line beside the algorithm number: "DX7 VOICE: 12" while an imported voice is shown
// (shownType −1; empty without a voice), otherwise the TYPE's name and the number of the
// algorithm the voice brings ("E.PIANO: 5").
juce::String algorithmSourceText(int shownType, const SynthSettings& settings);

} // namespace kf::ui
