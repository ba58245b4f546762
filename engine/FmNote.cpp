/*
 * Derives each operator's pitch, level and envelope from a voice record when a note starts, then
 * turns them into linear gains and frequency words block by block for the operator kernel. Pitches
 * and envelope levels stay logarithmic, with 24 fraction bits, until the lookups in stepBlock, so
 * offsets and modulation are plain additions. A note must be started before it is stepped, because
 * the start sets the algorithm, carrier flags and rate ratio that the steps use. Each block is
 * then one step followed by one run of the operator pass.
 */
#include "engine/FmNote.h"

#include "engine/AlgorithmTable.h"
#include "engine/FmTables.h"

#include <algorithm>
#include <cmath>

namespace kf
{

namespace
{

using Op = VoiceParams::OpByte;

// Bytes of a record as the engine reads them: signed 8-bit values.
int byteAt(const VoiceParams& v, int column, int offset)
{
    return v.op(column, offset);
}

constexpr int32_t kDetuneStep = 12606;         // ratio mode: log-frequency per detune step
constexpr int32_t kFixedDetuneStep = 13457;    // fixed mode, detune above 7 only
constexpr int32_t kFixedDecade = 55732700;     // log2(10) x 2^24: 1, 10, 100, 1000 Hz
constexpr int32_t kFixedFineStep = 557327;     // log2(10) / 100 x 2^24
constexpr double kFineScale = 24204406.323123; // 2^24 / ln 2
constexpr int32_t kMinLevel = -0x0A000000;     // limits of an operator's log-level
constexpr int32_t kMaxLevel = 0x14FFFFFF;

// Takes 64 bits so that the sum of envelope, offset and modulation cannot wrap before it is
// limited.
int32_t clampLevel(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, kMinLevel, kMaxLevel));
}

} // namespace

// Counts keys in groups of three away from the break point. With break point 39 and key 60, off is
// 4 and group is 1; depth 99 on curve 0 then gives (1 × 99 × 329) >> 12 = 7, returned as -7.
int32_t FmNote::keyboardLevelScaling(const VoiceParams& v, int column, int key)
{
    const int off = key - byteAt(v, column, Op::opBreakPoint) - 17;
    int group, depth, curve;
    if (off >= 0)
    {
        group = off / 3;
        depth = byteAt(v, column, Op::opRightDepth);
        curve = byteAt(v, column, Op::opRightCurve);
    }
    else
    {
        group = (-off) / 3;
        depth = byteAt(v, column, Op::opLeftDepth);
        curve = byteAt(v, column, Op::opLeftCurve);
    }
    // Bytes from a damaged record: depths outside 0..99 and curves outside 0..3 are limited.
    depth = std::clamp(depth, 0, 99);
    curve &= 3;
    // Curves 1 and 2 read a table, so their group is held to 32; curves 0 and 3 are linear in the
    // group. Curves 0 and 1 lower the level, 2 and 3 raise it.
    int64_t amount;
    if (curve == 1 || curve == 2)
        amount = (static_cast<int64_t>(keyScaleCurve(std::min(group, 32))) * depth * 329) >> 15;
    else
        amount = (static_cast<int64_t>(group) * depth * 329) >> 12;
    return static_cast<int32_t>(curve < 2 ? -amount : amount);
}

int32_t FmNote::operatorOutputLevel(const VoiceParams& v, int column, int key, int velocity)
{
    // The cap of 127 applies before velocity is added, so a hard note can still exceed 127 × 32 =
    // 4064.
    const int64_t s =
        std::min<int64_t>(static_cast<int64_t>(outputLevelScale(byteAt(v, column, Op::opOutputLevel))) +
                              keyboardLevelScaling(v, column, key),
                          127);
    const int sens = std::clamp<int>(byteAt(v, column, Op::opVelocitySens), 0, 7);
    // The product is even, so adding 14 and clearing four bits rounds it up to a multiple of 16: 2
    // becomes 16, -2 becomes 0. Sensitivity 0 gives exactly 0.
    const int32_t velocityTerm = (sens * (velocityFactor(velocity) - 239) * 2 + 14) & ~15;
    const int64_t level = s * 32 + velocityTerm;
    return level < 0 ? 0 : static_cast<int32_t>(level);
}

int32_t FmNote::operatorBasePitch(const VoiceParams& v, int column, int key)
{
    const int coarse = byteAt(v, column, Op::opCoarse);
    const int fine = std::clamp<int>(byteAt(v, column, Op::opFine), 0, 99);
    const int detune = std::clamp<int>(byteAt(v, column, Op::opDetune), 0, 14);
    if (byteAt(v, column, Op::opOscMode) == 0)
    {
        // Detune 7 is the centre and adds nothing. Fine 50 multiplies the frequency by 1.5, which
        // adds log2(1.5) × 2^24, or 9814042.
        int32_t p = key * kLogSemitone + kLogKey0 + coarseRatio(coarse) + (detune - 7) * kDetuneStep;
        if (fine != 0)
            p += static_cast<int32_t>(std::log(1.0 + fine * 0.01) * kFineScale + 0.5);
        return p;
    }
    // The key plays no part here, and only the low two bits of coarse count: coarse 2 with fine 50
    // gives 10^2.5, about 316 Hz.
    int32_t p = (coarse & 3) * kFixedDecade + fine * kFixedFineStep;
    if (detune > 7)
        p += (detune - 7) * kFixedDetuneStep;
    return p;
}

