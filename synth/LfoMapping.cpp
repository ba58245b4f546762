#include "synth/LfoMapping.h"

#include "synth/Limit.h"
#include "synth/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace kf
{

namespace
{

// The note values a synced LFO steps through, in beats, each beside the item that names it.
struct SyncNote
{
    std::string_view item;
    double beats;
};
constexpr SyncNote kSyncNotes[] = {{"1/16", 0.25}, {"1/8", 0.5},   {"1/4", 1.0},
                                   {"1/2", 2.0},   {"1 BAR", 4.0}, {"2 BARS", 8.0}};
constexpr int kNumSyncNotes = static_cast<int>(std::size(kSyncNotes));

constexpr bool notesFollowTheItems()
{
    if (kNumSyncNotes != static_cast<int>(std::size(params::kLfoSyncItems)))
        return false;
    for (int i = 0; i < kNumSyncNotes; ++i)
        if (!params::itemIs(params::kLfoSyncItems, i, kSyncNotes[i].item))
            return false;
    return true;
}
static_assert(notesFollowTheItems(), "a note value for every synced LFO item, in the items' order");

} // namespace

// A knob value as 0..1; a NaN from a host counts as 0.
static double knobFraction(float v)
{
    return static_cast<double>(limitTo(v, 0.0f, 100.0f)) / 100.0;
}

int lfoSyncIndex(float lfoRate)
{
    // nearbyint rounds halves to even under the default rounding mode (2.5 -> 2, 0.5 -> 0).
    const double i = std::nearbyint(knobFraction(lfoRate) * (kNumSyncNotes - 1));
    return std::clamp(static_cast<int>(i), 0, kNumSyncNotes - 1);
}

double lfoRateHz(float lfoRate, bool sync, double lfoBpm)
{
    if (sync)
        return (lfoBpm / 60.0) / kSyncNotes[lfoSyncIndex(lfoRate)].beats;
    return 0.1 * std::pow(200.0, knobFraction(lfoRate));
}

} // namespace kf
