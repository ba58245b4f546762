#pragma once

#include "engine/VoiceParams.h"
#include "synth/SynthSettings.h"

#include <array>
#include <cstdint>

namespace kf
{

// Round to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2),
// whatever the floating-point rounding mode of the calling thread.
double roundHalfEven(double v);

// The knob mapping of the macro layer: a 0..100 knob gives -scale … +scale, 0 at 50, rounded
// halves to even. Values outside 0..100 are limited first (NaN counts as 0).
int knobStep(float value, double scale);

// The voice record of TYPE `typeIndex` shaped by TONE and CHARACTER, both 0..100 with 50
// neutral. TONE raises or lowers the modulators (and, for BELL, PAD, ORGAN and MALLET, the
// high-ratio carriers; for ORGAN it also sets the feedback); CHARACTER makes one change
// chosen per TYPE. Used only while the TYPE plays at its own algorithm.
VoiceParams toneCharacterVoice(int typeIndex, float tone, float character);

// TONE on a record that is not a TYPE record at its own algorithm (an imported voice or an
// ALGORITHM override): only the audible modulators of the record's algorithm move.
void applyToneOnly(VoiceParams& voice, float tone);

// The EDIT page on a note's record: MOD A/B ratio and amount on the operators that modulate a
// carrier directly (depth 1) or through one more operator (depth 2), MOD ATTACK/DECAY on every
// modulator, ATTACK/SUSTAIN/RELEASE on the carriers, and FEEDBACK on the algorithm feedback.
// Operators at output level 0 (switched off or silent) are left alone. Writes each
// operator's pitch offset per column (index 0 = OP6), in log-frequency units
// (2^24 = one octave); untouched operators get 0.
void applyEditPage(VoiceParams& voice, const SynthSettings& settings,
                   std::array<std::int32_t, 6>& pitchOffset);

// The note's envelope time factor for LENGTH: 2^((50 - length) / 25), so LENGTH 0 makes the
// operator envelopes four times faster, 100 four times slower.
double lengthScale(float length);

} // namespace kf
