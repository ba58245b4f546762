/*
 * Checks the plugin's parameters against expected values written out by hand. One test walks the
 * whole table in creation order, comparing ids, names, labels, ranges and defaults, and another
 * pins the text and order of the choice lists. The remaining tests cover the ways a value gets in:
 * a normalised value set on the parameter, a batch in plain units through applyValues, and a float
 * turned into a choice index. Tests that need a processor build their own, so values set in one
 * test don't reach another.
 */
#include "plugin/KorvaFmProcessor.h"

#include <gtest/gtest.h>

namespace
{

// One expected row of the table. The text pointers are not owned, so whatever they point to must
// outlive the row.
struct ParamCase
{
    const char* id;
    const char* name;
    // Plain units, not the normalised 0 to 1 that hosts see; for "out" that is -24 to 6 with 0 as
    // the default.
    float lo, hi, def;
    const char* label;
};

// The fixed part of the table, in creation order. Choice and bool ranges are the index range.
const ParamCase kExpected[] = {
    {"type", "TYPE", 0, 7, 0, ""},
    {"tone", "TONE", 0, 100, 50, ""},
    {"length", "LENGTH", 0, 100, 50, ""},
    {"character", "CHARACTER", 0, 100, 50, ""},
    {"space", "SPACE", 0, 100, 30, ""},
    {"width", "WIDTH", 0, 100, 60, ""},
    {"out", "OUT", -24, 6, 0, "dB"},
    {"note_korva", "NOTE KORVA", 0, 4, 1, ""},
    {"korva_x", "KORVA X", -1, 1, 0, ""},
    {"korva_y", "KORVA Y", 0, 1, 0.5f, ""},
    {"hold_move", "HOLD MOVE", 0, 6, 0, ""},
    {"move_note", "MOVE RATE", 0, 5, 2, ""},
    {"move_sync", "MOVE SYNC", 0, 1, 1, ""},
    {"move_depth", "MOVE DEPTH", 0, 100, 100, ""},
    {"notes_each", "NOTES MOVE EACH", 0, 1, 0, ""},
    {"split", "SPLIT", 0, 100, 0, ""},
    {"e_a_ratio", "MOD A RATIO", 0, 100, 50, ""},
    {"e_a_amount", "MOD A AMOUNT", 0, 100, 50, ""},
    {"e_b_ratio", "MOD B RATIO", 0, 100, 50, ""},
    {"e_b_amount", "MOD B AMOUNT", 0, 100, 50, ""},
    {"e_feedback", "FEEDBACK", 0, 100, 50, ""},
    {"e_mod_attack", "MOD ATTACK", 0, 100, 50, ""},
    {"e_mod_decay", "MOD DECAY", 0, 100, 50, ""},
    {"e_attack", "ATTACK", 0, 100, 50, ""},
    {"e_sustain", "SUSTAIN", 0, 100, 50, ""},
    {"e_release", "RELEASE", 0, 100, 50, ""},
    {"lfo_rate", "LFO RATE", 0, 100, 50, ""},
    {"lfo_sync", "LFO SYNC", 0, 1, 0, ""},
    {"lfo_vibrato", "VIBRATO", 0, 100, 0, ""},
    {"lfo_timbre", "TIMBRE", 0, 100, 0, ""},
    {"lfo_delay", "LFO DELAY", 0, 2000, 0, "ms"},
    {"alg", "ALGORITHM", 0, 32, 0, ""},
};

// The index is the position in creation order. The result is null when the parameter there is not
// a ranged one, so callers check before using it.
juce::RangedAudioParameter* paramAt(kf::KorvaFmProcessor& p, int index)
{
    return dynamic_cast<juce::RangedAudioParameter*>(p.getParameters()[index]);
}

TEST(Parameters, TableInCreationOrderWithDefaults)
{
    kf::KorvaFmProcessor processor;
    // 32 fixed rows plus 6 operators with 4 parameters each. A wrong count stops the test here,
    // before the loop below indexes by it.
    ASSERT_EQ(processor.getParameters().size(), 56);

    std::vector<ParamCase> expected(std::begin(kExpected), std::end(kExpected));
    const char* suffixId[] = {"_on", "_wave", "_fb", "_pos"};
    const char* suffixName[] = {"ON", "WAVE", "FEEDBACK", "PLACE"};
    const float hi[] = {1, 9, 7, 100};
    const float def[] = {1, 0, 0, 0};
    // These vectors own the text that the operator rows point into, so they must stay alive and
    // unchanged until the checks are done.
    std::vector<std::string> opIds, opNames;
    for (int op = 1; op <= 6; ++op)
        for (int k = 0; k < 4; ++k)
        {
            opIds.push_back("op" + std::to_string(op) + suffixId[k]);
            opNames.push_back("OP" + std::to_string(op) + " " + suffixName[k]);
        }
    // Pointers are taken only now that both vectors are full, because a growing vector moves its
    // strings and would leave earlier pointers dangling. The remainder picks the kind: k = 6 is
    // "op2_fb", 6 % 4 = 2, so its range is 0 to 7.
    for (int k = 0; k < 24; ++k)
        expected.push_back({opIds[size_t(k)].c_str(), opNames[size_t(k)].c_str(), 0, hi[k % 4], def[k % 4], ""});

    for (int i = 0; i < 56; ++i)
    {
        SCOPED_TRACE(expected[size_t(i)].id);
        auto* p = paramAt(processor, i);
        ASSERT_NE(p, nullptr);
        const auto& e = expected[size_t(i)];
        EXPECT_EQ(p->getParameterID(), e.id);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getName(100), e.name);
        EXPECT_EQ(p->getLabel(), e.label);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, e.lo);
        EXPECT_FLOAT_EQ(range.end, e.hi);
        // getDefaultValue is normalised, so it is converted back to plain units before comparing.
        EXPECT_FLOAT_EQ(range.convertFrom0to1(p->getDefaultValue()), e.def);
        // Nothing has been set on this processor, so the current value must equal the default too.
        EXPECT_FLOAT_EQ(processor.getParameterState().getRawParameterValue(e.id)->load(), e.def);
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_FALSE(p->isMetaParameter());
    }
}

