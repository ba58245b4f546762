/*
 * Checks how knob positions become changes to a voice record, from the rounding and step helpers
 * up to TONE, CHARACTER and the edit page. The table tests build the wanted record by applying a
 * list of Change entries to a starting record, then compare whole records, so a byte that moves
 * without being listed fails too. The cases name operators 1 to 6 while the record stores OP6
 * first; column converts between the two, and differences turns a mismatch back into operator
 * numbers.
 */
#include "synth/MacroMapping.h"
#include "synth/TypeTemplates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using VP = kf::VoiceParams;

constexpr int kVoice = 0; // Change::op for a voice-wide byte
constexpr int OL = VP::opOutputLevel;
constexpr int R1 = VP::opRate1, R2 = VP::opRate1 + 1, R3 = VP::opRate1 + 2, R4 = VP::opRate1 + 3;
constexpr int L2 = VP::opLevel1 + 1, L3 = VP::opLevel1 + 2;
constexpr int DT = VP::opDetune;
constexpr int FB = VP::feedback;

// One expected edit. The value is what the byte must end up as, not an amount to add: {2, OL, 79}
// means that the output level of OP2 becomes 79.
struct Change
{
    int op; // 1..6, or kVoice
    int byte;
    int value;
};

int column(int op)
{
    // OP6 is column 0 and OP1 is column 5. Only 1 to 6 are valid: kVoice would give 6, one past
    // the last operator, so withChanges tests for it first.
    return 6 - op;
}

VP withChanges(VP v, const std::vector<Change>& changes)
{
    // The record came in by value, so the caller's copy stays as it was. Entries apply in order,
    // and a later one for the same byte wins.
    for (const Change& c : changes)
    {
        // For a voice-wide change the byte is an index into the whole record; otherwise it is an
        // offset within the operator's block.
        if (c.op == kVoice)
            v[c.byte] = static_cast<int8_t>(c.value);
        else
            v.op(column(c.op), c.byte) = static_cast<int8_t>(c.value);
    }
    return v;
}

// Prints where two records differ, operator by operator.
std::string differences(const VP& got, const VP& want)
{
    std::string out;
    for (int i = 0; i < VP::kSize; ++i)
        if (got[i] != want[i])
        {
            // The six operator blocks come first, OP6 at the front, so index kOpBlockSize is
            // reported as OP5 byte 0. Bytes after the blocks are reported by their index in the
            // record.
            if (i < 6 * VP::kOpBlockSize)
                out += " OP" + std::to_string(6 - i / VP::kOpBlockSize) + " byte " +
                       std::to_string(i % VP::kOpBlockSize);
            else
                out += " voice byte " + std::to_string(i);
            out += ": " + std::to_string(got[i]) + " (want " + std::to_string(want[i]) + ")";
        }
    return out;
}

TEST(MacroMapping, RoundingHalvesGoToEven)
{
    struct Case
    {
        double v, r;
    };
    // Halves are tried on both sides of zero, since rounding them always up or always away from
    // zero would pass only some of these. The last value is far too large for a 32-bit integer and
    // must come back unchanged.
    for (const Case c :
         {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2},
          Case{0.28, 0}, Case{0.56, 1}, Case{-3.7, -4}, Case{4.4999, 4}, Case{1e17, 1e17}})
        EXPECT_EQ(kf::roundHalfEven(c.v), c.r) << c.v;
}

