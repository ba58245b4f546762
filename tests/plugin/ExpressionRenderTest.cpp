// The player's hands and tunings, rendered through the whole processor and measured as a
// musician would: the pitch of every key of a tuning and of every bend, what the mod wheel and
// pressure do to the sound (and that at rest they do nothing), and that MPE keeps each note to
// its own channel.
#include "plugin/KorvaFmProcessor.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using kf::test::centsBetween;
using kf::test::measureFrequency;
using kf::test::renderMidi;
using kf::test::TimedMidi;
using kf::test::useCleanSound;

juce::MidiMessage cc(int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}

// RPN 0 (pitch bend sensitivity) of whole semitones on a channel, as a controller sends it.
std::vector<TimedMidi> bendRangeRpn(int channel, int semitones)
{
    // The order matters: 101 and 100 select the parameter, then 6 gives the semitones and 38 the
    // cents. A data entry sent before the selection would belong to whatever was selected earlier.
    return {{0.0, cc(channel, 101, 0)},
            {0.0, cc(channel, 100, 0)},
            {0.0, cc(channel, 6, semitones)},
            {0.0, cc(channel, 38, 0)}};
}

// Builds the text of a Scala scale. The format leaves out the starting note, so the loop writes
// steps 1 to steps - 1 and the period closes the list. Five decimals give each step the point that
// marks it as cents, as in 63.15789 for the first of 19; the period stays an exact ratio.
// `periodCents` and `period` must describe the same interval.
std::string equalScale(const std::string& name, int steps, double periodCents, const std::string& period)
{
    std::string text = "! " + name + ".scl\n" + name + "\n" + std::to_string(steps) + "\n!\n";
    for (int i = 1; i < steps; ++i)
        text += juce::String(periodCents * i / steps, 5).toStdString() + "\n";
    return text + period + "\n";
}

const std::string kJustScale =
    "! just.scl\n5-limit just intonation\n12\n16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n3/2\n"
    "8/5\n5/3\n9/5\n15/8\n2/1\n";
// Key 60 is degree 0 and key 69 is tuned to 432 Hz. With the just scale, key 69 is degree 9, which
// is 5/3, so key 60 comes out at 432 * 3/5 = 259.2 Hz; the expected values build on that.
const std::string kA432Mapping =
    "! a432.kbm\n12\n0\n127\n60\n69\n432.0\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";

// One measured note: the tuning and settings to load, the messages that precede it, and the
// frequency it must have. An empty `scale` or `mapping` means that none is loaded.
struct PitchCase
{
    const char* name;
    std::string scale, mapping;
    kf::InstrumentSettings settings;
    std::vector<TimedMidi> before; // at time 0, before the note
    int channel;                   // 1..16
    int key;
    double expectedHz;
};

