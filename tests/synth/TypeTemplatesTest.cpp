/*
 * Checks how TYPE templates turn into voice records, against expected values written out per
 * operator and per TYPE. The rows name operators OP1 to OP6, and column() converts that number to
 * the record's column before a byte is read. The names and index limits come first, then a sample
 * of single operators, then the voice-wide bytes together with those a template leaves at their
 * default. The tests share no state and can run in any order.
 */
#include "synth/ParameterTable.h"
#include "synth/TypeTemplates.h"

#include <gtest/gtest.h>

namespace
{

using VP = kf::VoiceParams;

// Columns run backwards: OP6 is column 0 and OP1 is column 5. Nothing limits the argument, so op
// must be 1 to 6.
int column(int op)
{
    return 6 - op;
}

TEST(TypeTemplates, NamesFollowTheTypeList)
{
    const auto names = kf::params::parameter(kf::params::type).items;
    // Fatal on a mismatch, because the loop indexes the list up to kNumTypes and would read past
    // the end of a shorter one.
    ASSERT_EQ(names.size, kf::kNumTypes);
    for (int t = 0; t < kf::kNumTypes; ++t)
    {
        EXPECT_EQ(std::string_view(kf::typeTemplate(t).name), names[t]);
        EXPECT_EQ(kf::typeTemplate(t).reserved, 0);
    }
    // indices outside the list are limited to it
    EXPECT_EQ(&kf::typeTemplate(-3), &kf::typeTemplate(0));
    // Comparing addresses shows that 99 yields the very entry of index 7, not an equal copy.
    EXPECT_EQ(&kf::typeTemplate(99), &kf::typeTemplate(7));
}

TEST(TypeTemplates, RecordCarriesEachOperatorInItsBlock)
{
    // A few operators from different TYPEs, checked byte by byte in the record, so that an
    // operator landing in the wrong block or a field in the wrong byte shows up.
    struct Case
    {
        int type, op;
        int coarse, fine, detune, level, r1, r2, r3, r4, l1, l2, l3, l4, velocity;
    };
    const Case cases[] = {
        {kf::typeEPiano, 1, 1, 0, 7, 99, 95, 30, 20, 50, 99, 80, 0, 0, 2},
        {kf::typeEPiano, 4, 14, 0, 7, 62, 99, 75, 0, 60, 99, 0, 0, 0, 6},
        {kf::typeBell, 6, 1, 90, 7, 68, 99, 60, 99, 60, 99, 0, 0, 0, 5},
        {kf::typeBass, 3, 0, 0, 7, 90, 99, 40, 30, 75, 99, 85, 70, 0, 2},
        {kf::typePad, 2, 1, 0, 7, 62, 40, 30, 20, 55, 90, 80, 75, 0, 1},
        {kf::typeOrgan, 6, 6, 0, 7, 66, 99, 99, 99, 80, 99, 99, 99, 0, 0},
        {kf::typeBrass, 5, 1, 0, 9, 88, 72, 40, 30, 60, 99, 95, 90, 0, 2},
        {kf::typeMallet, 5, 10, 0, 9, 86, 99, 53, 99, 53, 99, 0, 0, 0, 4},
        {kf::typeClav, 3, 5, 0, 7, 95, 99, 52, 99, 88, 99, 65, 0, 0, 3},
    };
    for (const Case& c : cases)
    {
        const VP v = kf::makeTypeVoice(kf::typeTemplate(c.type));
        const int col = column(c.op);
        SCOPED_TRACE(std::string(kf::typeTemplate(c.type).name) + " OP" + std::to_string(c.op));
        EXPECT_EQ(v.op(col, VP::opCoarse), c.coarse);
        EXPECT_EQ(v.op(col, VP::opFine), c.fine);
        EXPECT_EQ(v.op(col, VP::opDetune), c.detune);
        EXPECT_EQ(v.op(col, VP::opOutputLevel), c.level);
        // The four rates lie in consecutive bytes from opRate1, the four levels likewise from
        // opLevel1: for E.PIANO OP1, opRate1 + 2 holds 20.
        EXPECT_EQ(v.op(col, VP::opRate1 + 0), c.r1);
        EXPECT_EQ(v.op(col, VP::opRate1 + 1), c.r2);
        EXPECT_EQ(v.op(col, VP::opRate1 + 2), c.r3);
        EXPECT_EQ(v.op(col, VP::opRate1 + 3), c.r4);
        EXPECT_EQ(v.op(col, VP::opLevel1 + 0), c.l1);
        EXPECT_EQ(v.op(col, VP::opLevel1 + 1), c.l2);
        EXPECT_EQ(v.op(col, VP::opLevel1 + 2), c.l3);
        EXPECT_EQ(v.op(col, VP::opLevel1 + 3), c.l4);
        EXPECT_EQ(v.op(col, VP::opVelocitySens), c.velocity);
    }
}

TEST(TypeTemplates, VoiceWideBytesAndFixedTemplateValues)
{
    struct Case
    {
        int type, algorithm, feedback, transpose;
    };
    const Case cases[] = {{kf::typeEPiano, 5, 6, 0}, {kf::typeBell, 5, 2, 12},  {kf::typeBass, 1, 5, 0},
                          {kf::typePad, 5, 3, 0},    {kf::typeOrgan, 32, 0, 0}, {kf::typeBrass, 22, 6, 0},
                          {kf::typeMallet, 5, 0, 0}, {kf::typeClav, 5, 4, 0}};
    const kf::TypeVoices voices = kf::makeTypeVoices();
    const VP defaults = kf::makeTemplateDefaults();
    for (const Case& c : cases)
    {
        const VP& v = voices[static_cast<size_t>(c.type)];
        SCOPED_TRACE(kf::typeTemplate(c.type).name);
        // The table built in one go must hold the same record as one built alone for this TYPE.
        EXPECT_EQ(v, kf::makeTypeVoice(kf::typeTemplate(c.type)));
        // The rows number algorithms from 1, the record from 0: ORGAN's 32 is stored as 31.
        EXPECT_EQ(v[VP::algorithm], c.algorithm - 1);
        EXPECT_EQ(v[VP::feedback], c.feedback);
        // BELL shows the split: its template says 12 while its record still holds 24.
        EXPECT_EQ(kf::typeTemplate(c.type).transpose, c.transpose);
        // the record's own transpose byte stays neutral: the TYPE transpose is applied at note start
        EXPECT_EQ(v[VP::transpose], 24);
        // every byte the template does not set keeps the fixed default
        for (int col = 0; col < VP::kNumOps; ++col)
            for (int b : {VP::opBreakPoint, VP::opLeftDepth, VP::opRightDepth, VP::opLeftCurve,
                          VP::opRightCurve, VP::opRateScaling, VP::opAmpModSens, VP::opOscMode})
                EXPECT_EQ(v.op(col, b), defaults.op(col, b)) << "column " << col << " byte " << b;
        // Covers the bytes from pitchRate1 to the end, leaving out just the two that the template
        // sets and that were compared above.
        for (int i = VP::pitchRate1; i < VP::kSize; ++i)
        {
            if (i == VP::algorithm || i == VP::feedback)
                continue;
            EXPECT_EQ(v[i], defaults[i]) << "byte " << i;
        }
    }
}

} // namespace
