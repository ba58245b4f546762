/*
 * Checks how prepareVoice combines the knob settings with a TYPE record or an imported voice into
 * the parameters and per-operator values handed on for playing. Each test edits the fixture's
 * settings, calls prepare() and reads the result from the returned record or from the other fields
 * of out. The fixture is built anew for each test, so settings start at their defaults, but within
 * a test they carry over from one prepare() to the next. Expected levels are mostly a record's own
 * level plus a knob's fixed step.
 */
#include "synth/MacroMapping.h"
#include "synth/VoicePreparation.h"

#include <gtest/gtest.h>

namespace
{

using VP = kf::VoiceParams;

// Gives 5 for OP1 and 0 for OP6. Both the record and the arrays in out use this order, whereas the
// settings arrays are indexed by op - 1, OP1 first.
int column(int op)
{
    return 6 - op;
}

struct VoicePreparation : ::testing::Test
{
    const kf::TypeVoices typeVoices = kf::makeTypeVoices();
    kf::SynthSettings s;
    kf::PreparedVoice out;
    // The settings hold a pointer to this member, so a test can change its bytes in place and the
    // next prepare() sees them.
    VP imported = importedVoice();

    // Returns a reference into out, not a copy: the next call overwrites what an earlier result
    // refers to.
    const VP& prepare()
    {
        kf::prepareVoice(s, typeVoices, out);
        return out.params;
    }

