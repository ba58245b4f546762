/*
 * Checks the processor from the host's side: its fixed answers, the one bus layout it accepts, how
 * it renders blocks of odd lengths, and how it saves and restores its state. The rendering tests
 * go through processOnce, which plays one block and returns the audio. The block splitter is
 * tested apart from the synth, with SplitLog recording its callbacks as text. The state tests pair
 * a valid round trip with input that must be refused, and there the sound already loaded has to
 * survive. The tests share no objects, so they can run in any order.
 */
#include "plugin/BlockSplitter.h"
#include "plugin/KorvaFmProcessor.h"
#include "state/PluginState.h"

#include <gtest/gtest.h>

namespace
{

using Layout = juce::AudioProcessor::BusesLayout;

TEST(Processor, HostFacingBasics)
{
    kf::KorvaFmProcessor p;
    EXPECT_EQ(p.getName(), "KORVA FM");
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_DOUBLE_EQ(p.getTailLengthSeconds(), 5.0);
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(0), "Default");
    // The host sees one fixed program: selecting it is harmless and renaming it is ignored, so the
    // name stays "Default".
    p.setCurrentProgram(0);
    p.changeProgramName(0, "x");
    EXPECT_EQ(p.getProgramName(0), "Default");
    EXPECT_TRUE(p.hasEditor());
    EXPECT_FALSE(p.supportsDoublePrecisionProcessing());

    EXPECT_EQ(p.getBusCount(true), 0);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(p.getBus(false, 0)->isEnabled());
}

TEST(Processor, OnlyStereoOutWithoutInputIsSupported)
{
    kf::KorvaFmProcessor p;
    auto layout = [](juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        Layout l;
        // A default-constructed channel set counts as disabled. No input bus is added for it at
        // all, which matches a processor that has none.
        if (!in.isDisabled())
            l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    const juce::AudioChannelSet none;
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(none, juce::AudioChannelSet::stereo())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(none, juce::AudioChannelSet::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(none, juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
}

// Records what the block loop does, in order: "R start count" or "E first-byte".
struct SplitLog
{
    std::vector<std::string> steps;
    void run(const juce::MidiBuffer& midi, int n)
    {
        // data[0] is the status byte, so data[1] is the key of a note-on; an event logged here
        // needs at least two bytes.
        kf::splitBlockAtEvents(
            midi, n, [&](int start, int count) { steps.push_back("R" + std::to_string(start) + "+" + std::to_string(count)); },
            [&](const juce::uint8* data, int) { steps.push_back("E" + std::to_string(data[1])); });
    }
};

TEST(Processor, BlockSplitsAtEventPositions)
{
    struct Case
    {
        std::vector<std::pair<int, int>> events; // position, key
        int n;
        std::vector<std::string> expected;
    };
    // Positions outside the block are pulled to its edges: -20 is handled before the first sample,
    // 400 after the last of 256. Events at one position keep their order with no render between
    // them, and no empty render is logged for an event at 0. A block of no samples still delivers
    // its events, or a note-off in it would be lost.
    const Case cases[] = {
        {{{100, 60}}, 256, {"R0+100", "E60", "R100+156"}},
        {{{-20, 60}}, 256, {"E60", "R0+256"}},
        {{{400, 60}}, 256, {"R0+256", "E60"}},
        {{{50, 60}, {50, 61}}, 128, {"R0+50", "E60", "E61", "R50+78"}},
        {{{0, 60}, {127, 61}}, 128, {"E60", "R0+127", "E61", "R127+1"}},
        {{}, 64, {"R0+64"}},
        {{{10, 60}}, 0, {"E60"}},
    };
    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        for (auto [pos, key] : c.events)
            midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), pos);
        SplitLog log;
        log.run(midi, c.n);
        EXPECT_EQ(log.steps, c.expected);
    }
}

// The MIDI is taken by value because processBlock gets a mutable reference; the caller's buffer
// stays as it was and can be used again.
juce::AudioBuffer<float> processOnce(kf::KorvaFmProcessor& p, int n, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer(2, n);
    buffer.clear();
    p.processBlock(buffer, midi);
    return buffer;
}

TEST(Processor, RunsWithoutPrepareAndWithOddBlocks)
{
    kf::KorvaFmProcessor p; // a host may process before prepare: 48 kHz defaults
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 10);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 0), 20);
    auto out = processOnce(p, 1000, midi); // longer than anything prepared
    // The wheel rests at 8192, so reading 0 shows that the event at sample 20 was handled without
    // any prepare.
    EXPECT_EQ(p.getSynth().getPitchBend(), 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(out.getSample(ch, i)));

    // Blocks of no samples, and of 4096 after preparing for 64: the prepared size is a hint, not a
    // limit, and these calls only have to get through.
    p.prepareToPlay(44100.0, 64);
    processOnce(p, 0);
    processOnce(p, 4096);
    p.prepareToPlay(96000.0, 8);
    processOnce(p, 1);
    EXPECT_EQ(p.getSynth().getPitchBend(), 8192); // prepare resets the voices and the wheel
    EXPECT_DOUBLE_EQ(p.getSynth().getSampleRate(), 96000.0);
}