std::vector<PitchCase> pitchCases()
{
    const kf::InstrumentSettings plain;
    kf::InstrumentSettings range12 = plain, mpe = plain;
    range12.bendRange = 12;
    // Member channels start with a range of 48 semitones and the master channel with 2. Key 45 is
    // 110 Hz, and a full member bend lifts it four octaves to 1760 Hz.
    mpe.mpe = true;
    const std::string edo19 = equalScale("19 equal", 19, 1200.0, "2/1");
    // Bohlen-Pierce: 13 equal steps of the tritave 3/1, no octave at all.
    const std::string bp = equalScale("Bohlen-Pierce", 13, 1200.0 * std::log2(3.0), "3/1");
    // The wheel is not symmetrical: 16383 lies 8191 above the centre at 8192, and 0 lies 8192
    // below it. Each half is expected to reach the full range, so both ends give exactly two
    // semitones, and 4096 is exactly half the way down.
    const double up2 = std::exp2(2.0 / 12.0);
    // Without a mapping, neighbouring keys are one scale step apart and key 69 stays at 440 Hz. In
    // 19 equal steps key 79 is ten steps up, about 633.7 Hz, and key 50 is nineteen down, a whole
    // period, so 220 Hz. In the case with two bends, 8191 / 4 is an integer division giving 2047,
    // and the expected value repeats it to match the wheel actually sent.
    std::vector<PitchCase> cases{
        {"19-EDO reference key", edo19, "", plain, {}, 1, 69, 440.0},
        {"19-EDO ten steps up", edo19, "", plain, {}, 1, 79, 440.0 * std::exp2(10.0 / 19.0)},
        {"19-EDO one period down", edo19, "", plain, {}, 1, 50, 220.0},
        {"19-EDO seven steps down", edo19, "", plain, {}, 1, 62, 440.0 * std::exp2(-7.0 / 19.0)},
        {"just A at 432", kJustScale, kA432Mapping, plain, {}, 1, 69, 432.0},
        {"just C below it", kJustScale, kA432Mapping, plain, {}, 1, 60, 432.0 * 3.0 / 5.0},
        {"just E", kJustScale, kA432Mapping, plain, {}, 1, 64, 432.0 * 3.0 / 5.0 * 5.0 / 4.0},
        {"just G", kJustScale, kA432Mapping, plain, {}, 1, 67, 432.0 * 3.0 / 5.0 * 3.0 / 2.0},
        {"just B flat", kJustScale, kA432Mapping, plain, {}, 1, 70, 432.0 * 3.0 / 5.0 * 9.0 / 5.0},
        {"Bohlen-Pierce four steps", bp, "", plain, {}, 1, 73, 440.0 * std::pow(3.0, 4.0 / 13.0)},
        {"Bohlen-Pierce tritave", bp, "", plain, {}, 1, 82, 1320.0},
        {"a 12-step mapping alone moves A to 432", "", kA432Mapping, plain, {}, 1, 57, 216.0},
        {"bend range 2, wheel up",
         "",
         "",
         plain,
         {{0.0, juce::MidiMessage::pitchWheel(1, 16383)}},
         1,
         69,
         440.0 * up2},
        {"bend range 2, wheel down",
         "",
         "",
         plain,
         {{0.0, juce::MidiMessage::pitchWheel(1, 0)}},
         1,
         69,
         440.0 / up2},
        {"bend range 12, wheel up",
         "",
         "",
         range12,
         {{0.0, juce::MidiMessage::pitchWheel(1, 16383)}},
         1,
         69,
         880.0},
        {"bend range 12, half way down",
         "",
         "",
         range12,
         {{0.0, juce::MidiMessage::pitchWheel(1, 4096)}},
         1,
         69,
         440.0 * std::exp2(-6.0 / 12.0)},
        {"MPE member bend +48", "", "", mpe, {{0.0, juce::MidiMessage::pitchWheel(2, 16383)}}, 2, 45, 1760.0},
        {"MPE member and master bends add up",
         "",
         "",
         mpe,
         {{0.0, juce::MidiMessage::pitchWheel(2, 8192 + 8191 / 4)},
          {0.0, juce::MidiMessage::pitchWheel(1, 16383)}},
         2,
         57,
         220.0 * std::exp2((48.0 * (8191 / 4) / 8191.0 + 2.0) / 12.0)},
        {"tuned and bent",
         edo19,
         "",
         range12,
         {{0.0, juce::MidiMessage::pitchWheel(1, 16383)}},
         1,
         79,
         880.0 * std::exp2(10.0 / 19.0)},
    };
    // RPN 0 sets 24 semitones on the channel; the wheel reaches exactly -24 at its bottom.
    PitchCase rpn{"bend range 24 by RPN, wheel down", "", "", plain, bendRangeRpn(1, 24), 1, 93, 440.0};
    // Added after the four RPN messages, so the new range is in place when the wheel arrives. Key
    // 93 is 1760 Hz, and 24 semitones down is 440 Hz.
    rpn.before.push_back({0.0, juce::MidiMessage::pitchWheel(1, 0)});
    cases.push_back(rpn);
    return cases;
}

