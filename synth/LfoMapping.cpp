#include "synth/LfoMapping.h"

#include "synth/Limit.h"

#include <algorithm>
#include <cmath>

namespace kf
{

// A knob value as 0..1; a NaN from a host counts as 0.
static double knobFraction(float v)
{
    return static_cast<double>(limitTo(v, 0.0f, 100.0f)) / 100.0;
}

int lfoSyncIndex(float lfoRate)
{
    // nearbyint rounds halves to even under the default rounding mode (2.5 -> 2, 0.5 -> 0).
    const double i = std::nearbyint(knobFraction(lfoRate) * 5.0);
    return std::clamp(static_cast<int>(i), 0, 5);
}

double lfoRateHz(float lfoRate, bool sync, double lfoBpm)
{
    if (sync)
        return (lfoBpm / 60.0) / kLfoSyncBeats[lfoSyncIndex(lfoRate)];
    return 0.1 * std::pow(200.0, knobFraction(lfoRate));
}

} // namespace kf