TEST(MacroMapping, KnobStep)
{
    struct Case
    {
        float v;
        double scale;
        int step;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The step is the knob's distance from 50, divided by 50, times the scale, then rounded half
    // to even: 52 at scale 14 is 0.56 and gives 1, and 75 at scale 7 is 3.5 and gives 4. Knobs
    // outside 0 to 100 act as the nearest end, so 150 at scale 30 gives 30. NaN acts as 0, hence
    // -40.
    const Case cases[] = {{50, 14, 0},   {51, 14, 0},    {52, 14, 1},    {100, 14, 14},
                          {0, 14, -14},  {75, 7, 4},     {25, 7, -4},    {62.5f, 20, 5},
                          {150, 30, 30}, {-10, 30, -30}, {nan, 40, -40}, {65, 7, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(kf::knobStep(c.v, c.scale), c.step) << c.v << " x " << c.scale;
}

TEST(MacroMapping, ToneAndCharacterPerType)
{
    struct Case
    {
        int type;
        float tone, character;
        std::vector<Change> changes; // everything else must equal the TYPE record
    };
    // Moves from both knobs add up before the limit. For E.PIANO, OP4 is recorded at 62; TONE 100
    // adds 14 and CHARACTER 100 adds 16, giving 92. For MALLET, OP5 starts at 86 and gets 8 and
    // 10, and the sum of 104 is held at 99. An empty list means that the knobs must leave the TYPE
    // record untouched.
    const Case cases[] = {
        {kf::typeEPiano, 50, 50, {}},
        {kf::typeEPiano, 51, 50, {}}, // 0.28 rounds to 0
        {kf::typeEPiano, 52, 50, {{2, OL, 79}, {4, OL, 63}, {6, OL, 71}}},
        {kf::typeEPiano, 100, 50, {{2, OL, 92}, {4, OL, 76}, {6, OL, 84}}},
        {kf::typeEPiano, 0, 50, {{2, OL, 64}, {4, OL, 48}, {6, OL, 56}}},
        {kf::typeEPiano, 50, 100, {{4, OL, 78}}},
        {kf::typeEPiano, 50, 0, {{4, OL, 46}}},
        {kf::typeEPiano, 100, 100, {{2, OL, 92}, {4, OL, 92}, {6, OL, 84}}},

        // BELL: the carrier OP5 (ratio 2) moves with TONE; CHARACTER shortens the modulators' decays
        {kf::typeBell, 0, 50, {{2, OL, 60}, {4, OL, 56}, {6, OL, 54}, {5, OL, 91}}},
        {kf::typeBell, 100, 50, {{2, OL, 88}, {4, OL, 84}, {6, OL, 82}, {5, OL, 99}}},
        {kf::typeBell,
         50,
         100,
         {{2, R2, 48}, {2, R4, 48}, {4, R2, 46}, {4, R4, 46}, {6, R2, 50}, {6, R4, 50}}},
        {kf::typeBell, 50, 0, {{2, R2, 68}, {2, R4, 68}, {4, R2, 66}, {4, R4, 66}, {6, R2, 70}, {6, R4, 70}}},

        // BASS: the silent OP5 and OP6 stay silent
        {kf::typeBass, 100, 50, {{2, OL, 96}, {4, OL, 84}}},
        {kf::typeBass, 50, 0, {{3, OL, 78}}},
        {kf::typeBass, 50, 100, {{3, OL, 99}}},

        // PAD: CHARACTER detunes OP1 and OP3 apart; CHARACTER 50 leaves them as recorded
        {kf::typePad, 100, 50, {{2, OL, 76}, {4, OL, 72}, {6, OL, 69}, {5, OL, 88}}},
        {kf::typePad, 60, 50, {{2, OL, 65}, {4, OL, 61}, {6, OL, 58}, {5, OL, 82}}},
        {kf::typePad, 50, 0, {{1, DT, 7}, {3, DT, 7}}},
        {kf::typePad, 50, 100, {{1, DT, 1}, {3, DT, 13}}},
        {kf::typePad, 50, 75, {{1, DT, 3}, {3, DT, 11}}}, // 4.5 rounds to 4
        {kf::typePad, 50, 25, {{1, DT, 5}, {3, DT, 9}}},  // 1.5 rounds to 2

        // ORGAN: all carriers; those at ratio 2 and above follow TONE, which also sets feedback
        {kf::typeOrgan, 100, 50, {{3, OL, 96}, {4, OL, 86}, {5, OL, 82}, {6, OL, 74}, {kVoice, FB, 6}}},
        {kf::typeOrgan, 60, 50, {{3, OL, 90}, {4, OL, 80}, {5, OL, 76}, {6, OL, 68}, {kVoice, FB, 1}}},
        {kf::typeOrgan, 0, 50, {{3, OL, 80}, {4, OL, 70}, {5, OL, 66}, {6, OL, 58}}},
        {kf::typeOrgan, 50, 100, {{1, OL, 98}}},
        {kf::typeOrgan, 50, 0, {{1, OL, 74}}},

        {kf::typeBrass, 100, 50, {{2, OL, 94}, {6, OL, 90}}},
        {kf::typeBrass, 50, 100, {{2, R1, 43}, {6, R1, 40}}},
        {kf::typeBrass, 50, 0, {{2, R1, 73}, {6, R1, 70}}},

        // MALLET: OP3 and OP5 are high carriers; OP6 is silent and stays so
        {kf::typeMallet, 100, 50, {{2, OL, 80}, {4, OL, 76}, {3, OL, 94}, {5, OL, 94}}},
        {kf::typeMallet, 50, 100, {{5, OL, 96}}},
        {kf::typeMallet, 50, 0, {{5, OL, 76}}},
        {kf::typeMallet, 100, 100, {{2, OL, 80}, {4, OL, 76}, {3, OL, 94}, {5, OL, 99}}},

        // CLAV: no carrier follows TONE; CHARACTER moves the feedback
        {kf::typeClav, 100, 50, {{2, OL, 99}, {4, OL, 96}, {6, OL, 98}}},
        {kf::typeClav, 50, 100, {{kVoice, FB, 7}}},
        {kf::typeClav, 50, 0, {{kVoice, FB, 1}}},
        {kf::typeClav, 50, 75, {{kVoice, FB, 6}}},
        {kf::typeClav, 50, 25, {{kVoice, FB, 2}}},
    };
    for (const Case& c : cases)
    {
        // The wanted record starts from the template itself, while toneCharacterVoice is given
        // only the type number, so a wrong template lookup shows up as well.
        const VP want = withChanges(kf::makeTypeVoice(kf::typeTemplate(c.type)), c.changes);
        const VP got = kf::toneCharacterVoice(c.type, c.tone, c.character);
        EXPECT_TRUE(got == want) << kf::typeTemplate(c.type).name << " TONE " << c.tone << " CHARACTER "
                                 << c.character << ":" << differences(got, want);
    }
}

TEST(MacroMapping, ToneOnlyMovesTheModulatorsOfTheCurrentAlgorithm)
{
    const VP epiano = kf::makeTypeVoice(kf::typeTemplate(kf::typeEPiano));

    VP allCarriers = epiano;
    // The algorithm byte counts from 0. With only carriers TONE has nothing to move, so the
    // algorithm is the one byte that differs from E.PIANO.
    allCarriers[VP::algorithm] = 31; // algorithm 32
    kf::applyToneOnly(allCarriers, 100.0f);
    EXPECT_TRUE(allCarriers == withChanges(epiano, {{kVoice, VP::algorithm, 31}}));

    VP alg1 = epiano; // algorithm 1: OP2, OP4, OP5, OP6 modulate
    alg1[VP::algorithm] = 0;
    alg1.op(column(6), OL) = 0; // a silent modulator stays silent
    // TONE 0 takes 14 off a sounding modulator: OP2 goes from 78 to 64 and OP4 from 62 to 48. OP5
    // also drops, from 85 to 71, though TONE leaves it alone in the E.PIANO cases above: the roles
    // follow the algorithm now in the record, not the TYPE.
    kf::applyToneOnly(alg1, 0.0f);
    const VP want =
        withChanges(epiano, {{kVoice, VP::algorithm, 0}, {2, OL, 64}, {4, OL, 48}, {5, OL, 71}, {6, OL, 0}});
    EXPECT_TRUE(alg1 == want) << differences(alg1, want);
}

kf::SynthSettings neutral()
{
    // Default settings stand for knobs that change nothing, which the first edit page case
    // verifies. The other cases move a few knobs away from here.
    return kf::SynthSettings{};
}

TEST(MacroMapping, EditPageByOperatorRole)
{
    // E.PIANO at algorithm 1: OP1 and OP3 are carriers, OP2 and OP4 modulate them directly
    // (MOD A), OP5 modulates OP4 (MOD B) and OP6 modulates OP5 (depth 3: envelope knobs only).
    VP base = kf::makeTypeVoice(kf::typeTemplate(kf::typeEPiano));
    base[VP::algorithm] = 0;

    struct Case
    {
        const char* what;
        kf::SynthSettings settings;
        std::vector<Change> changes;
        // Pitch offsets with 1 << 24 to the octave. A ratio knob spans one octave each way from
        // 50, so 25 is half an octave down, -(1 << 23). Empty braces mean six zeros.
        std::array<std::int32_t, 6> pitch; // by column, OP6 first
    };
    std::vector<Case> cases;
    cases.push_back({"neutral", neutral(), {}, {}});
    {
        kf::SynthSettings s = neutral();
        s.modARatio = 100.0f;
        s.modAAmount = 100.0f;
        // Full AMOUNT adds 20: OP2 goes from 78 to 98 and OP4 from 62 to 82. Pitch entries 2 and 4
        // are OP4 and OP2.
        cases.push_back({"MOD A up", s, {{2, OL, 98}, {4, OL, 82}}, {0, 0, 1 << 24, 0, 1 << 24, 0}});
    }
    {
        kf::SynthSettings s = neutral();
        s.modBRatio = 25.0f;
        s.modBAmount = 0.0f;
        // Only OP5 is in MOD B here: its level drops by 20, from 85 to 65, and it is pitch entry
        // 1.
        cases.push_back({"MOD B down", s, {{5, OL, 65}}, {0, -(1 << 23), 0, 0, 0, 0}});
    }
    {
        kf::SynthSettings s = neutral();
        s.modARatio = 50.5f; // 0.01 octave: 167772.16 rounds to 167772
        cases.push_back({"MOD A fine", s, {}, {0, 0, 167772, 0, 167772, 0}});
    }
    {
        kf::SynthSettings s = neutral();
        s.modAttack = 0.0f;  // faster modulator attack
        s.modDecay = 100.0f; // slower modulator decay
        // OP6 is listed here although the ratio and amount knobs pass it by, while the carriers
        // OP1 and OP3 must not move. The rates end within 0 to 99.
        cases.push_back({"MOD ENV",
                         s,
                         {{2, R1, 99},
                          {2, R2, 10},
                          {2, R3, 0},
                          {4, R1, 99},
                          {4, R2, 45},
                          {4, R3, 0},
                          {5, R1, 99},
                          {5, R2, 0},
                          {5, R3, 0},
                          {6, R1, 99},
                          {6, R2, 5},
                          {6, R3, 0}},
                         {}});
    }
    {
        kf::SynthSettings s = neutral();
        s.attack = 100.0f;
        s.sustain = 100.0f;
        s.release = 0.0f;
        // The mirror of the case before: these knobs may touch only OP1 and OP3, through rate 1,
        // levels 2 and 3, and rate 4.
        cases.push_back({"carrier envelope",
                         s,
                         {{1, R1, 65},
                          {1, L2, 99},
                          {1, L3, 40},
                          {1, R4, 80},
                          {3, R1, 65},
                          {3, L2, 99},
                          {3, L3, 40},
                          {3, R4, 80}},
                         {}});
    }
    {
        kf::SynthSettings s = neutral();
        s.feedback = 75.0f; // 3.5 rounds to 4; 6 + 4 is limited to 7
        // push_back stores a copy of the settings, so s can be changed and used again for the next
        // case.
        cases.push_back({"FEEDBACK up", s, {{kVoice, FB, 7}}, {}});
        s.feedback = 0.0f;
        // Knob 0 is a step of -7, and 6 - 7 is held at 0.
        cases.push_back({"FEEDBACK down", s, {{kVoice, FB, 0}}, {}});
        s.feedback = 35.0f; // -2.1 -> -2
        cases.push_back({"FEEDBACK a little", s, {{kVoice, FB, 4}}, {}});
    }
    for (const Case& c : cases)
    {
        // Starts again from the base record, so that no case sees the edits of another.
        VP v = base;
        std::array<std::int32_t, 6> pitch;
        pitch.fill(12345); // every entry must be written
        kf::applyEditPage(v, c.settings, pitch);
        const VP want = withChanges(base, c.changes);
        EXPECT_TRUE(v == want) << c.what << ":" << differences(v, want);
        EXPECT_EQ(pitch, c.pitch) << c.what;
    }
}

TEST(MacroMapping, EditPageSkipsSilentOperators)
{
    // In this algorithm OP2, OP4 and OP6 each modulate a carrier directly, so all three belong to
    // MOD A, unlike OP6 in the test above.
    VP v = kf::makeTypeVoice(kf::typeTemplate(kf::typeEPiano)); // algorithm 5
    v.op(column(2), OL) = 0;                                    // OP2 switched off
    kf::SynthSettings s;
    s.modARatio = 0.0f;
    s.modAAmount = 100.0f;
    s.modAttack = 100.0f;
    std::array<std::int32_t, 6> pitch{};
    kf::applyEditPage(v, s, pitch);

    // A fresh E.PIANO record for comparison, since v has been edited by now.
    const VP original = kf::makeTypeVoice(kf::typeTemplate(kf::typeEPiano));
    EXPECT_EQ(v.op(column(2), OL), 0); // MOD A AMOUNT cannot bring it back
    EXPECT_EQ(v.op(column(2), R1), original.op(column(2), R1));
    EXPECT_EQ(pitch[static_cast<size_t>(column(2))], 0);
    // the other MOD A operators do move
    EXPECT_EQ(v.op(column(4), OL), 82);
    EXPECT_EQ(v.op(column(4), R1), 69);
    // Ratio 0 is a full octave down for the two modulators that still sound.
    EXPECT_EQ(pitch[static_cast<size_t>(column(4))], -(1 << 24));
    EXPECT_EQ(pitch[static_cast<size_t>(column(6))], -(1 << 24));
}

TEST(MacroMapping, LengthScale)
{
    struct Case
    {
        float length;
        double scale;
    };
    // The scale halves for every 25 steps up from 50: 75 gives 0.5 and 100 gives 0.25. Lengths
    // beyond the ends are held there, so -20 gives the same 4.0 as 0.
    for (const Case c : {Case{50, 1.0}, Case{0, 4.0}, Case{100, 0.25}, Case{75, 0.5}, Case{25, 2.0},
                         Case{-20, 4.0}, Case{400, 0.25}})
        EXPECT_DOUBLE_EQ(kf::lengthScale(c.length), c.scale) << c.length;
}

} // namespace
