/*
 * Builds a note's private voice record in layers, each working on the result of the one before.
 * The source record comes first, then the algorithm and tone, then the operator switches, and the
 * edit page last. The per-operator wave and feedback values are limited and stored beside the
 * record rather than in it.
 */
#include "synth/VoicePreparation.h"

#include "engine/AlgorithmTable.h"
#include "engine/OperatorKernel.h"
#include "synth/Limit.h"
#include "synth/MacroMapping.h"

namespace kf
{

namespace
{

constexpr int kMaxOpFeedback = 7;
constexpr int kTransposeCentre = 24; // transpose byte 24 = no transpose, 0..48 = +-2 octaves

int typeIndexOf(const SynthSettings& s)
{
    return limitTo(s.typeIndex, 0, kNumTypes - 1);
}

} // namespace

int baseAlgorithm(const SynthSettings& s)
{
    if (s.importedVoice != nullptr)
        return AlgorithmTable::limitAlgorithm((*s.importedVoice)[VoiceParams::algorithm]);
    return typeTemplate(typeIndexOf(s)).algorithm - 1;
}

bool algorithmOverridden(const SynthSettings& s)
{
    // E.PIANO uses algorithm 5, so its base is 4: a setting of 4 is no override, while 3 or 5 is
    // one. -1 fails the first test.
    return s.algorithm >= 0 && s.algorithm < AlgorithmTable::kNumAlgorithms &&
           s.algorithm != baseAlgorithm(s);
}

void prepareVoice(const SynthSettings& s, const TypeVoices& typeVoices, PreparedVoice& out)
{
    const int type = typeIndexOf(s);
    const bool overridden = algorithmOverridden(s);
    VoiceParams& p = out.params;

    if (s.importedVoice != nullptr)
    {
        p = *s.importedVoice;
        // A damaged record must not select a row outside the algorithm table.
        p[VoiceParams::algorithm] = static_cast<int8_t>(overridden ? s.algorithm : baseAlgorithm(s));
        // Byte 24 gives 0 and 36 gives +12; a damaged 60 is limited to 48 and gives +24.
        out.transpose = limitTo<int>(p[VoiceParams::transpose], 0, 2 * kTransposeCentre) - kTransposeCentre;
    }
    else
    {
        // An override starts from the plain TYPE record and changes its algorithm byte. With both
        // controls at exactly 50 the ready-made record is copied, and any other setting has one
        // shaped for it.
        if (overridden)
        {
            p = typeVoices[static_cast<size_t>(type)];
            p[VoiceParams::algorithm] = static_cast<int8_t>(s.algorithm);
        }
        else if (s.tone == 50.0f && s.character == 50.0f)
            p = typeVoices[static_cast<size_t>(type)];
        else
            p = toneCharacterVoice(type, s.tone, s.character);
        out.transpose = typeTemplate(type).transpose;
    }

    // CHARACTER belongs to the TYPE records at their own algorithm; elsewhere only TONE acts.
    if (s.importedVoice != nullptr || overridden)
        applyToneOnly(p, s.tone);

    // Comes after the tone steps, so a level they wrote for a switched-off operator is replaced by
    // 0.
    for (int n = 0; n < VoiceParams::kNumOps; ++n)
        if (!s.opOn[static_cast<size_t>(n)])
            p.op(VoiceParams::kNumOps - 1 - n, VoiceParams::opOutputLevel) = 0;

    applyEditPage(p, s, out.pitchOffset);

    for (int n = 0; n < VoiceParams::kNumOps; ++n)
    {
        const size_t col = static_cast<size_t>(VoiceParams::kNumOps - 1 - n);
        const int fb = limitTo(s.opFeedback[static_cast<size_t>(n)], 0, kMaxOpFeedback);
        out.wave[col] = limitTo(s.opWave[static_cast<size_t>(n)], 0, kNumOpWaves - 1);
        out.feedback[col] = fb;
        out.feedbackShift[col] = feedbackShiftFor(fb); // 16 off, FEEDBACK 1..7 -> shift 7..1
    }

    out.lengthScale = lengthScale(s.length);
}

} // namespace kf