TEST(ExpressionRender, EveryKeyAndBendSoundsWithinATenthOfACent)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (const auto& c : pitchCases())
        {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << rate << " Hz");
            // A new processor for every case and rate, so no tuning, bend range or wheel position
            // carries over from the case before.
            kf::KorvaFmProcessor p;
            useCleanSound(p);
            p.setInstrumentSettings(c.settings);
            if (!c.scale.empty())
            {
                // ASSERT leaves the whole test here. Going on with a scale that did not load would
                // measure the standard tuning and report a misleading pitch error.
                ASSERT_EQ(p.loadScale(c.scale, "test.scl"), "");
            }
            if (!c.mapping.empty())
            {
                ASSERT_EQ(p.loadKeyboardMapping(c.mapping, "test.kbm"), "");
            }
            auto events = c.before;
            // The note starts 10 ms after the messages at time 0, so they have taken effect before
            // it sounds.
            events.push_back({0.01, juce::MidiMessage::noteOn(c.channel, c.key, juce::uint8(100))});
            const auto out = renderMidi(p, rate, 512, events, 0.8);
            // The window runs from 0.2 s to 0.7 s, past the start of the note and inside the 0.8 s
            // rendered. The tolerance of 0.1 cent is about 0.025 Hz at 440 Hz, which needs a long
            // stretch to measure.
            const int from = static_cast<int>(0.2 * rate);
            const double f =
                measureFrequency(out.getReadPointer(0, from), static_cast<int>(0.5 * rate), rate);
            EXPECT_NEAR(centsBetween(f, c.expectedHz), 0.0, 0.1) << f << " Hz";
        }
}

TEST(ExpressionRender, UnmappedKeysAreSilentAndFixedFrequencyOperatorsStayFixed)
{
    // A mapping of the white keys only: the black keys play nothing.
    const std::string whiteKeys = "12\n0\n127\n60\n69\n440.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";
    kf::KorvaFmProcessor p;
    useCleanSound(p);
    ASSERT_EQ(p.loadKeyboardMapping(whiteKeys, "white.kbm"), "");
    // Counting up from key 60, key 61 meets the first x of the mapping and key 62 meets degree 1.
    const auto black =
        renderMidi(p, 48000.0, 512, {{0.0, juce::MidiMessage::noteOn(1, 61, juce::uint8(100))}}, 0.3);
    EXPECT_EQ(kf::test::peak(black), 0.0f);
    // Zero output alone would also fit a voice playing at no level. An unmapped key must not take
    // up a voice at all.
    EXPECT_EQ(p.getSynth().activeVoiceCount(), 0);
    // The same processor with the same mapping must sound here, which shows that the silence above
    // came from the key and not from a sound that plays nothing.
    const auto white =
        renderMidi(p, 48000.0, 512, {{0.0, juce::MidiMessage::noteOn(1, 62, juce::uint8(100))}}, 0.3);
    EXPECT_GT(kf::test::peak(white), 0.01f);

    // A fixed-frequency sine ignores the key, tuned or not.
    kf::VoiceParams v = kf::makeTemplateDefaults();
    juce::MemoryBlock bytes;
    bytes.loadFromHexString(kf::test::sineVoiceHex());
    // Overwrites the whole record, so it has to come before the two operator changes below; the
    // decoded text must hold at least kSize bytes.
    std::memcpy(v.data(), bytes.getData(), static_cast<size_t>(kf::VoiceParams::kSize));
    v.op(5, kf::VoiceParams::opOscMode) = 1;
    v.op(5, kf::VoiceParams::opCoarse) = 2; // 100 Hz
    // Each byte must become exactly two digits. Without the padding a byte such as 2 would yield a
    // single digit and shift all that follow.
    juce::String hex;
    for (int i = 0; i < kf::VoiceParams::kSize; ++i)
        hex += juce::String::toHexString(v.data()[i]).paddedLeft('0', 2);
    // Index 0 is the standard tuning, index 1 the 19-step scale.
    double hz[2];
    for (int tuned = 0; tuned < 2; ++tuned)
    {
        kf::KorvaFmProcessor q;
        useCleanSound(q);
        q.getParameterState().state.setProperty(kf::stateprops::syxVoice, hex, nullptr);
        if (tuned == 1)
        {
            ASSERT_EQ(q.loadScale(equalScale("19 equal", 19, 1200.0, "2/1"), "19.scl"), "");
        }
        const auto out =
            renderMidi(q, 48000.0, 512, {{0.0, juce::MidiMessage::noteOn(1, 79, juce::uint8(100))}}, 0.6);
        hz[tuned] = measureFrequency(out.getReadPointer(0, 9600), 14400, 48000.0);
    }
    EXPECT_NEAR(hz[0], 100.0, 0.5);
    // Compared exactly, unlike the 100 Hz above, which allows half a hertz: a tuning must leave a
    // fixed-frequency operator entirely alone, not merely close.
    EXPECT_EQ(hz[0], hz[1]);
}

