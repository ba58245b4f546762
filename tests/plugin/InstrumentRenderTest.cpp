// The whole instrument rendered as a host drives it, checked the way a musician would: pitch,
// timing, level, silence and sameness under changes that must not matter.
#include "plugin/KorvaFmProcessor.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using kf::test::measureFrequency;
using kf::test::peak;
using kf::test::useCleanSound;

// One key press in seconds; render turns it into a note-on at start and a note-off at start +
// length.
struct Note
{
    int key, velocity;
    double start, length; // seconds
};

// Renders notes through the processor in blocks of `block` samples.
juce::AudioBuffer<float> render(kf::KorvaFmProcessor& p, double rate, int block, const std::vector<Note>& notes,
                                double seconds)
{
    // Events are appended note by note, so with overlapping notes the list handed to renderMidi is
    // not in time order.
    std::vector<kf::test::TimedMidi> events;
    for (const auto& note : notes)
    {
        events.push_back({note.start, juce::MidiMessage::noteOn(1, note.key, juce::uint8(note.velocity))});
        events.push_back({note.start + note.length, juce::MidiMessage::noteOff(1, note.key)});
    }
    return kf::test::renderMidi(p, rate, block, events, seconds);
}

// The note lasts 1.0 s but only 0.8 s is rendered, so its release is never heard. The pitch is
// measured from 0.2 s to 0.7 s, past the attack; at 48000 Hz that is 24000 samples from sample
// 9600.
TEST(InstrumentRender, Key69Is440HzAtEveryRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        kf::KorvaFmProcessor p;
        useCleanSound(p);
        const auto out = render(p, rate, 512, {{69, 100, 0.0, 1.0}}, 0.8);
        const int from = static_cast<int>(0.2 * rate);
        const double f = measureFrequency(out.getReadPointer(0, from), static_cast<int>(0.5 * rate), rate);
        EXPECT_NEAR(f, 440.0, 0.05) << rate;
    }
}

TEST(InstrumentRender, EnvelopeTimesDoNotDependOnTheRate)
{
    // Time for a released note to fall 40 dB below its held level.
    std::vector<double> times;
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        kf::KorvaFmProcessor p;
        useCleanSound(p);
        const auto out = render(p, rate, 256, {{60, 100, 0.0, 0.3}}, 2.0);
        // The held level is the peak of the last 0.1 s before the note-off at 0.3 s, and it sets
        // the threshold for the search below.
        const float held = peak(out, static_cast<int>(0.2 * rate), static_cast<int>(0.1 * rate));
        ASSERT_GT(held, 0.01f);
        const int releaseAt = static_cast<int>(0.3 * rate);
        const int window = static_cast<int>(0.005 * rate);
        int i = releaseAt;
        // A fall of 40 dB is a factor of 0.01. The search moves in whole 5 ms windows, 240 samples
        // at 48000 Hz, so a result is only that fine and the 0.012 s tolerance below spans a
        // little over two windows. A note that never fell would stop at the end of the buffer with
        // about 1.7 s.
        while (i + window < out.getNumSamples() && peak(out, i, window) > held * 0.01f)
            i += window;
        times.push_back((i - releaseAt) / rate);
    }
    // Without this lower bound, three releases that ended at once would agree with each other and
    // pass.
    EXPECT_GT(times[0], 0.02);
    EXPECT_NEAR(times[1], times[0], 0.012);
    EXPECT_NEAR(times[2], times[0], 0.012);
}

// Calls processBlock directly to place the note-on at an exact sample. Samples 0 to 99 must be
// exactly zero, and the remaining 156 of the block must contain sound.
TEST(InstrumentRender, NoteStartsAtItsSamplePosition)
{
    kf::KorvaFmProcessor p;
    useCleanSound(p);
    p.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buf(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 69, juce::uint8(127)), 100);
    p.processBlock(buf, midi);
    EXPECT_EQ(peak(buf, 0, 100), 0.0f);
    EXPECT_GT(peak(buf, 100, 156), 0.0f);
}

// Runs 8 types with 3 macro sets, each on a new processor so no state carries over. The sets cover
// the middle and both ends of the macros, and hold_move takes 0, 2 and 1. The last note ends at
// 0.4 s, so the 0.6 s render includes release tails.
TEST(InstrumentRender, EveryTypeSoundsWithinRangeWithAnyMacros)
{
    struct Macro
    {
        float tone, character, length;
        float split;
        int holdMove;
    };
    const Macro macros[] = {{50, 50, 50, 0, 0}, {0, 0, 0, 100, 2}, {100, 100, 100, 100, 1}};
    for (int type = 0; type < 8; ++type)
        for (const auto& m : macros)
        {
            kf::KorvaFmProcessor p;
            p.applyValues({{"type", float(type)},
                           {"tone", m.tone},
                           {"character", m.character},
                           {"length", m.length},
                           {"split", m.split},
                           {"hold_move", float(m.holdMove)},
                           {"lfo_vibrato", 50.0f},
                           {"lfo_timbre", 50.0f},
                           {"space", 100.0f}});
            const auto out = render(p, 48000.0, 512, {{48, 127, 0, 0.3}, {60, 90, 0.05, 0.3}, {72, 60, 0.1, 0.3}}, 0.6);
            SCOPED_TRACE(::testing::Message() << "type " << type << " tone " << m.tone);
            const float level = peak(out);
            EXPECT_GT(level, 1e-3f);
            EXPECT_LE(level, 1.0f);
            // Each sample is checked in both channels, because the peak alone does not show that
            // every value is finite.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    ASSERT_TRUE(std::isfinite(out.getSample(ch, i)));
        }
}

