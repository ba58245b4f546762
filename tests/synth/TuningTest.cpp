#include "engine/FmNote.h"
#include "engine/FmTables.h"
#include "engine/VoiceParams.h"
#include "synth/KeyboardMapping.h"
#include "synth/ScalaLines.h"
#include "synth/ScalaScale.h"
#include "synth/TuningTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using kf::KeyboardMapping;
using kf::ScalaScale;
using kf::TuningTable;

// One log-frequency step in cents: the engine's pitch resolution.
constexpr double kCentsPerLogStep = 1200.0 / 16777216.0;

double centsBetween(double hz, double referenceHz)
{
    return 1200.0 * std::log2(hz / referenceHz);
}

ScalaScale scaleOf(const std::string& text)
{
    const kf::ScaleReading r = kf::readScalaScale(text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.scale;
}

KeyboardMapping mappingOf(const std::string& text)
{
    const kf::MappingReading r = kf::readKeyboardMapping(text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.mapping;
}

TuningTable tableOf(const ScalaScale& scale, const KeyboardMapping& mapping)
{
    const kf::TuningBuild b = kf::buildTuningTable(scale, mapping);
    EXPECT_TRUE(b.ok) << b.error;
    return b.table;
}

// A sounding key is at `expectedHz` within 1e-6 cents, and its log-frequency is the nearest
// engine step to it (at most half a step, plus rounding slack, away).
void expectKeyAt(const TuningTable& t, int key, double expectedHz)
{
    const kf::TunedKey k = t.key(key);
    ASSERT_TRUE(k.sounding) << "key " << key;
    EXPECT_NEAR(centsBetween(k.hz, expectedHz), 0.0, 1e-6) << "key " << key;
    const double exactLog = std::log2(expectedHz) * 16777216.0;
    EXPECT_LE(std::abs(k.logFreq - exactLog), 0.5 + 1e-6) << "key " << key;
}

// ---------------------------------------------------------------------------------------------
// The table without any scale: the engine's own twelve equal steps
// ---------------------------------------------------------------------------------------------

TEST(TuningTable, DefaultIsTheEnginesOwnKeyPitchKeyByKey)
{
    // An operator at ratio 1/1, no fine tuning or detune, takes the key's pitch unchanged: its
    // base pitch is the log-frequency the engine plays for the key today.
    kf::VoiceParams v = kf::makeTemplateDefaults();
    v.op(0, kf::VoiceParams::opOscMode) = 0;
    v.op(0, kf::VoiceParams::opCoarse) = 1;
    v.op(0, kf::VoiceParams::opFine) = 0;
    v.op(0, kf::VoiceParams::opDetune) = 7;

    const TuningTable t = kf::equalTemperamentTable();
    for (int key = 0; key < kf::kNumMidiKeys; ++key)
    {
        const kf::TunedKey k = t.key(key);
        ASSERT_TRUE(k.sounding) << key;
        EXPECT_EQ(k.logFreq, kf::FmNote::operatorBasePitch(v, 0, key)) << key;
        // Its frequency is that log-frequency's, and within a hundredth of a cent of
        // 440 Hz × 2^((key − 69) / 12).
        EXPECT_DOUBLE_EQ(std::log2(k.hz) * 16777216.0, k.logFreq) << key;
        EXPECT_NEAR(centsBetween(k.hz, 440.0 * std::exp2((key - 69) / 12.0)), 0.0, 0.01) << key;
    }
    EXPECT_FALSE(t.key(-1).sounding);
    EXPECT_FALSE(t.key(128).sounding);
}

TEST(TuningTable, A12StepScaleLoadedFromTextComesWithinHundredthsOfACentOfTheDefault)
{
    // Built from a file, equal temperament is rounded key by key from 440 Hz; the engine's own
    // key pitches use a truncated semitone. Both are far within 0.1 cent, but only the default
    // table is bit-identical to the engine, which is why "nothing loaded" uses it.
    const TuningTable built = tableOf(kf::twelveToneEqualScale(), kf::defaultKeyboardMapping());
    const TuningTable engine = kf::equalTemperamentTable();
    for (int key = 0; key < kf::kNumMidiKeys; ++key)
    {
        ASSERT_TRUE(built.key(key).sounding) << key;
        EXPECT_NEAR((built.key(key).logFreq - engine.key(key).logFreq) * kCentsPerLogStep, 0.0, 0.005) << key;
    }
    EXPECT_EQ(built.key(69).hz, 440.0);
}

// ---------------------------------------------------------------------------------------------
// Scales played through a mapping
// ---------------------------------------------------------------------------------------------

TEST(TuningTable, NineteenEqualStepsWithTheDefaultMapping)
{
    std::string text = "! 19edo.scl\n!\n19 equal divisions of the octave\n 19\n!\n";
    char line[64];
    for (int i = 1; i < 19; ++i)
    {
        std::snprintf(line, sizeof line, " %.6f\n", i * 1200.0 / 19.0);
        text += line;
    }
    text += " 2/1\n";
    const ScalaScale scale = scaleOf(text);
    ASSERT_EQ(scale.size(), 19);
    EXPECT_EQ(scale.description, "19 equal divisions of the octave");

    const TuningTable t = tableOf(scale, kf::defaultKeyboardMapping());
    // Key 69 is the reference; every key is (key − 69) nineteenths of an octave from it, so
    // key 88 is the octave above and key 60 lies 9/19 octave below 440 Hz (not middle C).
    EXPECT_EQ(t.key(69).hz, 440.0);
    for (int key = 0; key < kf::kNumMidiKeys; ++key)
        expectKeyAt(t, key, 440.0 * std::exp2((key - 69) / 19.0));
    EXPECT_NEAR(t.key(88).hz, 880.0, 1e-9);
}

TEST(TuningTable, JustIntonationWithAMappingThatPutsAAt432Hz)
{
    const ScalaScale scale = scaleOf("! ji12.scl\n"
                                     "5-limit just intonation on C\n"
                                     "12\n"
                                     "16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n3/2\n8/5\n5/3\n9/5\n15/8\n2/1\n");
    const KeyboardMapping mapping = mappingOf("! a432.kbm\n"
                                              "12\n0\n127\n60\n69\n432.0\n12\n"
                                              "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n");
    const TuningTable t = tableOf(scale, mapping);

    // A (degree 9, 5/3 above C) sounds 432 Hz, so C is 432 × 3/5 = 259.2 Hz and every other key
    // is a pure ratio from that C, octaves included.
    EXPECT_EQ(t.key(69).hz, 432.0);
    struct Case
    {
        int key;
        double hz;
    };
    for (const Case c :
         {Case{60, 259.2}, Case{62, 259.2 * 9 / 8}, Case{64, 259.2 * 5 / 4}, Case{66, 259.2 * 45 / 32},
          Case{67, 259.2 * 3 / 2}, Case{71, 259.2 * 15 / 8}, Case{72, 518.4}, Case{57, 216.0},
          Case{48, 129.6}, Case{81, 864.0}, Case{0, 259.2 / 32}, Case{127, 259.2 * 32 * 3 / 2}})
        expectKeyAt(t, c.key, c.hz);
}

TEST(TuningTable, BohlenPierceRepeatsAtTheTritaveNotTheOctave)
{
    // Just Bohlen–Pierce: thirteen steps to the period 3/1.
    const ScalaScale scale =
        scaleOf("Bohlen-Pierce, just\n13\n"
                "27/25\n25/21\n9/7\n7/5\n75/49\n5/3\n9/5\n49/25\n15/7\n7/3\n63/25\n25/9\n3/1\n");
    ASSERT_NEAR(scale.periodCents(), 1200.0 * std::log2(3.0), 1e-9);
    const TuningTable t = tableOf(scale, kf::defaultKeyboardMapping());

    // Linear mapping: key 60 plays degree 0 and key 69 degree 9 (15/7) at 440 Hz.
    const double degree0 = 440.0 * 7 / 15;
    expectKeyAt(t, 69, 440.0);
    expectKeyAt(t, 60, degree0);
    expectKeyAt(t, 73, degree0 * 3);           // one period up
    expectKeyAt(t, 47, degree0 / 3);           // one period down
    expectKeyAt(t, 72, degree0 * 25 / 9);      // twelve keys up is no octave here
    expectKeyAt(t, 35, degree0 / 9 * 27 / 25); // degree -25: two periods down, then degree 1
    // Four periods up, degree 7 (9/5) is 29937.6 Hz; degree 8 (49/25) would be 32.6 kHz, beyond
    // what a key may sound, so from there up the keys are silent.
    expectKeyAt(t, 119, degree0 * 81 * 9 / 5);
    for (int key = 120; key < kf::kNumMidiKeys; ++key)
        EXPECT_FALSE(t.key(key).sounding) << key;
}

TEST(TuningTable, UnmappedKeysAndKeysOutsideTheRangeAreSilent)
{
    // A seven-note scale on the white keys of a piano's range (A0..C8): black keys are 'x', and
    // the pattern rises by the 7-degree formal octave. The mapping leaves its last entry (B) out,
    // which the format allows: an entry left out at the end is an unmapped key.
    const ScalaScale major = scaleOf("Ptolemy's major\n7\n9/8\n5/4\n4/3\n3/2\n5/3\n15/8\n2/1\n");
    const KeyboardMapping white = mappingOf("12\n21\n108\n60\n69\n440.0\n7\n"
                                            "0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n");
    ASSERT_EQ(white.size(), 12);
    EXPECT_EQ(white.degrees[11], KeyboardMapping::kUnmapped);
    const TuningTable t = tableOf(major, white);

    constexpr bool kSilentInPattern[12] = {false, true,  false, true,  false, false,
                                           true,  false, true,  false, true,  true};
    for (int key = 0; key < kf::kNumMidiKeys; ++key)
    {
        const bool expected = key >= 21 && key <= 108 && !kSilentInPattern[key % 12];
        EXPECT_EQ(t.key(key).sounding, expected) << key;
        if (!t.key(key).sounding)
        {
            EXPECT_EQ(t.key(key).hz, 0.0) << key;
            EXPECT_EQ(t.key(key).logFreq, 0) << key;
        }
    }
    // A (degree 5, 5/3) is the reference, so C is 264 Hz; the range ends are inclusive.
    expectKeyAt(t, 69, 440.0);
    expectKeyAt(t, 72, 528.0);
    expectKeyAt(t, 64, 264.0 * 5 / 4);
    expectKeyAt(t, 21, 27.5);
    expectKeyAt(t, 108, 264.0 * 16);
}

TEST(TuningTable, RefusesAMappingThatDoesNotFitTheScale)
{
    const ScalaScale pentatonic = scaleOf("pentatonic\n5\n9/8\n5/4\n3/2\n5/3\n2/1\n");
    struct Case
    {
        const char* mapping;
        const char* reasonMentions;
    };
    const Case cases[] = {
        {"3\n0\n127\n60\n60\n261.6\n5\n0\n2\n6\n", "degree 6, beyond the 5-note scale"},
        {"3\n0\n127\n60\n60\n261.6\n9\n0\n2\n4\n", "formal octave is degree 9"},
        {"3\n0\n127\n60\n61\n261.6\n5\n0\nx\n4\n", "reference key 61 unmapped"},
        {"3\n0\n127\n60\n62\n261.6\n5\n0\nx\n", "reference key 62 unmapped"},
    };
    for (const Case& c : cases)
    {
        const kf::TuningBuild b = kf::buildTuningTable(pentatonic, mappingOf(c.mapping));
        EXPECT_FALSE(b.ok) << c.mapping;
        EXPECT_NE(b.error.find(c.reasonMentions), std::string::npos)
            << "reason \"" << b.error << "\" does not mention \"" << c.reasonMentions << "\"";
    }
    // Degree 5 of a 5-note scale is its period: a valid entry.
    EXPECT_TRUE(kf::buildTuningTable(pentatonic, mappingOf("2\n0\n127\n60\n60\n261.6\n5\n0\n5\n")).ok);
}

// ---------------------------------------------------------------------------------------------
// Reading the text
// ---------------------------------------------------------------------------------------------

TEST(TuningScale, LayoutVariantsReadToTheSamePitches)
{
    // The same four pitches (200 cents, 5/4, 3/2, the octave) in every layout the format allows.
    struct Case
    {
        const char* name;
        const char* text;
        const char* description;
    };
    const Case cases[] = {
        {"plain", "four\n4\n200.0\n5/4\n3/2\n2/1\n", "four"},
        {"comments everywhere", "! file.scl\n!\nfour\n! count\n4\n!\n200.0\n! third\n5/4\n3/2\n2/1\n! end\n",
         "four"},
        {"CRLF lines", "four\r\n4\r\n200.0\r\n5/4\r\n3/2\r\n2/1\r\n", "four"},
        {"CR lines", "! cr\rfour\r4\r200.0\r5/4\r3/2\r2/1\r", "four"},
        {"leading blanks and tabs", "four\n  4\n\t200.0\n   5/4\n \t3/2\n 2/1\n", "four"},
        {"text after the values", "four\n4 notes\n200.0 cents\n5/4 major third.\n3/2!fifth.\n2/1 ! octave.\n",
         "four"},
        {"blank lines between pitches", "four\n4\n\n200.0\n   \n5/4\n3/2\n\n2/1\n", "four"},
        {"empty description", "!\n\n4\n200.0\n5/4\n3/2\n2/1\n", ""},
        {"no final line feed", "four\n4\n200.0\n5/4\n3/2\n2/1", "four"},
        {"bare integer period", "four\n4\n200.0\n5/4\n3/2\n2\n", "four"},
        {"cents forms", "four\n4\n200.\n386.3137138648348\n+701.9550008653874\n1200.000\n", "four"},
        {"lines after the pitches", "four\n4\n200.0\n5/4\n3/2\n2/1\n9/8\nnot a pitch\n", "four"},
    };
    const double expected[] = {200.0, 1200.0 * std::log2(1.25), 1200.0 * std::log2(1.5), 1200.0};
    for (const Case& c : cases)
    {
        const kf::ScaleReading r = kf::readScalaScale(c.text);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.scale.description, c.description) << c.name;
        ASSERT_EQ(r.scale.size(), 4) << c.name;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(r.scale.cents[i], expected[i], 1e-9) << c.name << ", degree " << i + 1;
    }
}

TEST(TuningScale, RefusesDamagedOrAbsurdScalesSayingWhy)
{
    struct Case
    {
        std::string text;
        const char* reasonMentions;
    };
    const Case cases[] = {
        {"", "empty"},
        {" \r\n\t\n", "empty"},
        {"! only a comment\n", "no description line"},
        {"! only a description\n\n", "no note count"},
        {"description only\n", "no note count"},
        {"d\nmany\n2/1\n", "note count \"many\" is not a number"},
        {"d\n0\n", "at least 1"},
        {"d\n-3\n2/1\n", "at least 1"},
        {"d\n1025\n2/1\n", "too large"},
        {"d\n99999999999999999999999\n2/1\n", "too large"},
        {"d\n3\n100.0\n2/1\n", "declares 3 notes but has only 2"},
        {"d\n2\n100.0\nfifth\n", "line 4: \"fifth\" is not a pitch"},
        {"d\n1\n3/0\n", "zero denominator"},
        {"d\n1\n0/5\n", "zero ratio"},
        {"d\n1\n-3/2\n", "negative ratio"},
        {"d\n1\n3/-2\n", "negative denominator"},
        {"d\n1\n3/x\n", "no valid denominator"},
        {"d\n1\n99999999999999999999/2\n", "too large to read"},
        {"d\n1\n3/99999999999999999999\n", "too large to read"},
        {"d\n1\n.\n", "not a pitch in cents"},
        {"d\n1\n5/4.\n", "mixes cents and a ratio"},
        {"d\n1\n-.\n", "not a pitch in cents"},
        {"d\n2\n100.0\n1/2\n", "period"},
        {"d\n1\n-1200.0\n", "period"},
        {"d\n1\n1/1\n", "period"},
        {"d\n1\n0.5\n", "too small"},
        {"d\n1\n1.2e3\n", "not a pitch in cents"},
        {"d\n1\n12000.1\n", "ten octaves"},
        {"d\n1\n1099511627776/1\n", "ten octaves"},
        {"d\n2\n-13000.0\n2/1\n", "ten octaves"},
        {std::string("d\n1\n2/1\n\0\0\0", 11), "binary"},
        {"d\x01\n1\n2/1\n", "binary"},
        {"d\n1\n2/1\n" + std::string(kf::kMaxScalaTextBytes, ' '), "too large"},
        // A long pitch line of two-byte characters: the reason quotes its start, whole characters.
        {"d\n1\nx\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\n",
         "is not a pitch"},
    };
    // Whether a text is whole UTF-8: every lead byte followed by as many 10xxxxxx bytes as it says.
    const auto wholeUtf8 = [](const std::string& t)
    {
        for (size_t i = 0; i < t.size();)
        {
            const auto b = static_cast<unsigned char>(t[i]);
            const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
            if (n == 0 || i + n > t.size())
                return false;
            for (size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
                    return false;
            i += n;
        }
        return true;
    };
    for (const Case& c : cases)
    {
        const kf::ScaleReading r = kf::readScalaScale(c.text);
        EXPECT_FALSE(r.ok) << c.text.substr(0, 40);
        EXPECT_NE(r.error.find(c.reasonMentions), std::string::npos)
            << "reason \"" << r.error << "\" does not mention \"" << c.reasonMentions << "\"";
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        EXPECT_TRUE(wholeUtf8(r.error)) << r.error;
        EXPECT_TRUE(r.scale.cents.empty());
    }
}

// A reason quotes the line it refuses, and shows as one line of text in the info bar: a tab or
// form feed in the line becomes a space, and a long line is cut between characters, never
// within a UTF-8 sequence.
TEST(TuningScale, AReasonQuotesTheLineAsOneLineOfText)
{
    const std::string a23(23, 'a');
    struct Case
    {
        bool mapping;
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {false, "d\nb1\fJ\n2/1\n", "\"b1 J\""},
        {false, "d\n1\nfif\tth\n", "\"fif th\""},
        {false, "d\n1\n" + a23 + "\xc3\xa9" + "bcd\n", "\"" + a23 + "...\""},
        {false, "d\n1\n" + a23 + "b\xc3\xa9\n", "\"" + a23 + "b...\""},
        {true, "x\fy\n", "\"x y\""},
        {true, "0\n" + a23 + "\xe2\x82\xac\n", "\"" + a23 + "...\""},
    };
    for (const Case& c : cases)
    {
        const std::string error =
            c.mapping ? kf::readKeyboardMapping(c.text).error : kf::readScalaScale(c.text).error;
        EXPECT_NE(error.find(c.quoted), std::string::npos)
            << "reason \"" << error << "\" does not quote " << c.quoted;
        for (const char ch : error)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error;
    }
}

TEST(TuningMapping, ReadsTheHeaderTheEntriesAndTheLinearForm)
{
    const KeyboardMapping m = mappingOf("! a.kbm\n! size\n 4\n10\n100\n\n57\n69 ! reference key\n"
                                        "432.5 Hz\n7\n0\r\nx\r\n X\n3\n");
    EXPECT_EQ(m.firstKey, 10);
    EXPECT_EQ(m.lastKey, 100);
    EXPECT_EQ(m.middleKey, 57);
    EXPECT_EQ(m.referenceKey, 69);
    EXPECT_EQ(m.referenceHz, 432.5);
    EXPECT_EQ(m.octaveDegree, 7);
    EXPECT_EQ(m.degrees, (std::vector<int>{0, KeyboardMapping::kUnmapped, KeyboardMapping::kUnmapped, 3}));

    const KeyboardMapping linear = mappingOf("0\n0\n127\n60\n69\n440.0\n0\n");
    EXPECT_TRUE(linear.isLinear());

    const KeyboardMapping d = kf::defaultKeyboardMapping();
    EXPECT_TRUE(d.isLinear());
    EXPECT_EQ(d.firstKey, 0);
    EXPECT_EQ(d.lastKey, 127);
    EXPECT_EQ(d.middleKey, 60);
    EXPECT_EQ(d.referenceKey, 69);
    EXPECT_EQ(d.referenceHz, 440.0);
}

TEST(TuningMapping, RefusesDamagedOrAbsurdMappingsSayingWhy)
{
    struct Case
    {
        std::string text;
        const char* reasonMentions;
    };
    const Case cases[] = {
        {"", "empty"},
        {"! nothing\n", "no map size"},
        {"twelve\n", "map size \"twelve\" is not a number"},
        {"129\n0\n127\n60\n69\n440.0\n12\n", "map size must be 0 to 128 keys, not 129"},
        {"-1\n0\n127\n60\n69\n440.0\n12\n", "not -1"},
        {"0\n0\n127\n60\n", "ends before its reference key"},
        {"0\n0\n127\n60\n69\n", "ends before its reference frequency"},
        {"0\n0\n127\n60\n69\n440.0\n", "ends before its formal octave"},
        {"0\n-1\n127\n60\n69\n440.0\n0\n", "first MIDI key -1 is outside the MIDI keys"},
        {"0\n0\n128\n60\n69\n440.0\n0\n", "last MIDI key 128 is outside"},
        {"0\n0\n127\n200\n69\n440.0\n0\n", "middle key 200 is outside"},
        {"0\n0\n127\n60\n128\n440.0\n0\n", "reference key 128 is outside"},
        {"0\n90\n30\n60\n69\n440.0\n0\n", "first key 90 lies above its last key 30"},
        {"0\n0\n127\n60\n69\nA4\n0\n", "reference frequency \"A4\" is not a number"},
        {"0\n0\n127\n60\n69\n0.0\n0\n", "outside 1 Hz to 30 kHz"},
        {"0\n0\n127\n60\n69\n1e9\n0\n", "reference frequency \"1e9\" is not a number"},
        {"0\n0\n127\n60\n69\n4.4E+2\n0\n", "is not a number"},
        {"0\n0\n127\n60\n69\n-440.0\n0\n", "outside 1 Hz to 30 kHz"},
        {"0\n0\n127\n60\n69\n0.5\n0\n", "outside 1 Hz to 30 kHz"},
        {"0\n0\n127\n60\n69\n44000.0\n0\n", "outside 1 Hz to 30 kHz"},
        {"0\n0\n127\n60\n69\n" + std::string(400, '9') + ".0\n0\n", "is not a number"},
        {"0\n0\n127\n60\n69\n440.0\noctave\n", "formal octave degree \"octave\" is not a number"},
        {"0\n0\n127\n60\n69\n440.0\n-12\n", "formal octave degree -12 is not a scale degree"},
        {"2\n0\n127\n60\n69\n440.0\n12\n0\nseven\n", "line 9: the entry \"seven\" is neither"},
        {"2\n0\n127\n60\n69\n440.0\n12\n0\n-4\n", "entry -4 is not a scale degree"},
        {"2\n0\n127\n60\n69\n440.0\n12\n0\n5000\n", "entry 5000 is not a scale degree"},
        {"1\n0\n127\n60\n69\n440.0\n1\n" + std::string(1, '\0') + "\n", "binary"},
        {"0\n0\n127\n60\n69\n440.0\n0\n" + std::string(kf::kMaxScalaTextBytes, '!'), "too large"},
    };
    for (const Case& c : cases)
    {
        const kf::MappingReading r = kf::readKeyboardMapping(c.text);
        EXPECT_FALSE(r.ok) << c.text.substr(0, 40);
        EXPECT_NE(r.error.find(c.reasonMentions), std::string::npos)
            << "reason \"" << r.error << "\" does not mention \"" << c.reasonMentions << "\"";
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

} // namespace