// Frequency of the carrier (column 5 = OP1) of the voice playing `key`, from its phase step.
double voiceHz(const kf::KorvaFmProcessor& p, int key, double rate)
{
    // The phase counter wraps at 2^24 = 16777216, so 440 Hz at 48 kHz is a step of about 153791.
    // The first active voice on the key wins and 0 means none was found, so this suits only keys
    // that sound once.
    for (int s = 0; s < kf::FmSynth::kNumSlots; ++s)
    {
        const auto& v = p.getSynth().voice(s);
        if (v.isActive() && v.getKey() == key)
            return v.getNote().frequencyWord(5) * rate / 16777216.0;
    }
    return 0.0;
}

kf::InstrumentSettings mpeOn()
{
    kf::InstrumentSettings s;
    s.mpe = true;
    return s;
}

TEST(ExpressionRender, MpeNotesBendApartAtOnceAndEachReleasesAlone)
{
    const double rate = 48000.0;
    kf::KorvaFmProcessor p;
    useCleanSound(p);
    p.setInstrumentSettings(mpeOn());
    // Two notes on two member channels, bent in opposite directions by 12 of their 48 semitones,
    // then the same key on a third channel.
    const std::vector<TimedMidi> events{
        {0.0, juce::MidiMessage::noteOn(2, 60, juce::uint8(100))},
        {0.0, juce::MidiMessage::noteOn(3, 64, juce::uint8(100))},
        {0.05, juce::MidiMessage::pitchWheel(2, 8192 + 2048)},
        {0.05, juce::MidiMessage::pitchWheel(3, 8192 - 2048)},
        {0.1, juce::MidiMessage::noteOn(4, 60, juce::uint8(100))},
    };
    // The audio is not used. The render leaves the voices in the state they have at 0.2 s, and the
    // checks read their frequencies from there.
    renderMidi(p, rate, 256, events, 0.2);
    // The two halves of the wheel have different lengths, so 2048 steps up are about 12.0015
    // semitones while 2048 steps down are exactly 12. That difference of about 0.15 cent is larger
    // than the tolerance below.
    const double up = 48.0 * 2048.0 / 8191.0, down = -48.0 * 2048.0 / 8192.0;
    const double c4 = 440.0 * std::exp2((60 - 69) / 12.0), e4 = 440.0 * std::exp2((64 - 69) / 12.0);
    EXPECT_NEAR(centsBetween(voiceHz(p, 64, rate), e4 * std::exp2(down / 12.0)), 0.0, 0.1);
    // Key 60 plays twice: the bent note on channel 2 and the unbent one on channel 4.
    int bentSixty = 0, plainSixty = 0;
    // voiceHz() would return only the first voice on key 60, so every slot is examined and each
    // voice is counted by the pitch it matches.
    for (int s = 0; s < kf::FmSynth::kNumSlots; ++s)
    {
        const auto& v = p.getSynth().voice(s);
        if (!v.isActive() || v.getKey() != 60)
            continue;
        const double hz = v.getNote().frequencyWord(5) * rate / 16777216.0;
        if (std::abs(centsBetween(hz, c4 * std::exp2(up / 12.0))) < 0.1)
            ++bentSixty;
        if (std::abs(centsBetween(hz, c4)) < 0.1)
            ++plainSixty;
    }
    EXPECT_EQ(bentSixty, 1);
    EXPECT_EQ(plainSixty, 1);

    // A note-off on channel 4 releases only channel 4's key 60.
    juce::AudioBuffer<float> buf(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOff(4, 60), 0);
    p.processBlock(buf, midi);
    // A released voice may stay active while it fades, so the test asks whether the key was
    // released, not whether the voice is gone. One of each shows that the note on channel 2 is
    // still held.
    int releasedSixties = 0, heldSixties = 0;
    for (int s = 0; s < kf::FmSynth::kNumSlots; ++s)
    {
        const auto& v = p.getSynth().voice(s);
        if (v.isActive() && v.getKey() == 60)
            (v.isKeyReleased() ? releasedSixties : heldSixties)++;
    }
    EXPECT_EQ(releasedSixties, 1);
    EXPECT_EQ(heldSixties, 1);
}