// The same notes fall at different places in the blocks: sample 624, the 0.013 s start, is offset
// 112 in a block of 512 but offset 1 in a block of 7. The comparison has no tolerance, so anything
// updated once per block instead of at fixed sample positions would show up here.
TEST(InstrumentRender, BlockSizeDoesNotChangeTheOutput)
{
    const std::vector<Note> notes{{60, 100, 0.0, 0.2}, {64, 80, 0.013, 0.3}, {67, 120, 0.1001, 0.1}};
    kf::KorvaFmProcessor a, b;
    for (auto* p : {&a, &b})
        p->applyValues({{"hold_move", 2.0f}, {"split", 60.0f}, {"note_korva", 2.0f}});
    const auto x = render(a, 48000.0, 512, notes, 0.6);
    const auto y = render(b, 48000.0, 7, notes, 0.6);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < x.getNumSamples(); ++i)
            ASSERT_EQ(x.getSample(ch, i), y.getSample(ch, i)) << "channel " << ch << " sample " << i;
}

TEST(InstrumentRender, ImportedVoiceReplacesTheType)
{
    kf::KorvaFmProcessor withVoice, withoutVoice;
    withoutVoice.applyValues({{"note_korva", 0.0f}, {"space", 0.0f}});
    useCleanSound(withVoice);
    const auto a = render(withVoice, 48000.0, 512, {{69, 100, 0, 0.5}}, 0.5);
    const auto b = render(withoutVoice, 48000.0, 512, {{69, 100, 0, 0.5}}, 0.5);
    // The sine voice is a single clean partial: its zero crossings give 440 Hz exactly.
    EXPECT_NEAR(measureFrequency(a.getReadPointer(0, 4800), 14400, 48000.0), 440.0, 0.1);
    // One differing sample in the left channel is enough, and the loop ends there.
    bool differs = false;
    for (int i = 0; i < a.getNumSamples() && !differs; ++i)
        differs = a.getSample(0, i) != b.getSample(0, i);
    EXPECT_TRUE(differs);
}

TEST(InstrumentRender, AllocationCounterSeesAllocations)
{
    // The check below is only worth something if the counter does count.
    kf::test::AllocationScope scope;
    // Two allocations are expected at least: the vector object itself and its storage for 100
    // ints.
    auto owned = std::make_unique<std::vector<int>>(100);
    EXPECT_GE(scope.count(), 2u);
}

TEST(InstrumentRender, AudioThreadDoesNotAllocate)
{
    // The worst case (96 moving panners, the echo, both LFO targets) and a chord whose feedback
    // chains run in vector lanes.
    const std::map<juce::String, float> sounds[] = {{{"type", 4.0f},
                                                     {"split", 100.0f},
                                                     {"hold_move", 2.0f},
                                                     {"space", 100.0f},
                                                     {"lfo_vibrato", 50.0f},
                                                     {"lfo_timbre", 50.0f}},
                                                    {{"type", 0.0f}}};
    for (const auto& values : sounds)
    {
        kf::KorvaFmProcessor p;
        p.applyValues(values);
        p.prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> buf(2, 512);
        juce::MidiBuffer midi;
        // Space for the events is reserved before counting starts, so filling the buffer in the
        // loop does not itself allocate and spoil the count.
        midi.ensureSize(4096);
        // Warm-up block.
        p.processBlock(buf, midi);

        // Counting starts only after preparation and the warm-up block, so allocations made there
        // are allowed.
        kf::test::AllocationScope scope;
        for (int block = 0; block < 200; ++block)
        {
            midi.clear();
            // Note starts (24 per 8 blocks: steals and slot reuse), releases, pedal and wheel.
            if (block % 8 == 0)
                for (int k = 0; k < 24; ++k)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 36 + k, juce::uint8(100)), k * 20);
            // The pedal goes down at block 2 and up at block 10, so the note-offs of block 4
            // arrive while it is held and the same keys are struck again at block 8 before it
            // lifts. The note-offs of block 12 arrive with the pedal up.
            if (block % 8 == 4)
                for (int k = 0; k < 24; ++k)
                    midi.addEvent(juce::MidiMessage::noteOff(1, 36 + k), k * 20);
            if (block % 16 == 2)
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 3);
            if (block % 16 == 10)
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), 3);
            // The wheel moves in every block and wraps within its 14-bit range: block 169 gives
            // 16393, which becomes 9.
            midi.addEvent(juce::MidiMessage::pitchWheel(1, (block * 97) % 16384), 300);
            // Block sizes up to the prepared maximum.
            buf.setSize(2, block % 3 == 0 ? 512 : 333, false, false, true);
            p.processBlock(buf, midi);
        }
        EXPECT_EQ(scope.count(), 0u) << "type " << values.at("type");
        // Only the second sound has type 0. If its voices had not run in lanes, the zero count
        // above would say nothing about that path.
        if (values.at("type") == 0.0f)
        {
            EXPECT_GT(p.getSynth().getEngineBlockCounts().inLanes, 0); // the lanes did run
        }
    }
}

} // namespace
