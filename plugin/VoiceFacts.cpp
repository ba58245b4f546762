#include "plugin/VoiceFacts.h"

#include "engine/AlgorithmTable.h"

#include <algorithm>

namespace kf
{

namespace
{

constexpr int kMaxAlgorithm = AlgorithmTable::kNumAlgorithms - 1;

static_assert(EditorSnapshot::kNumOperators == VoiceParams::kNumOps, "one entry per operator");

} // namespace

EditorSnapshot::Voice voiceFacts(const SynthSettings& s, const TypeVoices& typeVoices)
{
    EditorSnapshot::Voice m;
    m.imported = s.importedVoice != nullptr;
    m.typeIndex = std::clamp(s.typeIndex, 0, kNumTypes - 1);
    const VoiceParams& voice = m.imported ? *s.importedVoice : typeVoices[static_cast<size_t>(m.typeIndex)];
    m.baseAlgorithm = m.imported ? static_cast<int>(voice[VoiceParams::algorithm])
                                 : typeTemplate(m.typeIndex).algorithm - 1;
    m.typeAlgorithmNumber = typeTemplate(m.typeIndex).algorithm;
    m.importedAlgorithmNumber =
        m.imported ? std::clamp<int>(voice[VoiceParams::algorithm], 0, kMaxAlgorithm) + 1 : 0;

    const int override = s.algorithm;
    if (override >= 0 && override <= kMaxAlgorithm && override != m.baseAlgorithm)
    {
        m.effectiveAlgorithm = override;
        m.algorithmChanged = true;
    }
    else
        m.effectiveAlgorithm = std::clamp(m.baseAlgorithm, 0, kMaxAlgorithm);

    // Only operators that are switched on and have a level in the voice can be changed by a
    // knob; their role comes from the algorithm that plays.
    for (int op = 1; op <= VoiceParams::kNumOps; ++op)
    {
        const int column = VoiceParams::kNumOps - op;
        if (!s.opOn[static_cast<size_t>(op - 1)] || voice.op(column, VoiceParams::opOutputLevel) <= 0)
            continue;
        const int depth = modDepth(m.effectiveAlgorithm, column);
        m.modAEnabled = m.modAEnabled || depth > 0;
        m.modBEnabled = m.modBEnabled || depth == 2;
    }

    // TONE reshapes a TYPE record at its own algorithm; otherwise it only moves modulator
    // levels, so it counts only while there is a modulator. CHARACTER then does nothing.
    m.characterFaded = m.imported || m.algorithmChanged;
    m.toneEnabled = m.characterFaded ? m.modAEnabled : true;

    m.opOn = s.opOn;
    m.opWave = s.opWave;
    m.opFeedback = s.opFeedback;
    return m;
}

} // namespace kf
