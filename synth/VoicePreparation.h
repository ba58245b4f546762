#pragma once

#include "engine/VoiceParams.h"
#include "synth/SynthSettings.h"
#include "synth/TypeTemplates.h"

#include <array>
#include <cstdint>

namespace kf
{

// Everything a note start needs from the macro layer, prepared from the block's settings.
// Per-operator arrays are in engine column order like the record: index 0 = OP6 … 5 = OP1.
// PLACE and SPLIT are not here: the voice reads them from the settings while it renders.
struct PreparedVoice
{
    // The note's own copy of the voice record: the TYPE record (shaped by TONE/CHARACTER) or
    // the imported voice, with the ALGORITHM override in byte 134 (always 0..31), every
    // switched-off operator at output level 0 and the EDIT page applied.
    VoiceParams params;

    std::array<std::int32_t, 6> pitchOffset{};   // log-frequency added to each operator (MOD A/B RATIO)
    std::array<std::int32_t, 6> wave{};          // OpWave 0..9
    std::array<std::int32_t, 6> feedback{};      // operator self-feedback 0..7 (0 = off)
    std::array<std::int32_t, 6> feedbackShift{}; // the same as the kernel's shift: 16 off, else 8 - feedback

    int transpose = 0;        // semitones to add to the received key (then limited to 0..127)
    double lengthScale = 1.0; // operator envelope time factor from LENGTH
};

// The algorithm the voice would play without an override: the imported voice's byte 134
// (limited to 0..31) or the TYPE's own algorithm, as 0..31.
int baseAlgorithm(const SynthSettings& settings);

// Whether ALGORITHM names an algorithm (0..31) other than the base algorithm. An ALGORITHM
// equal to the base algorithm behaves exactly like "TYPE".
bool algorithmOverridden(const SynthSettings& settings);

// Prepares the voice of a starting note from the block's settings and the synthesizer's
// TYPE records. Call once per note start, after the placement; allocates nothing.
void prepareVoice(const SynthSettings& settings, const TypeVoices& typeVoices, PreparedVoice& out);

} // namespace kf
