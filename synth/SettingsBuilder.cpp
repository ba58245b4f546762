#include "synth/SettingsBuilder.h"

#include "synth/LfoMapping.h"
#include "synth/Limit.h"
#include "synth/ParameterTable.h"

#include <algorithm>

namespace kf
{

namespace
{
constexpr double kDefaultBpm = 120.0;
constexpr double kMinBpm = 20.0;
constexpr double kMaxBpm = 999.0;
constexpr double kMoveBars[6] = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
} // namespace

BlockTempo tempoFor(std::optional<double> hostBpm, bool moveSync)
{
    BlockTempo t;
    if (hostBpm.has_value())
        t.lfoBpm = std::clamp(*hostBpm, kMinBpm, kMaxBpm);
    t.moveBpm = moveSync ? t.lfoBpm : kDefaultBpm;
    return t;
}

double moveRateFor(int moveRateIndex, double moveBpm)
{
    const double bars = kMoveBars[std::clamp(moveRateIndex, 0, 5)];
    return 2.0 / (bars * 4.0 * 60.0 / moveBpm);
}

SynthSettings buildSynthSettings(const float* v, std::optional<double> hostBpm, const VoiceParams* imported)
{
    using namespace params;
    SynthSettings s;
    s.typeIndex = choiceIndex(v[type], 8);
    s.tone = v[tone];
    s.length = v[length];
    s.character = v[character];
    s.spatialOn = true;
    s.noteKorvaRule = choiceIndex(v[noteKorva], 5);
    s.baseX = v[korvaX];
    s.baseY = v[korvaY];
    s.width = v[width];
    s.holdMove = choiceIndex(v[holdMove], 7);
    s.notesEach = isOn(v[notesEach]);

    const BlockTempo tempo = tempoFor(hostBpm, isOn(v[moveSync]));
    s.moveRate = moveRateFor(choiceIndex(v[moveNote], 6), tempo.moveBpm);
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
    s.algorithm = choiceIndex(v[alg], 33) - 1;

    for (int op = 1; op <= 6; ++op)
    {
        const auto i = static_cast<size_t>(op - 1);
        s.opOn[i] = isOn(v[opIndex(op, opOn)]);
        s.opWave[i] = choiceIndex(v[opIndex(op, opWave)], 10);
        s.opFeedback[i] = static_cast<int>(limitTo(v[opIndex(op, opFb)], 0.0f, 7.0f)); // NaN gives 0
        s.opPlace[i] = v[opIndex(op, opPos)];
    }
    return s;
}

} // namespace kf
