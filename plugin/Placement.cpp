/*
 * Stateless arithmetic that turns settings into positions in the note field, limiting both the
 * percentages and the results.
 */
#include "plugin/Placement.h"

#include "plugin/Limit.h"

namespace kf
{

Place basePlace(const SynthSettings& settings, Place offset)
{
    const float w = limitTo(settings.width, 0.0f, 100.0f) / 100.0f;
    return {limitTo(settings.baseX + w * offset.x, -1.0f, 1.0f),
            limitTo(settings.baseY + w * offset.y, 0.0f, 1.0f)};
}

bool splitActive(const SynthSettings& settings, int carrierCount)
{
    return settings.spatialOn && settings.split > 0.0f && carrierCount >= 2;
}

float splitCarrierX(float placeX, int index, int count, float split)
{
    const float halfWidth = limitTo(split, 0.0f, 100.0f) * 0.5f / 100.0f; // SPLIT 100 -> +-0.5
    // e runs evenly from -1 to +1: count 3 gives -1, 0 and 1. A count below 2 would otherwise
    // divide by zero.
    const float e =
        count < 2 ? 0.0f : 2.0f * static_cast<float>(index) / static_cast<float>(count - 1) - 1.0f;
    return limitTo(placeX + e * halfWidth, -1.0f, 1.0f);
}

} // namespace kf