// The pad's dot of the voice playing `key`.
float dotY(kf::KorvaFmProcessor& p, int key)
{
    // Returns -1 when no slot plays the key, a value that cannot be mistaken for a dot, whose
    // height runs from 0 to 1.
    kf::EditorSnapshot snap;
    p.readEditorSnapshot(snap);
    for (const auto& s : snap.slots)
        if (s.note == key)
            return s.y;
    return -1.0f;
}

TEST(ExpressionRender, SlideMovesOnlyItsOwnNotesDotAndOnlyInMpe)
{
    for (bool mpe : {true, false})
    {
        SCOPED_TRACE(mpe ? "MPE" : "no MPE");
        kf::KorvaFmProcessor p;
        useCleanSound(p);
        // Chosen so that one slide stays in range and the other meets the edge: full slide gives
        // 0.3 + 0.5 = 0.8, while slide 0 leaves the dot at the bottom, at exactly 0.
        const float base = 0.3f;
        p.applyValues({{"korva_y", base}});
        p.setInstrumentSettings(mpe ? mpeOn() : kf::InstrumentSettings{});
        const std::vector<TimedMidi> events{
            {0.0, juce::MidiMessage::noteOn(2, 60, juce::uint8(100))},
            {0.0, juce::MidiMessage::noteOn(3, 67, juce::uint8(100))},
            {0.05, cc(2, 74, 127)},
            {0.05, cc(3, 74, 0)},
        };
        renderMidi(p, 48000.0, 256, events, 0.1);
        if (mpe)
        {
            EXPECT_FLOAT_EQ(dotY(p, 60), base + 0.5f);
            EXPECT_FLOAT_EQ(dotY(p, 67), 0.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(dotY(p, 60), base);
            EXPECT_FLOAT_EQ(dotY(p, 67), base);
        }
    }
}

// A measure of brightness: the signal's RMS frequency from its first difference, in Hz.
double rmsFrequency(const juce::AudioBuffer<float>& b, int from, int count, double rate)
{
    // For a sine well below the sample rate, the first difference is the signal scaled by about 2
    // * pi * f / rate, so the root of the two energies' ratio gives back f. Stronger overtones
    // raise the result. A silent stretch has no energy to divide by and gives no usable number.
    double e = 0.0, d = 0.0;
    const float* x = b.getReadPointer(0, from);
    for (int i = 1; i < count; ++i)
    {
        e += double(x[i]) * x[i];
        d += double(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    }
    return rate / (2.0 * juce::MathConstants<double>::pi) * std::sqrt(d / e);
}

juce::AudioBuffer<float> difference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Works on a copy of `a` and subtracts `b` from it. Both need two channels, and `b` must not
    // be longer than `a`.
    juce::AudioBuffer<float> d(a);
    for (int ch = 0; ch < 2; ++ch)
        d.addFrom(ch, 0, b, ch, 0, b.getNumSamples(), -1.0f);
    return d;
}

TEST(ExpressionRender, PressureBrightensOnlyItsOwnNote)
{
    struct Case
    {
        const char* name;
        bool mpe;
        int channelA, channelB;
        juce::MidiMessage pressure; // on note A (key 60) only
    };
    // In the case without MPE both notes share channel 1, so only the key number in the message
    // can tell them apart. In the other two the channels differ as well.
    const Case cases[] = {
        {"MPE channel pressure", true, 2, 3, juce::MidiMessage::channelPressureChange(2, 127)},
        {"polyphonic key pressure", false, 1, 1, juce::MidiMessage::aftertouchChange(1, 60, 127)},
        {"MPE polyphonic key pressure", true, 2, 3, juce::MidiMessage::aftertouchChange(2, 60, 127)},
    };
    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Renders one variant on a new processor, so two results differ only by the second note or
        // the pressure. The pressure comes 20 ms after the note, when the note it addresses is
        // already playing.
        const auto play = [&](bool withB, bool pressed)
        {
            kf::KorvaFmProcessor p; // E.PIANO: modulators to brighten
            p.applyValues({{"note_korva", 0.0f}, {"space", 0.0f}});
            p.setInstrumentSettings(c.mpe ? mpeOn() : kf::InstrumentSettings{});
            std::vector<TimedMidi> events{{0.0, juce::MidiMessage::noteOn(c.channelA, 60, juce::uint8(100))}};
            if (withB)
                events.push_back({0.0, juce::MidiMessage::noteOn(c.channelB, 67, juce::uint8(100))});
            if (pressed)
                events.push_back({0.02, c.pressure});
            return renderMidi(p, rate, 512, events, 0.4);
        };
        const auto aPressed = play(false, true), aPlain = play(false, false);
        // The window is 0.1 s to 0.3 s, well after the pressure arrives. Brightness must rise by
        // at least 15 percent, not just differ.
        EXPECT_GT(rmsFrequency(aPressed, 4800, 9600, rate), 1.15 * rmsFrequency(aPlain, 4800, 9600, rate));
        // In the chord, the pressure changes exactly what it changes in note A alone.
        const auto inChord = difference(play(true, true), play(true, false));
        // If B is untouched it cancels out: (pressed A + B) - (A + B) is pressed A - A, the same
        // as without B. Rounding in the sums is why the limit is 1e-6 and not zero.
        const auto alone = difference(aPressed, aPlain);
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < inChord.getNumSamples(); ++i)
                worst = std::max(worst, std::abs(inChord.getSample(ch, i) - alone.getSample(ch, i)));
        EXPECT_LT(worst, 1e-6f);
        // Keeps the comparison from passing for nothing: with pressure ignored, both differences
        // would be zero and agree perfectly.
        EXPECT_GT(kf::test::peak(alone), 1e-3f);
    }
}

