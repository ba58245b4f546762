/*
 * Holds the eight sounds as readable tables and turns each into the byte record the engine plays.
 * A record starts from the shared defaults, and the template's operator rows, algorithm and
 * feedback are written over them, with operator order reversed and the algorithm made zero-based.
 * The transpose stays in the template, so code that starts a note has to read it from there as
 * well as take the record. The compile-time name check ties table order to the choice list, which
 * lets one index serve both the templates and the finished records.
 */
#include "synth/TypeTemplates.h"

#include "synth/Limit.h"

namespace kf
{

namespace
{

// Operator rows: coarse, fine, detune, output level, {R1..R4}, {L1..L4}, velocity sensitivity.
constexpr TypeTemplate kTypes[kNumTypes] = {
    {"E.PIANO",
     {{{1, 0, 7, 99, {95, 30, 20, 50}, {99, 80, 0, 0}, 2},
       {1, 0, 7, 78, {95, 40, 25, 55}, {99, 60, 0, 0}, 4},
       {1, 0, 10, 92, {95, 30, 20, 50}, {99, 80, 0, 0}, 2},
       {14, 0, 7, 62, {99, 75, 0, 60}, {99, 0, 0, 0}, 6},
       {1, 0, 4, 85, {95, 25, 18, 50}, {99, 75, 0, 0}, 2},
       {1, 0, 7, 70, {95, 35, 22, 55}, {99, 55, 0, 0}, 3}}},
     5,
     6,
     0,
     0},
    {"BELL",
     {{{1, 0, 7, 93, {99, 46, 99, 46}, {99, 0, 0, 0}, 1},
       {2, 12, 7, 74, {99, 58, 99, 58}, {99, 0, 0, 0}, 5},
       {1, 46, 8, 98, {99, 46, 99, 46}, {99, 0, 0, 0}, 2},
       {1, 13, 7, 70, {99, 56, 99, 56}, {99, 0, 0, 0}, 5},
       {2, 0, 6, 99, {99, 46, 99, 46}, {99, 0, 0, 0}, 2},
       {1, 90, 7, 68, {99, 60, 99, 60}, {99, 0, 0, 0}, 5}}},
     5,
     2,
     12,
     0},
    {"BASS",
     {{{1, 0, 7, 99, {99, 40, 30, 75}, {99, 85, 70, 0}, 3},
       {1, 0, 7, 82, {99, 60, 40, 75}, {99, 50, 0, 0}, 5},
       {0, 0, 7, 90, {99, 40, 30, 75}, {99, 85, 70, 0}, 2},
       {1, 0, 7, 70, {99, 55, 35, 75}, {99, 40, 0, 0}, 4},
       {1, 0, 7, 0, {99, 99, 99, 99}, {99, 99, 99, 0}, 0},
       {1, 0, 7, 0, {99, 99, 99, 99}, {99, 99, 99, 0}, 0}}},
     1,
     5,
     0,
     0},
    {"PAD",
     {{{1, 0, 4, 92, {45, 30, 20, 55}, {99, 92, 88, 0}, 1},
       {1, 0, 7, 62, {40, 30, 20, 55}, {90, 80, 75, 0}, 1},
       {1, 0, 10, 92, {45, 30, 20, 55}, {99, 92, 88, 0}, 1},
       {2, 0, 7, 58, {38, 30, 20, 55}, {90, 78, 72, 0}, 1},
       {2, 0, 7, 80, {48, 30, 20, 55}, {99, 90, 85, 0}, 1},
       {1, 0, 7, 55, {35, 30, 20, 55}, {85, 75, 70, 0}, 1}}},
     5,
     3,
     0,
     0},
    {"ORGAN",
     {{{0, 0, 7, 86, {99, 99, 99, 80}, {99, 99, 99, 0}, 0},
       {1, 0, 7, 99, {99, 99, 99, 80}, {99, 99, 99, 0}, 0},
       {2, 0, 8, 88, {99, 99, 99, 80}, {99, 99, 99, 0}, 0},
       {3, 0, 6, 78, {99, 99, 99, 80}, {99, 99, 99, 0}, 0},
       {4, 0, 7, 74, {99, 99, 99, 80}, {99, 99, 99, 0}, 0},
       {6, 0, 7, 66, {99, 99, 99, 80}, {99, 99, 99, 0}, 0}}},
     32,
     0,
     0,
     0},
    {"BRASS",
     {{{1, 0, 6, 99, {72, 40, 30, 60}, {99, 95, 90, 0}, 2},
       {1, 0, 7, 80, {58, 40, 30, 60}, {99, 85, 80, 0}, 5},
       {1, 0, 8, 94, {72, 40, 30, 60}, {99, 95, 90, 0}, 2},
       {1, 0, 5, 90, {72, 40, 30, 60}, {99, 95, 90, 0}, 2},
       {1, 0, 9, 88, {72, 40, 30, 60}, {99, 95, 90, 0}, 2},
       {1, 0, 7, 76, {55, 40, 30, 60}, {99, 82, 78, 0}, 5}}},
     22,
     6,
     0,
     0},
    {"MALLET",
     {{{1, 0, 7, 99, {99, 47, 99, 47}, {99, 0, 0, 0}, 2},
       {3, 0, 7, 66, {99, 72, 99, 72}, {99, 0, 0, 0}, 6},
       {4, 0, 7, 86, {99, 50, 99, 50}, {99, 0, 0, 0}, 3},
       {6, 0, 7, 62, {99, 74, 99, 74}, {99, 0, 0, 0}, 6},
       {10, 0, 9, 86, {99, 53, 99, 53}, {99, 0, 0, 0}, 4},
       {1, 0, 7, 0, {99, 99, 99, 99}, {99, 99, 99, 0}, 0}}},
     5,
     0,
     0,
     0},
    {"CLAV",
     {{{2, 0, 7, 99, {99, 50, 99, 88}, {99, 70, 0, 0}, 3},
       {2, 0, 7, 88, {99, 58, 99, 88}, {99, 60, 0, 0}, 5},
       {5, 0, 7, 95, {99, 52, 99, 88}, {99, 65, 0, 0}, 3},
       {2, 0, 7, 82, {99, 60, 99, 88}, {99, 55, 0, 0}, 5},
       {9, 0, 7, 90, {99, 50, 99, 88}, {99, 70, 0, 0}, 3},
       {2, 0, 7, 84, {99, 60, 99, 88}, {99, 55, 0, 0}, 5}}},
     5,
     4,
     0,
     0},
};

// Compares each row's name with the choice list item at the same index. Reordering either list, or
// renaming an entry in one alone, stops the build instead of letting a saved type number play
// another sound.
constexpr bool namesFollowTheItems()
{
    for (int i = 0; i < kNumTypes; ++i)
        if (!params::itemIs(params::kTypeItems, i, kTypes[i].name))
            return false;
    return true;
}
static_assert(namesFollowTheItems(), "each TYPE record sits at its item's index and carries its name");

// Narrows without a range check. The table's values run from 0 to 99, so they fit a signed byte; a
// new row has to stay within 127.
int8_t toByte(std::int32_t v)
{
    return static_cast<int8_t>(v);
}

} // namespace

const TypeTemplate& typeTemplate(int typeIndex)
{
    // An index of -3 gives the E.PIANO row and 12 gives CLAV, so the returned reference is valid
    // for every input.
    return kTypes[limitTo(typeIndex, 0, kNumTypes - 1)];
}

// Bytes the template has no field for keep their default. The template's transpose is not written
// here: BELL's 12 semitones reach the note through prepareVoice, which reads them from the
// template.
VoiceParams makeTypeVoice(const TypeTemplate& t)
{
    VoiceParams v = makeTemplateDefaults();
    for (int n = 0; n < VoiceParams::kNumOps; ++n)
    {
        const TypeTemplate::Operator& o = t.op[static_cast<size_t>(n)];
        // For n = 0, which is OP1, this gives column 5; for n = 5, OP6, it gives column 0.
        const int column = VoiceParams::kNumOps - 1 - n; // OP1 is the last block
        for (int i = 0; i < 4; ++i)
        {
            // The four rates sit at consecutive byte positions from opRate1, and the four levels
            // likewise from opLevel1, so the stage number i is added to the first position.
            v.op(column, VoiceParams::opRate1 + i) = toByte(o.rates[i]);
            v.op(column, VoiceParams::opLevel1 + i) = toByte(o.levels[i]);
        }
        v.op(column, VoiceParams::opVelocitySens) = toByte(o.velocitySensitivity);
        v.op(column, VoiceParams::opOutputLevel) = toByte(o.outputLevel);
        v.op(column, VoiceParams::opCoarse) = toByte(o.coarse);
        v.op(column, VoiceParams::opFine) = toByte(o.fine);
        v.op(column, VoiceParams::opDetune) = toByte(o.detune);
    }
    // Templates count algorithms from 1 and the record from 0: ORGAN's 32 is stored as 31.
    v[VoiceParams::algorithm] = toByte(t.algorithm - 1);
    v[VoiceParams::feedback] = toByte(t.feedback);
    return v;
}

TypeVoices makeTypeVoices()
{
    TypeVoices voices;
    // Position i holds the record of TYPE i, which is how prepareVoice picks one by its limited
    // type index.
    for (int i = 0; i < kNumTypes; ++i)
        voices[static_cast<size_t>(i)] = makeTypeVoice(typeTemplate(i));
    return voices;
}

} // namespace kf