    // An imported voice unlike any TYPE: algorithm 1, all operators audible.
    static VP importedVoice()
    {
        // Starts from E.PIANO, whose algorithm byte is 4, and sets it to 0, so a result tells
        // which source it came from. The name byte 'X' is a marker for the same purpose.
        VP v = kf::makeTypeVoice(kf::typeTemplate(kf::typeEPiano));
        v[VP::algorithm] = 0;
        v[VP::transpose] = 24;
        v[VP::name] = 'X';
        return v;
    }
};

TEST_F(VoicePreparation, NeutralKnobsPlayTheTypeRecordUnchanged)
{
    for (int t = 0; t < kf::kNumTypes; ++t)
    {
        s.typeIndex = t;
        EXPECT_EQ(prepare(), typeVoices[static_cast<size_t>(t)]) << kf::typeTemplate(t).name;
        EXPECT_EQ(out.pitchOffset, (std::array<std::int32_t, 6>{}));
        EXPECT_EQ(out.wave, (std::array<std::int32_t, 6>{}));
        EXPECT_EQ(out.feedback, (std::array<std::int32_t, 6>{}));
        // A shift of 16 goes with feedback 0, that is, no feedback set for the operator.
        EXPECT_EQ(out.feedbackShift, (std::array<std::int32_t, 6>{16, 16, 16, 16, 16, 16}));
        EXPECT_EQ(out.transpose, kf::typeTemplate(t).transpose);
        EXPECT_DOUBLE_EQ(out.lengthScale, 1.0);
    }
    s.typeIndex = 11; // out of range: the last TYPE
    EXPECT_EQ(prepare(), typeVoices[7]);
}

TEST_F(VoicePreparation, AlgorithmOverrideDropsCharacter)
{
    struct Case
    {
        int algorithm; // setting: -1 "TYPE", else 0..31
        bool overridden;
        int op4Level; // E.PIANO OP4 at CHARACTER 100: 62 + 16 when CHARACTER applies
    };
    // Setting 4 is E.PIANO's own algorithm 5 counted from 0, so choosing it is no override. 32 and
    // -7 lie outside 0 to 31 and act like -1, which keeps CHARACTER working.
    const Case cases[] = {{-1, false, 78}, {4, false, 78},  {5, true, 62},
                          {31, true, 62},  {32, false, 78}, {-7, false, 78}};
    s.typeIndex = kf::typeEPiano;
    s.character = 100.0f;
    for (const Case& c : cases)
    {
        s.algorithm = c.algorithm;
        const VP& p = prepare();
        EXPECT_EQ(kf::algorithmOverridden(s), c.overridden) << c.algorithm;
        EXPECT_EQ(p[VP::algorithm], c.overridden ? c.algorithm : 4) << c.algorithm;
        EXPECT_EQ(p.op(column(4), VP::opOutputLevel), c.op4Level) << c.algorithm;
    }
}

TEST_F(VoicePreparation, OverriddenAlgorithmGetsToneOnly)
{
    s.typeIndex = kf::typeEPiano;
    s.tone = 100.0f;
    s.algorithm = 31; // every operator a carrier: TONE finds nothing to move
    EXPECT_EQ(prepare(),
              [&]
              {
                  // With no modulators in the algorithm, the algorithm byte is the one difference
                  // from the TYPE record, even at full TONE.
                  VP v = typeVoices[kf::typeEPiano];
                  v[VP::algorithm] = 31;
                  return v;
              }());

    s.algorithm = 0; // algorithm 1: OP2, OP4, OP5, OP6 modulate
    const VP& p = prepare();
    const VP& t = typeVoices[kf::typeEPiano];
    for (int op = 1; op <= 6; ++op)
    {
        // Full TONE adds 14 to modulators only, and the chosen algorithm decides which those are:
        // OP4 goes from 62 to 76, while the carriers OP1 and OP3 stay.
        const bool modulator = op == 2 || op == 4 || op == 5 || op == 6;
        EXPECT_EQ(p.op(column(op), VP::opOutputLevel),
                  t.op(column(op), VP::opOutputLevel) + (modulator ? 14 : 0))
            << "OP" << op;
    }
}

TEST_F(VoicePreparation, ImportedVoiceKeepsItsBytesAndTakesToneOnly)
{
    s.importedVoice = &imported;
    // PAD is selected to show that the TYPE is ignored while an imported voice is set;
    // baseAlgorithm then gives the imported 0, not PAD's 4.
    s.typeIndex = kf::typePad;
    s.character = 0.0f; // no effect on an imported voice
    EXPECT_EQ(prepare(), imported);
    EXPECT_EQ(kf::baseAlgorithm(s), 0);

    s.tone = 0.0f;
    const VP& p = prepare();
    // TONE at 0 takes 14 off the modulator OP5 and leaves the carrier OP1 alone.
    EXPECT_EQ(p.op(column(5), VP::opOutputLevel), imported.op(column(5), VP::opOutputLevel) - 14);
    EXPECT_EQ(p.op(column(1), VP::opOutputLevel), imported.op(column(1), VP::opOutputLevel));
    EXPECT_EQ(p[VP::name], 'X');

    s.tone = 50.0f;
    s.algorithm = 21;
    EXPECT_EQ(prepare()[VP::algorithm], 21);
    s.algorithm = 0; // the imported voice's own algorithm: not an override
    EXPECT_FALSE(kf::algorithmOverridden(s));
}

TEST_F(VoicePreparation, ImportedTransposeAndDamagedAlgorithm)
{
    struct Case
    {
        int byte, transpose;
    };
    s.importedVoice = &imported;
    // The offset is the byte minus 24, kept within -24 to 24: 30 gives 6, 60 would give 36 and
    // ends at 24, -5 would give -29 and ends at -24.
    for (const Case c : {Case{24, 0}, Case{0, -24}, Case{48, 24}, Case{30, 6}, Case{60, 24}, Case{-5, -24}})
    {
        imported[VP::transpose] = static_cast<int8_t>(c.byte);
        prepare();
        EXPECT_EQ(out.transpose, c.transpose) << c.byte;
    }

    // a damaged algorithm byte still selects a row of the table
    for (int byte : {32, 77, 127, -1})
    {
        imported[VP::algorithm] = static_cast<int8_t>(byte);
        // Only the range is asserted; which row a damaged byte selects is left open.
        const int alg = prepare()[VP::algorithm];
        EXPECT_GE(alg, 0) << byte;
        EXPECT_LE(alg, 31) << byte;
    }
}

TEST_F(VoicePreparation, SwitchedOffOperatorsStaySilentUnderEdit)
{
    // MOD A at full would raise OP2, and SUSTAIN at full would raise OP5's second level, so both
    // switched-off operators have an edit that must not reach them.
    s.typeIndex = kf::typeEPiano; // algorithm 5: OP2, OP4, OP6 are MOD A
    s.opOn[1] = false;            // OP2
    s.opOn[4] = false;            // OP5 (a carrier)
    s.modAAmount = 100.0f;
    s.modARatio = 100.0f;
    s.sustain = 100.0f;
    const VP& p = prepare();
    EXPECT_EQ(p.op(column(2), VP::opOutputLevel), 0);
    EXPECT_EQ(p.op(column(5), VP::opOutputLevel), 0);
    EXPECT_EQ(out.pitchOffset[static_cast<size_t>(column(2))], 0);
    EXPECT_EQ(p.op(column(5), VP::opLevel1 + 1), typeVoices[kf::typeEPiano].op(column(5), VP::opLevel1 + 1));
    // operators that are on take the EDIT page
    EXPECT_EQ(p.op(column(4), VP::opOutputLevel), 82);
    // For OP4, which is on, the amount adds 20 to its level of 62, and the full ratio gives an
    // offset of 1 << 24.
    EXPECT_EQ(out.pitchOffset[static_cast<size_t>(column(4))], 1 << 24);
    EXPECT_EQ(p.op(column(1), VP::opLevel1 + 1), 99);
}

TEST_F(VoicePreparation, WavesFeedbackAndLengthPerOperator)
{
    struct Case
    {
        int op, wave, feedbackSetting;
        int waveOut, feedbackOut, shift;
    };
    // Waves are limited to 0 to 9 and feedback to 0 to 7, so 12 becomes 9 and -3 becomes 0. The
    // shift is 8 minus the feedback, 7 for 1 and 1 for 7, except that feedback 0 gives 16.
    const Case cases[] = {{1, 3, 0, 3, 0, 16}, {2, 9, 1, 9, 1, 7},   {3, 12, 7, 9, 7, 1},
                          {4, -2, 9, 0, 7, 1}, {5, 8, -3, 8, 0, 16}, {6, 0, 4, 0, 4, 4}};
    // All six operators are set before the single prepare(), so values landing in another
    // operator's column show up.
    for (const Case& c : cases)
    {
        s.opWave[static_cast<size_t>(c.op - 1)] = c.wave;
        s.opFeedback[static_cast<size_t>(c.op - 1)] = c.feedbackSetting;
    }
    s.length = 0.0f;
    prepare();
    for (const Case& c : cases)
    {
        const size_t col = static_cast<size_t>(column(c.op));
        EXPECT_EQ(out.wave[col], c.waveOut) << "OP" << c.op;
        EXPECT_EQ(out.feedback[col], c.feedbackOut) << "OP" << c.op;
        EXPECT_EQ(out.feedbackShift[col], c.shift) << "OP" << c.op;
    }
    // LENGTH at 0 gives a scale of 4, against 1 at the neutral setting.
    EXPECT_DOUBLE_EQ(out.lengthScale, 4.0);
}

} // namespace
