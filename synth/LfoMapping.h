#pragma once

namespace kf
{

// Index of the note value a synced LFO runs at (params::kLfoSyncItems: 1/16, 1/8, 1/4, 1/2,
// 1 bar, 2 bars) for an LFO RATE knob value (0..100): round half to even of p x 5.
int lfoSyncIndex(float lfoRate);

// LFO rate in Hz for the LFO RATE knob, the LFO SYNC switch and the tempo the LFO follows.
// Free-running: 0.1 x 200^p (0.1 Hz at 0, 20 Hz at 100). Synced: one cycle per note value.
double lfoRateHz(float lfoRate, bool sync, double lfoBpm);

} // namespace kf
