#pragma once

namespace kf
{

// The note values a tempo-synced LFO steps through, in beats: 1/16, 1/8, 1/4, 1/2, 1 bar, 2 bars.
inline constexpr double kLfoSyncBeats[6] = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};

// Index into kLfoSyncBeats for an LFO RATE knob value (0..100): round half to even of p x 5.
int lfoSyncIndex(float lfoRate);

// LFO rate in Hz for the LFO RATE knob, the LFO SYNC switch and the tempo the LFO follows.
// Free-running: 0.1 x 200^p (0.1 Hz at 0, 20 Hz at 100). Synced: one cycle per note value.
double lfoRateHz(float lfoRate, bool sync, double lfoBpm);

} // namespace kf
