#pragma once

#include "synth/Limit.h"
#include "synth/SynthSettings.h"

namespace kf
{

// A point in the note field: x from -1 (left) to +1 (right), y from 0 (near) to 1 (far).
// The same type carries a note's NOTE KORVA offset, its base place and its current place.
struct Place
{
    float x = 0.0f;
    float y = 0.0f;
};

// The base place of a note: the XY pad position plus its NOTE KORVA offset scaled by WIDTH,
// limited to the field. Computed at note start and again after every 32-sample block, so
// moving the pad or WIDTH moves notes that are already sounding. (Inline: every voice asks for
// it every 32 samples.)
inline Place basePlace(const SynthSettings& settings, Place offset)
{
    const float w = limitTo(settings.width, 0.0f, 100.0f) / 100.0f;
    return {limitTo(settings.baseX + w * offset.x, -1.0f, 1.0f), limitTo(settings.baseY + w * offset.y, 0.0f, 1.0f)};
}

// Whether a note's carriers are placed one by one around the note (SPLIT): only with the
// spatial stage on, SPLIT above 0 and at least two carriers.
bool splitActive(const SynthSettings& settings, int carrierCount);

// x of carrier `index` of `count` (index 0 is the lowest-numbered carrier operator) when SPLIT
// spreads a note's carriers: evenly from the left end to the right end of +-SPLIT/200 around
// placeX, limited to -1..1. The carriers share the note's y. A single carrier stays at placeX.
inline float splitCarrierX(float placeX, int index, int count, float split)
{
    const float halfWidth = limitTo(split, 0.0f, 100.0f) * 0.5f / 100.0f; // SPLIT 100 -> +-0.5
    const float e =
        count < 2 ? 0.0f : 2.0f * static_cast<float>(index) / static_cast<float>(count - 1) - 1.0f;
    return limitTo(placeX + e * halfWidth, -1.0f, 1.0f);
}

} // namespace kf