// Peak-to-peak pitch swing of a sine voice in cents, from the spacing of its zero crossings.
double swingCents(const juce::AudioBuffer<float>& b, int from, int count, double rate)
{
    // Each gap between two rising crossings is taken as one period, so the signal must cross
    // upwards once per cycle, as a sine does; a richer wave would give false gaps.
    const auto at = kf::test::risingCrossings(b.getReadPointer(0, from), count);
    double lo = 1e9, hi = 0.0;
    for (size_t i = 1; i < at.size(); ++i)
    {
        const double hz = rate / (at[i] - at[i - 1]);
        lo = std::min(lo, hz);
        hi = std::max(hi, hz);
    }
    return centsBetween(hi, lo);
}

TEST(ExpressionRender, ModWheelAddsVibratoOrTimbreByItsTarget)
{
    const double rate = 48000.0;
    // `sine` selects the clean voice whose crossings can be measured. Otherwise the default voice
    // plays, which has modulators for TIMBRE to move.
    const auto play = [&](kf::WheelTarget target, int wheel, bool sine)
    {
        kf::KorvaFmProcessor p;
        if (sine)
            useCleanSound(p);
        else
            p.applyValues({{"note_korva", 0.0f}, {"space", 0.0f}});
        kf::InstrumentSettings s;
        s.wheelTarget = target;
        p.setInstrumentSettings(s);
        return renderMidi(p, rate, 512,
                          {{0.0, cc(1, 1, wheel)}, {0.0, juce::MidiMessage::noteOn(1, 69, juce::uint8(100))}},
                          1.3);
    };
    // Full wheel on VIBRATO swings the pitch by ±50 cents (at the 4 Hz LFO, after its fade-in).
    const int from = static_cast<int>(0.3 * rate), count = static_cast<int>(rate);
    // The window covers the last full second of the 1.3 s render, four turns of the LFO, so both
    // extremes are in it. Swinging 50 cents each way makes 100 from top to bottom.
    EXPECT_NEAR(swingCents(play(kf::WheelTarget::Vibrato, 127, true), from, count, rate), 100.0, 6.0);
    EXPECT_NEAR(swingCents(play(kf::WheelTarget::Both, 127, true), from, count, rate), 100.0, 6.0);
    EXPECT_LT(swingCents(play(kf::WheelTarget::Vibrato, 0, true), from, count, rate), 0.5);
    EXPECT_LT(swingCents(play(kf::WheelTarget::Timbre, 127, true), from, count, rate), 0.5);
    // TIMBRE moves the modulators: the sound changes, its pitch does not.
    const auto timbre = play(kf::WheelTarget::Timbre, 127, false),
               rest = play(kf::WheelTarget::Timbre, 0, false);
    // `rest` has its wheel at 0, so it also serves as the reference for the OFF case below.
    EXPECT_FALSE(kf::test::sameSamples(timbre, rest));
    // OFF: the wheel changes nothing at all.
    EXPECT_TRUE(kf::test::sameSamples(play(kf::WheelTarget::Off, 127, false), rest));
}