// Order matters as much as wording, since a choice parameter's value is an index into its list.
TEST(Parameters, ChoiceListsExactly)
{
    using namespace kf::params;
    EXPECT_EQ(typeNames().joinIntoString("|"), "E.PIANO|BELL|BASS|PAD|ORGAN|BRASS|MALLET|CLAV");
    EXPECT_EQ(noteKorvaNames().joinIntoString("|"), "CENTER|PITCH|SPREAD|ALT|SCATTER");
    EXPECT_EQ(holdMoveNames().joinIntoString("|"), "OFF|DRIFT|ORBIT|RISE|FOLLOW|ORBIT CW|ORBIT CCW");
    EXPECT_EQ(moveRateNames().joinIntoString("|"), "1/4|1/2|1 BAR|2 BARS|4 BARS|8 BARS");
    EXPECT_EQ(waveNames().joinIntoString("|"), "SINE|HALF SINE|ABS SINE|QUARTER SINE|SINE 2X|HALF SINE 2X|"
                                               "ABS SINE 2X|QUARTER SINE 2X|NOISE|PITCHED NOISE");
    EXPECT_EQ(lfoSyncNames().joinIntoString("|"), "1/16|1/8|1/4|1/2|1 BAR|2 BARS");
    // "TYPE" takes index 0, so index n is algorithm n and the range ends at 32. The size is
    // asserted first because the lines below index up to 32.
    ASSERT_EQ(algorithmNames().size(), 33);
    EXPECT_EQ(algorithmNames()[0], "TYPE");
    EXPECT_EQ(algorithmNames()[1], "1");
    EXPECT_EQ(algorithmNames()[32], "32");

    // The parameters use the very same lists.
    kf::KorvaFmProcessor processor;
    auto* wave = dynamic_cast<juce::AudioParameterChoice*>(processor.getParameterState().getParameter("op6_wave"));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->choices, waveNames());
}

TEST(Parameters, OperatorFeedbackSnapsToWholeSteps)
{
    kf::KorvaFmProcessor processor;
    auto* fb = processor.getParameterState().getParameter("op3_fb");
    // This call takes a normalised value, so 3.4 of 7 steps is passed as a fraction; it lands on
    // 3, while 3.6 below lands on 4.
    fb->setValueNotifyingHost(3.4f / 7.0f);
    EXPECT_FLOAT_EQ(processor.getParameterState().getRawParameterValue("op3_fb")->load(), 3.0f);
    fb->setValueNotifyingHost(3.6f / 7.0f);
    EXPECT_FLOAT_EQ(processor.getParameterState().getRawParameterValue("op3_fb")->load(), 4.0f);
}

TEST(Parameters, ApplyValuesLimitsAndLeavesOthers)
{
    kf::KorvaFmProcessor processor;
    auto raw = [&](const char* id) { return processor.getParameterState().getRawParameterValue(id)->load(); };
    // Plain units here, unlike setValueNotifyingHost. The id "nonsense" is not in the table and
    // must not keep the others from being applied.
    processor.applyValues({{"tone", 72.5f}, {"out", 40.0f}, {"op2_fb", 5.6f}, {"type", 3.0f}, {"nonsense", 1.0f}});
    EXPECT_NEAR(raw("tone"), 72.5f, 1e-4f);
    EXPECT_FLOAT_EQ(raw("out"), 6.0f); // limited to the range
    EXPECT_FLOAT_EQ(raw("op2_fb"), 6.0f); // the nearest step
    EXPECT_FLOAT_EQ(raw("type"), 3.0f);
    EXPECT_FLOAT_EQ(raw("space"), 30.0f); // not named: unchanged
}

TEST(Parameters, ChoiceIndexTruncatesAndLimits)
{
    using kf::params::choiceIndex;
    // The fraction is dropped, not rounded: 2.9 gives 2. Out-of-range values stop at 0 or at count
    // - 1, so 12 with 8 choices gives 7.
    EXPECT_EQ(choiceIndex(2.9f, 8), 2);
    EXPECT_EQ(choiceIndex(-0.5f, 8), 0);
    EXPECT_EQ(choiceIndex(-3.0f, 8), 0);
    EXPECT_EQ(choiceIndex(12.0f, 8), 7);
}

} // namespace
