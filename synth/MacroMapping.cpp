/*
 * Turns knob positions into changes to the bytes of a voice record. toneCharacterVoice builds a
 * fresh record from a TYPE template and applies TONE, then CHARACTER, while applyToneOnly and
 * applyEditPage modify a record the caller passes in. Knobs run 0 to 100 and do nothing at 50;
 * knobStep turns most of them into a signed whole step. Most edits add to the byte already there,
 * so running the same edit twice on one record moves it twice.
 */
#include "synth/MacroMapping.h"

#include "engine/AlgorithmTable.h"
#include "engine/FmTables.h"
#include "synth/Limit.h"
#include "synth/TypeTemplates.h"

#include <cmath>

namespace kf
{

namespace
{

constexpr int kMaxByte = 99; // voice bytes the macros touch stay in 0..99
constexpr int kMaxFeedback = 7;
constexpr int kMaxDetune = 14;

constexpr int kToneRange = 14;          // TONE moves modulator levels by up to +-14
constexpr double kToneCarrierRange = 8; // … and high-ratio carriers of some TYPEs by up to +-8
constexpr double kToneOrganFeedback = 6;
constexpr float kHighRatio = 1.9f; // carriers at about two times the key and above

constexpr int kModAmountRange = 20;
constexpr int kEnvRateRange = 30;
constexpr int kSustainRange = 40;
constexpr int kFeedbackRange = 7;

int column(int opNumber)
{
    return VoiceParams::kNumOps - opNumber; // OP1 is column 5, OP6 column 0
}

// Adds `delta` to byte `offset` of an operator block and limits the result.
void addToOp(VoiceParams& v, int col, int offset, int delta, int hi = kMaxByte)
{
    v.op(col, offset) = static_cast<int8_t>(limitTo(v.op(col, offset) + delta, 0, hi));
}

void addToFeedback(VoiceParams& v, int delta)
{
    v[VoiceParams::feedback] =
        static_cast<int8_t>(limitTo(v[VoiceParams::feedback] + delta, 0, kMaxFeedback));
}

int roundToInt(double v)
{
    return static_cast<int>(roundHalfEven(v));
}

// Raises every audible modulator of the record's algorithm by d.
void raiseModulators(VoiceParams& v, int d)
{
    // Operators at level 0 are skipped, so a positive d cannot switch on one that the record keeps
    // silent.
    const int alg = v[VoiceParams::algorithm];
    for (int c = 0; c < VoiceParams::kNumOps; ++c)
        if (!AlgorithmTable::isCarrier(alg, c) && v.op(c, VoiceParams::opOutputLevel) > 0)
            addToOp(v, c, VoiceParams::opOutputLevel, d);
}

// Frequency ratio of a template operator, as the template states it (single precision).
float templateRatio(const TypeTemplate::Operator& o)
{
    // Coarse 0 stands for one half, and fine adds hundredths of the coarse ratio: coarse 3 with
    // fine 50 gives 4.5.
    const float coarse = o.coarse == 0 ? 0.5f : static_cast<float>(o.coarse);
    return coarse * (1.0f + static_cast<float>(o.fine) / 100.0f);
}

bool toneMovesHighCarriers(int type)
{
    return type == typeBell || type == typePad || type == typeOrgan || type == typeMallet;
}

// Here c runs from -1 to 1, and each TYPE gives it a different meaning. The level edits do not
// skip operators at 0, unlike raiseModulators.
void applyCharacter(VoiceParams& v, int type, double c)
{
    switch (type)
    {
    case typeEPiano:
        addToOp(v, column(4), VoiceParams::opOutputLevel, roundToInt(16.0 * c));
        break;
    case typeBell:
    {
        // A positive c lowers rates 2 and 4, which makes those stages slower; a negative c speeds
        // them up.
        const int s = roundToInt(10.0 * c); // decay times of the three modulators
        for (int op : {2, 4, 6})
        {
            addToOp(v, column(op), VoiceParams::opRate1 + 1, -s);
            addToOp(v, column(op), VoiceParams::opRate1 + 3, -s);
        }
        break;
    }
    case typeBass:
        addToOp(v, column(3), VoiceParams::opOutputLevel, roundToInt(12.0 * c));
        break;
    case typePad:
    {
        // detune the two main carriers apart symmetrically: 0 (none) … 6 steps each way
        const int g = roundToInt(3.0 * (c + 1.0));
        // Detune is set, not added to, with 7 as the centre. At c = 1, g is 6 and the bytes become
        // 1 and 13; at c = -1 both are 7.
        v.op(column(1), VoiceParams::opDetune) = static_cast<int8_t>(limitTo(7 - g, 0, kMaxDetune));
        v.op(column(3), VoiceParams::opDetune) = static_cast<int8_t>(limitTo(7 + g, 0, kMaxDetune));
        break;
    }
    case typeOrgan:
        addToOp(v, column(1), VoiceParams::opOutputLevel, roundToInt(12.0 * c));
        break;
    case typeBrass:
    {
        // At c = 0.5 the product 7.5 rounds to 8, so rate 1 drops by 8 and the attack slows.
        const int s = roundToInt(15.0 * c); // attack of the two modulators
        for (int op : {2, 6})
            addToOp(v, column(op), VoiceParams::opRate1, -s);
        break;
    }
    case typeMallet:
        addToOp(v, column(5), VoiceParams::opOutputLevel, roundToInt(10.0 * c));
        break;
    case typeClav:
        addToFeedback(v, roundToInt(3.0 * c));
        break;
    default:
        break;
    }
}

} // namespace

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Built on floor, so
// the result does not depend on the current rounding mode.
double roundHalfEven(double v)
{
    if (!(std::abs(v) < 4503599627370496.0)) // 2^52: already an integer (or not finite)
        return v;
    double r = std::floor(v);
    const double frac = v - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    return r;
}

// Maps 0..100 to -scale..scale with 50 at zero. With scale 7, a knob at 75 gives 3.5, which rounds
// to 4. A NaN counts as knob 0 and so gives -scale.
int knobStep(float value, double scale)
{
    const double v = static_cast<double>(limitTo(value, 0.0f, 100.0f));
    return roundToInt((v - 50.0) / 50.0 * scale);
}

VoiceParams toneCharacterVoice(int typeIndex, float tone, float character)
{
    // An index out of range picks the first or last TYPE instead of reaching past the templates.
    const int type = limitTo(typeIndex, 0, kNumTypes - 1);
    const TypeTemplate& t = typeTemplate(type);
    VoiceParams v = makeTypeVoice(t);
    const int alg = v[VoiceParams::algorithm];

    const int d = knobStep(tone, kToneRange);
    if (d != 0)
    {
        raiseModulators(v, d);
        if (toneMovesHighCarriers(type))
        {
            // Scaled from the rounded step, not from the knob: d = 7 gives 4 and d = 14 gives the
            // full 8.
            const int h = roundToInt(d / static_cast<double>(kToneRange) * kToneCarrierRange);
            for (int op = 1; op <= VoiceParams::kNumOps; ++op)
            {
                // Template operators are stored from OP1 upwards, while the record's columns run
                // from OP6 down, hence the two different indexes.
                const TypeTemplate::Operator& o = t.op[static_cast<size_t>(op - 1)];
                if (AlgorithmTable::isCarrier(alg, column(op)) && o.outputLevel > 0 &&
                    templateRatio(o) >= kHighRatio)
                    addToOp(v, column(op), VoiceParams::opOutputLevel, h);
            }
        }
        // This replaces the template's feedback: d = 7 sets 3 and d = 14 sets 6. Below the centre
        // the template's value stays.
        if (type == typeOrgan && d > 0)
            v[VoiceParams::feedback] = static_cast<int8_t>(limitTo(
                roundToInt(d / static_cast<double>(kToneRange) * kToneOrganFeedback), 0, kMaxFeedback));
    }

    const double c = (static_cast<double>(limitTo(character, 0.0f, 100.0f)) - 50.0) / 50.0;
    // The centre must skip the call, since for the pad c = 0 would still overwrite both detunes,
    // with 4 and 10.
    if (std::abs(c) >= 0.000001)
        applyCharacter(v, type, c);
    return v;
}

// Changes modulator levels only; the carrier and feedback parts of TONE depend on a TYPE and its
// template.
void applyToneOnly(VoiceParams& voice, float tone)
{
    const int d = knobStep(tone, kToneRange);
    if (d != 0)
        raiseModulators(voice, d);
}

void applyEditPage(VoiceParams& voice, const SynthSettings& s, std::array<std::int32_t, 6>& pitchOffset)
{
    // Cleared first, so operators skipped below do not keep an offset from an earlier call.
    pitchOffset.fill(0);
    const int alg = voice[VoiceParams::algorithm];

    const int modAttack = knobStep(s.modAttack, kEnvRateRange);
    const int modDecay = knobStep(s.modDecay, kEnvRateRange);
    const int attack = knobStep(s.attack, kEnvRateRange);
    const int sustain = knobStep(s.sustain, kSustainRange);
    const int release = knobStep(s.release, kEnvRateRange);

    // Higher envelope rates are faster, so the time knobs subtract: above 50 they lengthen.
    for (int c = 0; c < VoiceParams::kNumOps; ++c)
    {
        if (voice.op(c, VoiceParams::opOutputLevel) == 0)
            continue; // switched off or silent: MOD AMOUNT must not bring it back
        const int depth = modDepth(alg, c);
        // Depth 1 follows the MOD A knobs and depth 2 the MOD B knobs; deeper modulators get only
        // the envelope changes.
        if (depth == 1 || depth == 2)
        {
            const float ratio = depth == 1 ? s.modARatio : s.modBRatio;
            const float amount = depth == 1 ? s.modAAmount : s.modBAmount;
            // The ratio knob spans one octave each way: 0 is an octave down, 75 half an octave up.
            const double octaves = (static_cast<double>(limitTo(ratio, 0.0f, 100.0f)) - 50.0) / 50.0;
            pitchOffset[static_cast<size_t>(c)] =
                static_cast<std::int32_t>(std::lround(octaves * kLogOctave));
            addToOp(voice, c, VoiceParams::opOutputLevel, knobStep(amount, kModAmountRange));
        }
        if (depth >= 1)
        {
            addToOp(voice, c, VoiceParams::opRate1, -modAttack);
            addToOp(voice, c, VoiceParams::opRate1 + 1, -modDecay);
            addToOp(voice, c, VoiceParams::opRate1 + 2, -modDecay);
        }
        else
        {
            // Sustain is added, not subtracted, because it moves levels 2 and 3, where higher is
            // louder. Sustain and release do not touch modulators.
            addToOp(voice, c, VoiceParams::opRate1, -attack);
            addToOp(voice, c, VoiceParams::opLevel1 + 1, sustain);
            addToOp(voice, c, VoiceParams::opLevel1 + 2, sustain);
            addToOp(voice, c, VoiceParams::opRate1 + 3, -release);
        }
    }
    // Feedback is one byte for the whole record, so it is changed once, outside the loop.
    addToFeedback(voice, knobStep(s.feedback, kFeedbackRange));
}

// The scale doubles for every 25 steps down: 50 gives 1, 0 gives 4 and 100 gives 0.25.
double lengthScale(float length)
{
    return std::exp2((50.0 - static_cast<double>(limitTo(length, 0.0f, 100.0f))) / 25.0);
}

} // namespace kf