TEST(ExpressionRender, ControllersAtRestAndOldMessagesSoundExactlyAsBefore)
{
    // Every new message at its resting value, on every kind of channel, must leave the output
    // bit for bit as it is without them; so must the old messages played on other channels.
    const std::vector<TimedMidi> notes{{0.0, juce::MidiMessage::noteOn(1, 60, juce::uint8(100))},
                                       {0.05, juce::MidiMessage::noteOn(5, 67, juce::uint8(90))},
                                       {0.1, juce::MidiMessage::pitchWheel(3, 12000)},
                                       {0.3, juce::MidiMessage::noteOff(9, 60)}};
    // The additions at 0.02 s are appended behind later events, so the list is not in time order
    // and renderMidi has to go by each event's time.
    auto atRest = notes;
    for (int ch : {1, 2, 16})
    {
        atRest.push_back({0.02, cc(ch, 1, 0)});
        atRest.push_back({0.02, cc(ch, 74, 64)});
        atRest.push_back({0.02, juce::MidiMessage::channelPressureChange(ch, 0)});
        atRest.push_back({0.02, juce::MidiMessage::aftertouchChange(ch, 60, 0)});
        atRest.push_back({0.02, cc(ch, 99, 3)}); // NRPN noise
        // A data entry that follows an NRPN selection belongs to that NRPN and must not be taken
        // for a bend range.
        atRest.push_back({0.02, cc(ch, 6, 40)});
    }
    for (int type : {0, 4})
    {
        SCOPED_TRACE(type);
        kf::KorvaFmProcessor a, b;
        for (auto* p : {&a, &b})
            p->applyValues({{"type", float(type)}, {"hold_move", 2.0f}, {"split", 100.0f}, {"space", 60.0f}});
        EXPECT_TRUE(kf::test::sameSamples(renderMidi(a, 48000.0, 128, notes, 0.6),
                                          renderMidi(b, 48000.0, 128, atRest, 0.6)));
    }
}

