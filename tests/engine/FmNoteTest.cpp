/*
 * Plays notes block by block and checks their pitch, level and stability. Each test takes the
 * plain one-carrier voice (or random bytes), changes a few parameters, passes it to start, then
 * renders blocks of 64 samples and looks at the peak or the operator's frequency word. The note
 * keeps its state between renders, so successive calls continue one sound and keyOff falls between
 * them. The fixture builds the lookup tables before each test, ahead of any note.
 */
#include "engine/FmNote.h"
#include "engine/FmTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

using kf::FmNote;
using kf::NoteStart;
using kf::VoiceParams;

// A voice with one audible carrier (OP1, algorithm 32) at full level, flat pitch envelope.
VoiceParams singleCarrier()
{
    VoiceParams v = kf::makeTemplateDefaults();
    v[VoiceParams::algorithm] = 31;
    for (int c = 0; c < 6; ++c)
    {
        for (int s = 0; s < 4; ++s)
            v.op(c, VoiceParams::opRate1 + s) = 99;
        v.op(c, VoiceParams::opLevel1) = 99;
        v.op(c, VoiceParams::opLevel1 + 1) = 99;
        v.op(c, VoiceParams::opLevel1 + 2) = 99;
        v.op(c, VoiceParams::opCoarse) = 1;
        v.op(c, VoiceParams::opDetune) = 7;
        // Index 5 is OP1, so operators are stored last first; the other five get output level 0
        // and add nothing to the peak.
        v.op(c, VoiceParams::opOutputLevel) = c == 5 ? 99 : 0;
    }
    return v;
}

struct Rendered
{
    std::vector<int32_t> samples;
    int32_t peak() const
    {
        int32_t p = 0;
        for (auto s : samples)
            p = std::max(p, s < 0 ? -s : s);
        return p;
    }
};

Rendered render(FmNote& note, int blocks, int32_t pitchWord = 8192)
{
    Rendered r;
    kf::FmBlock out{};
    for (int b = 0; b < blocks; ++b)
    {
        // Cleared on each pass so that samples of the previous block can't be counted again in
        // this one.
        out.fill(0);
        note.renderBlock(pitchWord, out.data());
        r.samples.insert(r.samples.end(), out.begin(), out.end());
    }
    return r;
}

class FmNoteTest : public ::testing::Test
{
protected:
    void SetUp() override { kf::buildFmTables(); }
};

TEST_F(FmNoteTest, Key69IsConcertA)
{
    struct Case
    {
        double rate;
        int32_t word;
    };
    // 153791 at 48 kHz; other rates scale it by the rate ratio.
    const Case cases[] = {{48000.0, 153791}, {96000.0, 76895}, {44100.0, 167392}};
    for (const auto& c : cases)
    {
        FmNote note;
        NoteStart in;
        in.key = 69;
        in.rateRatio = kf::rateRatioFor(c.rate);
        note.start(singleCarrier(), in);
        // The word follows the pitch word of the last rendered block, so one block is rendered
        // before reading it.
        render(note, 1);
        EXPECT_EQ(note.frequencyWord(5), c.word) << c.rate;
    }
}

TEST_F(FmNoteTest, FixedFrequencyIgnoresKeyButFollowsBend)
{
    VoiceParams v = singleCarrier();
    v.op(5, VoiceParams::opOscMode) = 1;
    v.op(5, VoiceParams::opCoarse) = 2; // 100 Hz
    v.op(5, VoiceParams::opFine) = 0;
    EXPECT_EQ(FmNote::operatorBasePitch(v, 5, 30), FmNote::operatorBasePitch(v, 5, 90));
    // Log pitch has 2^24 per octave and 55732700 is about log2(10) × 2^24, so coarse 2 stands for
    // 10^2 Hz.
    EXPECT_EQ(FmNote::operatorBasePitch(v, 5, 30), 2 * 55732700);

    FmNote note;
    NoteStart in;
    in.key = 30;
    note.start(v, in);
    render(note, 1, 8192);
    const int32_t centre = note.frequencyWord(5);
    // 100 Hz gives a word near 34952.5; the tolerance of 40 is about two cents.
    EXPECT_NEAR(centre, 100.0 * 16777216.0 / 48000.0, 40.0);
    render(note, 1, 16383);
    EXPECT_GT(note.frequencyWord(5), centre);
}

