#include "synth/ParameterTable.h"

#include "engine/AlgorithmTable.h"
#include "engine/OperatorKernel.h"

#include <iterator>

// Item lists that name what the engine numbers: the waves and the algorithms.
namespace kf::params
{
namespace
{

constexpr bool itemIsWave(OpWave wave, std::string_view name)
{
    return itemIs(kWaveItems, static_cast<int>(wave), name);
}

static_assert(std::size(kWaveItems) == kNumOpWaves && itemIsWave(OpWave::sine, "SINE") &&
                  itemIsWave(OpWave::halfSine, "HALF SINE") && itemIsWave(OpWave::absSine, "ABS SINE") &&
                  itemIsWave(OpWave::quarterSine, "QUARTER SINE") && itemIsWave(OpWave::sine2x, "SINE 2X") &&
                  itemIsWave(OpWave::halfSine2x, "HALF SINE 2X") &&
                  itemIsWave(OpWave::absSine2x, "ABS SINE 2X") &&
                  itemIsWave(OpWave::quarterSine2x, "QUARTER SINE 2X") &&
                  itemIsWave(OpWave::noise, "NOISE") && itemIsWave(OpWave::pitchedNoise, "PITCHED NOISE"),
              "the WAVE items name the engine's waves, in their order");

// ALGORITHM: item 0 keeps the sound's own algorithm, item n (1..32) is the engine's algorithm n - 1.
constexpr bool algorithmItemsCount()
{
    if (std::size(kAlgorithmItems) != 1 + AlgorithmTable::kNumAlgorithms || kAlgorithmItems[0] != "TYPE")
        return false;
    for (int n = 1; n <= AlgorithmTable::kNumAlgorithms; ++n)
    {
        // the item is n in decimal
        const std::string_view item = kAlgorithmItems[n];
        int value = 0;
        for (char c : item)
        {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        if (item.empty() || value != n)
            return false;
    }
    return true;
}
static_assert(algorithmItemsCount(), "ALGORITHM's items are TYPE, then 1..32");

} // namespace
} // namespace kf::params