TEST(ExpressionRender, BlockSizeDoesNotChangeAnExpressivePerformance)
{
    std::vector<TimedMidi> events{{0.0, cc(1, 101, 0)}, {0.0, cc(1, 100, 0)}, {0.0, cc(1, 6, 7)}};
    for (int i = 0; i < 6; ++i)
    {
        // Notes start 13 ms apart, which is 624 samples at 48 kHz. That is a multiple of neither
        // 512 nor 7, so the events fall at differing places within the blocks of both renders.
        const double t = 0.013 * i;
        events.push_back({t, juce::MidiMessage::noteOn(2 + i, 55 + 3 * i, juce::uint8(90))});
        events.push_back({t + 0.05, juce::MidiMessage::pitchWheel(2 + i, 8192 + 900 * (i - 3))});
        events.push_back({t + 0.07, juce::MidiMessage::channelPressureChange(2 + i, 20 * i)});
        events.push_back({t + 0.09, cc(2 + i, 74, 20 * i)});
        events.push_back({t + 0.1, cc(1, 1, 30 * i)});
    }
    kf::KorvaFmProcessor a, b;
    for (auto* p : {&a, &b})
    {
        p->applyValues({{"hold_move", 2.0f}, {"split", 60.0f}});
        p->setInstrumentSettings(mpeOn());
        ASSERT_EQ(p->loadScale(kJustScale, "just.scl"), "");
    }
    EXPECT_TRUE(kf::test::sameSamples(renderMidi(a, 48000.0, 512, events, 0.5),
                                      renderMidi(b, 48000.0, 7, events, 0.5)));
}

TEST(ExpressionRender, ExpressiveMidiAllocatesNothingOnTheAudioThread)
{
    kf::KorvaFmProcessor p;
    p.setInstrumentSettings(mpeOn());
    ASSERT_EQ(p.loadScale(kJustScale, "just.scl"), "");
    p.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buf(2, 512);
    juce::MidiBuffer midi;
    // Reserves room before counting starts, because the test's own addEvent calls run inside the
    // counted scope too. Clearing the buffer each round keeps that room.
    midi.ensureSize(4096);
    p.processBlock(buf, midi); // takes the tuning
    kf::test::AllocationScope scope;
    for (int block = 0; block < 100; ++block)
    {
        midi.clear();
        // Walks through the member channels 2 to 16 and starts again at 2 after fifteen blocks.
        const int ch = 2 + block % 15;
        midi.addEvent(juce::MidiMessage::noteOn(ch, 40 + block % 40, juce::uint8(100)), 0);
        // The step of 331 spreads the bends over the whole wheel; the remainder keeps them within
        // 0 to 16383.
        midi.addEvent(juce::MidiMessage::pitchWheel(ch, (block * 331) % 16384), 10);
        midi.addEvent(juce::MidiMessage::channelPressureChange(ch, block % 128), 20);
        midi.addEvent(juce::MidiMessage::aftertouchChange(ch, 40 + block % 40, 100), 25);
        midi.addEvent(cc(ch, 74, block % 128), 30);
        midi.addEvent(cc(1, 1, block % 128), 40);
        midi.addEvent(cc(1, 0, block % 2), 50);
        midi.addEvent(juce::MidiMessage::programChange(1, block % 8), 60);
        midi.addEvent(cc(1, 101, 0), 70);
        // RPN 6 is the MPE configuration message: the data entry after it sets the number of
        // member channels, here 0 to 15. The zone is therefore resized, and switched off at 0,
        // while notes are sounding.
        midi.addEvent(cc(1, 100, 6), 71);
        midi.addEvent(cc(1, 6, block % 16), 72);
        // From block 60 on, this names the channel and key of the note-on sent 60 blocks earlier,
        // since 60 is a multiple of 15 and leaves 20 when divided by 40. Before that it releases a
        // key this channel has not played, which must not allocate either.
        midi.addEvent(juce::MidiMessage::noteOff(ch, 40 + (block + 20) % 40), 80);
        p.processBlock(buf, midi);
    }
    EXPECT_EQ(scope.count(), 0u);
}

} // namespace
