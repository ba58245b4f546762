#pragma once

#include "synth/SynthSettings.h"

#include <optional>

namespace kf
{

// Tempos a block runs at: the host's (if it reports one) limited to 20..999 BPM, else 120.
// The motion counts at 120 BPM when MOVE SYNC is off.
struct BlockTempo
{
    double moveBpm = 120.0;
    double lfoBpm = 120.0;
};

BlockTempo tempoFor(std::optional<double> hostBpm, bool moveSync);

// Motion speed for a MOVE RATE index: 2 / period, the period being 0.25 … 8 bars of four beats.
double moveRateFor(int moveRateIndex, double moveBpm);

// Builds the block's settings from the raw parameter values (in parameter order, each in its
// own units) and the host tempo. `imported` is the voice record for the block, or null.
SynthSettings buildSynthSettings(const float* rawValues, std::optional<double> hostBpm,
                                 const VoiceParams* imported);

} // namespace kf
