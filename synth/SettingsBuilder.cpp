/*
 * Turns the raw parameter values and the host's tempo into the settings for one block. The tempo
 * is worked out first, because both the motion speed and the LFO rate depend on it; the other
 * values are copied or converted to choices and switches, and a loop fills the per-operator
 * arrays. No state is kept here between calls.
 */
#include "synth/SettingsBuilder.h"

#include "synth/LfoMapping.h"
#include "synth/Limit.h"
#include "synth/ParameterTable.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace kf
{

namespace
{
constexpr double kDefaultBpm = 120.0;
constexpr double kMinBpm = 20.0;
constexpr double kMaxBpm = 999.0;
// MOVE RATE's periods in bars, each beside the item that names it.
struct MovePeriod
{
    std::string_view item;
    double bars;
};
constexpr MovePeriod kMovePeriods[] = {{"1/4", 0.25}, {"1/2", 0.5},    {"1 BAR", 1.0},
                                       {"2 BARS", 2.0}, {"4 BARS", 4.0}, {"8 BARS", 8.0}};
constexpr int kNumMoveRates = static_cast<int>(std::size(kMovePeriods));

// Checked at compile time: moveRateFor picks a period by item index, so reordering or renaming an
// item without its period must stop the build. The sizes are compared first, which keeps the loop
// inside both tables.
constexpr bool periodsFollowTheItems()
{
    if (kNumMoveRates != static_cast<int>(std::size(params::kMoveRateItems)))
        return false;
    for (int i = 0; i < kNumMoveRates; ++i)
        if (!params::itemIs(params::kMoveRateItems, i, kMovePeriods[i].item))
            return false;
    return true;
}
static_assert(periodsFollowTheItems(), "a period for every MOVE RATE item, in the items' order");
} // namespace

BlockTempo tempoFor(std::optional<double> hostBpm, bool moveSync)
{
    BlockTempo t;
    if (hostBpm.has_value())
        t.lfoBpm = std::clamp(*hostBpm, kMinBpm, kMaxBpm);
    // With a host at 90 BPM and sync off, the motion runs at 120 while the LFO tempo stays 90.
    t.moveBpm = moveSync ? t.lfoBpm : kDefaultBpm;
    return t;
}

double moveRateFor(int moveRateIndex, double moveBpm)
{
    const double bars = kMovePeriods[std::clamp(moveRateIndex, 0, kNumMoveRates - 1)].bars;
    // Four beats to a bar: "1 BAR" at 120 BPM lasts 1 * 4 * 60 / 120 = 2 s, giving 2 / 2 = 1;
    // "1/4" lasts 0.5 s and gives 4.
    return 2.0 / (bars * 4.0 * 60.0 / moveBpm);
}

SynthSettings buildSynthSettings(const float* v, std::optional<double> hostBpm, const VoiceParams* imported)
{
    using namespace params;
    SynthSettings s;
    s.typeIndex = choiceOf(type, v[type]);
    s.tone = v[tone];
    s.length = v[length];
    s.character = v[character];
    s.spatialOn = true;
    s.noteKorvaRule = choiceOf(noteKorva, v[noteKorva]);
    s.baseX = v[korvaX];
    s.baseY = v[korvaY];
    s.width = v[width];
    s.holdMove = choiceOf(holdMove, v[holdMove]);
    s.notesEach = isOn(v[notesEach]);

    const BlockTempo tempo = tempoFor(hostBpm, isOn(v[moveSync]));
    s.moveRate = moveRateFor(choiceOf(moveRate, v[moveRate]), tempo.moveBpm);
    s.moveDepth = v[moveDepth];
    s.split = v[split];

    s.modARatio = v[eARatio];
    s.modAAmount = v[eAAmount];
    s.modBRatio = v[eBRatio];
    s.modBAmount = v[eBAmount];
    s.feedback = v[eFeedback];
    s.modAttack = v[eModAttack];
    s.modDecay = v[eModDecay];
    s.attack = v[eAttack];
    s.sustain = v[eSustain];
    s.release = v[eRelease];

    s.lfoHz = lfoRateHz(v[lfoRate], isOn(v[lfoSync]), tempo.lfoBpm);
    s.vibrato = v[lfoVibrato];
    s.timbre = v[lfoTimbre];
    s.lfoDelayMs = v[lfoDelay];

    s.importedVoice = imported;
    s.algorithm = choiceOf(alg, v[alg]) - 1; // item 0 is TYPE: the voice's own

    for (int op = 1; op <= kNumOperators; ++op)
    {
        // Operators are numbered from 1 for opIndex but stored from 0.
        const auto i = static_cast<size_t>(op - 1);
        s.opOn[i] = isOn(v[opIndex(op, opOn)]);
        s.opWave[i] = choiceOf(static_cast<Index>(opIndex(op, opWave)), v[opIndex(op, opWave)]);
        const Parameter& fb = parameter(opIndex(op, opFb));
        // Limited before the cast, because converting a float outside int's range is undefined;
        // the cast then drops any fraction.
        s.opFeedback[i] = static_cast<int>(limitTo(v[fb.index], fb.start, fb.end)); // NaN gives 0
        s.opPlace[i] = v[opIndex(op, opPlace)];
    }
    return s;
}

} // namespace kf