void FmNote::start(const VoiceParams& v, const NoteStart& in)
{
    const int key = std::clamp(in.key, 0, 127);
    rateRatio = in.rateRatio; // (the frequency words below depend on it: nothing is remembered)
    gainMemo.fill(Lookup{});
    freqMemo.fill(Lookup{});
    lengthScale = in.lengthScale;
    const int32_t rateMul = envelopeRateMul(rateRatio, lengthScale);
    alg = AlgorithmTable::limitAlgorithm(v[VoiceParams::algorithm]);

    for (int c = 0; c < 6; ++c)
    {
        const auto i = static_cast<size_t>(c);
        std::array<int32_t, 4> rates{}, levels{};
        for (int s = 0; s < 4; ++s)
        {
            rates[static_cast<size_t>(s)] = byteAt(v, c, Op::opRate1 + s);
            levels[static_cast<size_t>(s)] = byteAt(v, c, Op::opLevel1 + s);
        }
        // Computed before keyOn, which takes this level together with the rates.
        outLevel[i] = operatorOutputLevel(v, c, key, in.velocity);
        opEnv[i].keyOn(rates, levels, outLevel[i], keyRateScaling(key, byteAt(v, c, Op::opRateScaling)),
                       rateMul);
        pitch[i] = operatorBasePitch(v, c, key) + in.pitchOffset[i];
        if (byteAt(v, c, Op::opOscMode) == 0)
            pitch[i] += in.keyPitchOffset;
        startOperator(op[i], c, in.wave[i], in.feedback[i]);
        carrier[i] = AlgorithmTable::isCarrier(alg, c);
        placeOffset[i] = 0;
    }

    std::array<int32_t, 4> pitchRates{}, pitchLevels{};
    for (int s = 0; s < 4; ++s)
    {
        pitchRates[static_cast<size_t>(s)] = v[VoiceParams::pitchRate1 + s];
        pitchLevels[static_cast<size_t>(s)] = v[VoiceParams::pitchLevel1 + s];
    }
    pitchEnv.keyOn(pitchRates, pitchLevels, rateRatio);

    // Replaces the feedback state left by the previous note before the new shift is set. The
    // modulation values below are cleared too, so the caller must set them after start.
    algFb = AlgFeedback{};
    algFb.shift = feedbackShiftFor(v[VoiceParams::feedback]);
    vibrato = 0;
    timbre = 0;
    brightness = 0;
}

void FmNote::keyOff()
{
    for (auto& e : opEnv)
        e.keyOff();
    pitchEnv.keyOff();
}

void FmNote::renderBlock(int32_t pitchWord, int32_t* out, int32_t* const* columnDest)
{
    stepBlock(pitchWord);
    renderOperators(operatorPass(out, columnDest));
}

// The pass points into this note's operators, feedback state and buses, so the note must stay in
// place and not be restarted until the pass has run.
OperatorPass FmNote::operatorPass(int32_t* out, int32_t* const* columnDest)
{
    return {alg, &op, &algFb, &bus1, &bus2, out, columnDest};
}

void FmNote::stepBlock(int32_t pitchWord)
{
    // The wheel spans a quarter octave each way: word 0 gives -8192 × 512 = -2^22, which is three
    // semitones down.
    const int32_t pitchEnvLevel = pitchEnv.step();
    // Wheel offset: (w - 8192) << 9, written as a multiplication so negative offsets are defined.
    const int32_t pitchMod = (pitchWord - 8192) * 512 + pitchEnvLevel + vibrato;
    for (int c = 0; c < 6; ++c)
    {
        const auto i = static_cast<size_t>(c);
        OpState& o = op[i];
        // Must come before gain1 is replaced: gain0 carries over the previous block's final gain,
        // brightness included.
        o.gain0 = o.gain1;
        // placeOffset reaches carriers as well, unlike timbre and brightness, so a nonzero entry
        // for a carrier changes the note's loudness.
        int64_t level = static_cast<int64_t>(opEnv[i].step()) + placeOffset[i];
        if (!carrier[i])
            level += timbre;
        Lookup& g = gainMemo[i];
        const int32_t gainArg = clampLevel(level) - kLogLevelUnity;
        if (!g.known || g.arg != gainArg)
            g = {gainArg, exp2Lookup(gainArg), true};
        // The memo holds the gain without brightness, so the silence test below judges the
        // unboosted level and a change of pressure leaves the memo valid.
        o.gain1 = g.value;
        // Brightness raises a modulator that sounds; one that has fallen silent stays silent (a
        // gain on nothing), so a pressed note costs no more than an unpressed one once it fades.
        if (brightness != 0 && !carrier[i] && o.gain1 >= kSilentGain)
            o.gain1 = exp2Lookup(clampLevel(level + brightness) - kLogLevelUnity);
        const int32_t logFreq = static_cast<int32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(pitch[i]) + pitchMod, INT32_MIN, INT32_MAX));
        // The key is the pitch alone, which is enough because rateRatio changes only in start,
        // where the memo is emptied. At 96 kHz the ratio is 32768, so the word is halved.
        Lookup& f = freqMemo[i];
        if (!f.known || f.arg != logFreq)
        {
            // Very high pitches at very low sample rates would not fit a frequency word: saturate.
            const int64_t word = (static_cast<int64_t>(freqLookup(logFreq)) * rateRatio) >> 16;
            f = {logFreq, static_cast<int32_t>(std::min<int64_t>(word, INT32_MAX)), true};
        }
        o.freq = f.value;
    }
}

} // namespace kf