TEST_F(FmNoteTest, SilentOperatorsRenderZeros)
{
    VoiceParams v = singleCarrier();
    v.op(5, VoiceParams::opOutputLevel) = 0;
    FmNote note;
    note.start(v, NoteStart{});
    EXPECT_EQ(render(note, 20).peak(), 0);
}

TEST_F(FmNoteTest, ReleaseDecaysToSilence)
{
    FmNote note;
    note.start(singleCarrier(), NoteStart{});
    const int32_t held = render(note, 50).peak();
    EXPECT_GT(held, 1 << 22); // a unit carrier at full level peaks near 2^24
    note.keyOff();
    render(note, 2000);
    // The limit is about 85 dB below 2^24: the released note has to be inaudible, not exactly
    // zero.
    EXPECT_LT(render(note, 4).peak(), 900);
}

TEST_F(FmNoteTest, VelocityAndLevelScalingWorkOnHandComputedCases)
{
    VoiceParams v = singleCarrier();
    // Velocity sensitivity 7: velocity 127 reads 254, so the term is (7 * 15 * 2 + 14) & ~15 = 224.
    v.op(5, VoiceParams::opVelocitySens) = 7;
    // Output level 99 scales to 127, in steps of 32, and the velocity term is added on top.
    EXPECT_EQ(FmNote::operatorOutputLevel(v, 5, 60, 127), 127 * 32 + 224);
    // Velocity 0 reads 0: (7 * -239 * 2 + 14) & ~15 = -3344 (arithmetic), giving 4064 - 3344.
    EXPECT_EQ(FmNote::operatorOutputLevel(v, 5, 60, 0), 127 * 32 - 3344);

    // Linear curve to the right, depth 99: key 39 + 17 + 30 is ten groups above the break point.
    v.op(5, VoiceParams::opRightDepth) = 99;
    v.op(5, VoiceParams::opRightCurve) = 3;
    // Thirty keys make ten groups of three; 325710 >> 12 is 79.
    EXPECT_EQ(FmNote::keyboardLevelScaling(v, 5, 39 + 17 + 30), (10 * 99 * 329) >> 12);
    v.op(5, VoiceParams::opRightCurve) = 0;
    // The sign is applied after the shift, giving -79; shifting the negative product would round
    // down to -80.
    EXPECT_EQ(FmNote::keyboardLevelScaling(v, 5, 39 + 17 + 30), -((10 * 99 * 329) >> 12));
}

// Records straight from damaged files or host state may hold any byte in any position. A note
// made from them must stay defined: no crash, no sanitizer report, bounded output.
TEST_F(FmNoteTest, AnyBytesGiveDefinedNotes)
{
    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    const uint8_t fills[] = {0x00, 0x7F, 0x80, 0xFF};
    for (int round = 0; round < 64; ++round)
    {
        VoiceParams v;
        // The first four rounds fill the whole record with one byte, covering the signed extremes;
        // later rounds are random.
        for (int i = 0; i < VoiceParams::kSize; ++i)
            v.data()[i] = round < 4 ? fills[round] : static_cast<uint8_t>(byte(rng));
        NoteStart in;
        in.key = round % 2 == 0 ? 127 : 0;
        in.velocity = byte(rng) & 127;
        for (int c = 0; c < 6; ++c)
        {
            // Steps of a sixteenth of an octave, from -8 octaves to just under +8.
            in.pitchOffset[static_cast<size_t>(c)] = (byte(rng) - 128) * (1 << 20);
            // Gives -1 to 10, so a negative wave number occurs too; feedback below runs from -1 to
            // 8.
            in.wave[static_cast<size_t>(c)] = byte(rng) % 12 - 1;
            in.feedback[static_cast<size_t>(c)] = byte(rng) % 10 - 1;
        }
        in.rateRatio = kf::rateRatioFor(round % 3 == 0 ? 8000.0 : 384000.0);
        in.lengthScale = round % 5 == 0 ? 4.0 : 0.25;
        FmNote note;
        note.start(v, in);
        note.vibrato = (byte(rng) - 128) * (1 << 16);
        note.timbre = (byte(rng) - 128) * (1 << 18);
        const int32_t pitchWords[] = {0, 8192, 16383};
        render(note, 40, pitchWords[round % 3]);
        note.keyOff();
        const Rendered tail = render(note, 40, pitchWords[(round + 1) % 3]);
        // 40 blocks of 64 samples; getting here without a crash or sanitizer report is the main
        // check.
        EXPECT_EQ(tail.samples.size(), 40u * 64u);
    }
}

} // namespace
