/*
 * Decides whether a note's carriers are spread individually.
 */
#include "synth/Placement.h"

#include "synth/Limit.h"

namespace kf
{

bool splitActive(const SynthSettings& settings, int carrierCount)
{
    // A NaN split compares false, giving no split.
    return settings.spatialOn && settings.split > 0.0f && carrierCount >= 2;
}

} // namespace kf