TEST(Processor, SysExAndGarbageMidiAreIgnored)
{
    kf::KorvaFmProcessor p;
    p.prepareToPlay(48000.0, 256);
    juce::MidiBuffer midi;
    const juce::uint8 sysex[] = {0xF0, 0x43, 0x00, 0x09, 0x20, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7};
    midi.addEvent(sysex, int(sizeof(sysex)), 5);
    // A single status byte with no data behind it; a handler that read a key or value from it
    // would run past its end.
    const juce::uint8 clock[] = {0xF8};
    midi.addEvent(clock, 1, 6);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 7);
    processOnce(p, 256, midi);
    // None of the three messages may start a note or move the wheel from its centre.
    EXPECT_EQ(p.getSynth().getNoteStarts(), 0);
    EXPECT_EQ(p.getSynth().getPitchBend(), 8192);
}

TEST(Processor, ZeroSampleBlockKeepsHeldPeak)
{
    kf::KorvaFmProcessor p;
    p.prepareToPlay(48000.0, 512);
    processOnce(p, 512);
    EXPECT_FLOAT_EQ(p.getMeterDb(), -120.0f);
    // With no note played the meter rests at its floor of -120 dB. A block without samples has no
    // peak to measure and must leave the reading as it is.
    processOnce(p, 0);
    EXPECT_FLOAT_EQ(p.getMeterDb(), -120.0f);
}

TEST(Processor, StateRoundTripRestoresParametersAndVoice)
{
    kf::KorvaFmProcessor a;
    a.applyValues({{"tone", 12.0f}, {"type", 4.0f}, {"op6_wave", 9.0f}});
    // 312 hex digits are 156 bytes, the length of the voice property; the first byte reads 0x70.
    std::string hex(312, '0');
    hex[0] = '7';
    a.getParameterState().state.setProperty(kf::stateprops::syxVoice, juce::String(hex), nullptr);
    juce::MemoryBlock blob;
    a.getStateInformation(blob);

    kf::KorvaFmProcessor b;
    b.setStateInformation(blob.getData(), int(blob.getSize()));
    auto raw = [&](const char* id) { return b.getParameterState().getRawParameterValue(id)->load(); };
    EXPECT_FLOAT_EQ(raw("tone"), 12.0f);
    EXPECT_FLOAT_EQ(raw("type"), 4.0f);
    EXPECT_FLOAT_EQ(raw("op6_wave"), 9.0f);
    EXPECT_TRUE(b.hasImportedVoice());

    // Garbage keeps the current sound.
    const char junk[] = "not a state at all";
    // Neither text without the state's wrapper nor a null pointer of size 0 may clear anything:
    // the parameters and the imported voice stay as restored above.
    b.setStateInformation(junk, int(sizeof(junk)));
    b.setStateInformation(nullptr, 0);
    EXPECT_FLOAT_EQ(raw("tone"), 12.0f);
    EXPECT_TRUE(b.hasImportedVoice());
}

TEST(Processor, DeeplyNestedStateIsRefusedWithoutCrashing)
{
    // A crafted project: the right wrapper and root, then 300000 nested elements.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><KORVA_FM>";
    // A parser that calls itself for each level would run out of stack at this depth, so the state
    // has to be refused before such a parse begins.
    for (int i = 0; i < 300000; ++i)
        xml += "<a>";
    for (int i = 0; i < 300000; ++i)
        xml += "</a>";
    xml += "</KORVA_FM>";
    juce::MemoryOutputStream out;
    // The wrapper by hand: magic number, length of the XML, the text, and a closing zero byte that
    // the length leaves out.
    out.writeInt(static_cast<int>(kf::kStateMagic));
    out.writeInt(static_cast<int>(xml.size()));
    out.write(xml.data(), xml.size());
    out.writeByte(0);

    kf::KorvaFmProcessor p;
    p.applyValues({{"tone", 33.0f}});
    p.setStateInformation(out.getData(), static_cast<int>(out.getDataSize()));
    // The value set before the call is still there, so the refused state was dropped as a whole.
    EXPECT_FLOAT_EQ(p.getParameterState().getRawParameterValue("tone")->load(), 33.0f);
}

} // namespace
