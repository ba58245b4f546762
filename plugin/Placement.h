#pragma once

#include "plugin/SynthSettings.h"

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
// moving the pad or WIDTH moves notes that are already sounding.
Place basePlace(const SynthSettings& settings, Place offset);

// Whether a note's carriers are placed one by one around the note (SPLIT): only with the
// spatial stage on, SPLIT above 0 and at least two carriers.
bool splitActive(const SynthSettings& settings, int carrierCount);

// x of carrier `index` of `count` (index 0 is the lowest-numbered carrier operator) when SPLIT
// spreads a note's carriers: evenly from the left end to the right end of +-SPLIT/200 around
// placeX, limited to -1..1. The carriers share the note's y. A single carrier stays at placeX.
float splitCarrierX(float placeX, int index, int count, float split);

} // namespace kf
