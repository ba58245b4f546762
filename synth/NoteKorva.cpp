#include "synth/NoteKorva.h"

#include "synth/Limit.h"

namespace kf
{

double radicalInverse2(std::uint32_t m)
{
    double result = 0.0;
    double digit = 0.5;
    for (; m != 0; m >>= 1, digit *= 0.5)
        if ((m & 1u) != 0)
            result += digit;
    return result;
}

namespace
{

// SPREAD: the first note of a phrase at the centre, then both ends, then the points between
// them in an order that keeps halving the gaps (0, -1, +1, -0.5, +0.5, -0.75, +0.25, ...).
float spreadOffset(std::uint32_t n)
{
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return -1.0f;
    if (n == 2)
        return 1.0f;
    return static_cast<float>(2.0 * radicalInverse2(n - 1) - 1.0);
}

} // namespace

Place noteKorvaOffset(int rule, int key, PlacementCounters& counters)
{
    Place offset;
    switch (rule)
    {
    case noteKorvaPitch:
        // two octaves either side of middle C reach the edges
        offset.x = limitTo(static_cast<float>(key - 60) / 24.0f, -1.0f, 1.0f);
        break;
    case noteKorvaSpread:
        offset.x = spreadOffset(counters.spreadCount);
        break;
    case noteKorvaAlt:
        offset.x = (counters.altCounter & 1u) == 0 ? -1.0f : 1.0f;
        break;
    case noteKorvaScatter:
    {
        const float r1 = counters.scatterRandom.nextFloat();
        const float r2 = counters.scatterRandom.nextFloat();
        offset.x = 2.0f * r1 - 1.0f;
        offset.y = (2.0f * r2 - 1.0f) * 0.5f; // half as deep as wide
        break;
    }
    default: // CENTER and anything unknown
        break;
    }
    ++counters.altCounter;
    ++counters.spreadCount;
    return offset;
}

} // namespace kf
