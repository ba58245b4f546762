// The player's instrument settings and tuning as the processor keeps them: in the host's state
// (never in presets), restored as saved, absent from the states of projects that never set them,
// and the program changes that load presets from the MIDI.
#include "plugin/KorvaFmProcessor.h"
#include "support/EmbeddedFiles.h"
#include "support/RenderingThread.h"

#include <gtest/gtest.h>

namespace kf::test
{
// Declared here by hand, and outside the unnamed namespace below: inside it the function would
// have internal linkage and the call would find no definition.
const std::vector<EmbeddedFile>& compatFixtures();
}

namespace
{

// Seven steps of 1200/7 = 171.42857 cents; the last pitch is written as the ratio 2/1, which
// closes the octave exactly. The count line must match the number of pitch lines, and the
// description line is the name the tests expect back from getScaleName.
const juce::String kScale = "! seven.scl\nSeven equal steps\n7\n171.42857\n342.85714\n514.28571\n685.71429\n"
                            "857.14286\n1028.57143\n2/1\n";
// A linear mapping (size 0) over keys 0 to 127, with key 69 tuned to 432 Hz and the octave at
// degree 7, to match the scale above. The format has no description line, so the tests expect the
// file name as the mapping's name.
const juce::String kMapping = "! a432.kbm\n0\n0\n127\n60\n69\n432.0\n7\n";

// Each field must differ from its default. A field left at its default, or a new setting not added
// here, could be lost in a save without the round trip noticing.
kf::InstrumentSettings everyNonDefault()
{
    kf::InstrumentSettings s;
    s.bendRange = 17;
    s.mpe = true;
    s.wheelTarget = kf::WheelTarget::Both;
    s.pressureTarget = kf::PressureTarget::Vibrato;
    s.programChange = false;
    return s;
}

juce::MemoryBlock stateOf(kf::KorvaFmProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// The log-frequency the voice for `key` would start with, read from a note the processor plays.
int32_t playedPitch(kf::KorvaFmProcessor& p, int key)
{
    // Preparing resets the voices, so a note left over from an earlier call on the same processor
    // cannot be the one found below.
    p.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buf(2, 64);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, key, juce::uint8(100)), 0);
    p.processBlock(buf, midi);
    // Only one note was started, so the first active slot is the one that plays it, whichever slot
    // the synth chose.
    for (int s = 0; s < kf::FmSynth::kNumSlots; ++s)
        if (p.getSynth().voice(s).isActive())
            return p.getSynth().voice(s).getNote().basePitch(5);
    // Reached only when the note started no voice.
    return 0;
}

TEST(InstrumentSettings, EverySettingAndTheTuningSurviveASaveAndRestore)
{
    kf::KorvaFmProcessor a(juce::File{});
    a.setInstrumentSettings(everyNonDefault());
    // The loaders return an empty string on success and the reason when they refuse a text. ASSERT
    // stops the test here, since the checks below mean nothing without the tuning.
    ASSERT_EQ(a.loadScale(kScale, "seven.scl"), "");
    ASSERT_EQ(a.loadKeyboardMapping(kMapping, "a432.kbm"), "");
    // Key 70 lies one step above the reference key, so its pitch depends on both files: 171.43
    // cents above 432 Hz is about 477 Hz, against 466 Hz in equal temperament at 440 Hz.
    const int32_t tunedPitch = playedPitch(a, 70);

    kf::KorvaFmProcessor b(juce::File{});
    const auto saved = stateOf(a);
    b.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(b.getInstrumentSettings(), everyNonDefault());
    EXPECT_TRUE(b.isTuned());
    EXPECT_EQ(b.getScaleName(), "Seven equal steps");
    EXPECT_EQ(b.getKeyboardMappingName(), "a432.kbm");
    EXPECT_EQ(playedPitch(b, 70), tunedPitch);
    // Saving again must give the same bytes, so a restore neither drops nor rewrites anything.
    // Both processors have played a note by now, which must not show in the state either.
    EXPECT_EQ(stateOf(b), saved);

    // Every setting back at its default, and equal temperament: the state holds none of them.
    kf::KorvaFmProcessor fresh(juce::File{});
    // Setting the defaults explicitly has to leave the same state as never touching the settings,
    // which is what the fresh processor stands for.
    b.setInstrumentSettings(kf::InstrumentSettings{});
    b.useEqualTemperament();
    EXPECT_FALSE(b.isTuned());
    EXPECT_EQ(stateOf(b).toString(), stateOf(fresh).toString());
    EXPECT_EQ(playedPitch(b, 70), playedPitch(fresh, 70));
}

TEST(InstrumentSettings, StatesSavedBeforeThemRestoreTheDefaults)
{
    // Counted so that the test fails, rather than passing without a single check, if the filter
    // below stops matching the fixtures.
    int states = 0;
    for (const auto& file : kf::test::compatFixtures())
    {
        const std::string path = file.path;
        // rfind at position 0 is a starts-with test, and the last six characters must be the
        // extension: "states/a.state" passes, "presets/a.state" does not.
        if (path.rfind("states/", 0) != 0 || path.size() < 6 || path.substr(path.size() - 6) != ".state")
            continue;
        const auto bytes = file.bytes();
        kf::KorvaFmProcessor p(juce::File{});
        // The processor starts with other settings and a tuning, so the defaults found afterwards
        // must come from the restore and not from a fresh processor. A state without these
        // properties resets them; it does not leave them as they were.
        p.setInstrumentSettings(everyNonDefault());
        ASSERT_EQ(p.loadScale(kScale, "seven.scl"), "");
        p.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(p.getInstrumentSettings(), kf::InstrumentSettings{}) << path;
        EXPECT_FALSE(p.isTuned()) << path;
        ++states;
    }
    EXPECT_GE(states, 6);
}

TEST(InstrumentSettings, RefusedTuningFilesChangeNothing)
{
    kf::KorvaFmProcessor p(juce::File{});
    // A tuning is in place first, so that a refused file which still cleared or half replaced it
    // would show.
    ASSERT_EQ(p.loadScale(kScale, "seven.scl"), "");
    const int32_t tuned = playedPitch(p, 70);
    const auto before = stateOf(p);
    // In order: no text, a count of zero, a negative count, a ratio of zero (which has no
    // logarithm), 70000 characters without a line break, and binary data. The last literal is
    // split because the hex escape would otherwise take the E as one more digit.
    const juce::String refusedScales[] = {"",
                                          "bad\n0\n",
                                          "bad\n-3\n1/1\n",
                                          "x\n2\n100.0\n0/1\n",
                                          juce::String::repeatedString("!", 70000),
                                          juce::String::fromUTF8("\x7f"
                                                                 "ELF\x01\x02")};
    for (const auto& text : refusedScales)
    {
        const juce::String reason = p.loadScale(text, "bad.scl");
        EXPECT_TRUE(reason.isNotEmpty()) << text.substring(0, 20);
        // The reason has to stay on one line even though the refused text may hold line breaks of
        // its own.
        EXPECT_FALSE(reason.containsAnyOf("\r\n")) << reason;
    }
    // A mapping whose reference key plays a degree the scale does not have, a mapping of 200 keys,
    // and an absurd reference frequency.
    for (const juce::String& text :
         {juce::String("1\n0\n127\n60\n69\n440.0\n7\n9\n"), juce::String("200\n0\n127\n60\n69\n440.0\n12\n"),
          juce::String("0\n0\n127\n60\n69\n1e9\n12\n")})
    {
        const juce::String reason = p.loadKeyboardMapping(text, "bad.kbm");
        EXPECT_TRUE(reason.isNotEmpty()) << text;
        EXPECT_FALSE(reason.containsAnyOf("\r\n")) << reason;
    }
    // The equal state shows that nothing was stored; the pitch below shows that the voices' tuning
    // did not change either, which the state alone would not reveal.
    EXPECT_EQ(stateOf(p), before);
    EXPECT_EQ(p.getScaleName(), "Seven equal steps");
    EXPECT_EQ(playedPitch(p, 70), tuned);
}

TEST(InstrumentSettings, AStateWithADamagedTuningPlaysEqualTemperament)
{
    kf::KorvaFmProcessor a(juce::File{});
    ASSERT_EQ(a.loadScale(kScale, "seven.scl"), "");
    // The damage goes into a copy of the tree that then replaces the original, so the saved block
    // is well formed as a whole and only these three values in it are wrong.
    auto tree = a.getParameterState().copyState();
    tree.setProperty(kf::stateprops::scaleText, "not a scale\n-1\n", nullptr);
    tree.setProperty(kf::stateprops::bendRange, "999", nullptr);
    tree.setProperty(kf::stateprops::wheelTarget, "SIDEWAYS", nullptr);
    juce::MemoryBlock damaged;
    a.getParameterState().replaceState(tree);
    a.getStateInformation(damaged);

    kf::KorvaFmProcessor b(juce::File{}), fresh(juce::File{});
    b.setStateInformation(damaged.getData(), static_cast<int>(damaged.getSize()));
    EXPECT_FALSE(b.isTuned());
    EXPECT_EQ(b.getInstrumentSettings().wheelTarget, kf::WheelTarget::Vibrato);
    // An out-of-range 999 falls back to the default; it is not clamped to the nearest allowed
    // value. Each damaged value is handled by itself, and the rest of the state still loads.
    EXPECT_EQ(b.getInstrumentSettings().bendRange, kf::InstrumentSettings::kDefaultBendRange);
    EXPECT_EQ(playedPitch(b, 70), playedPitch(fresh, 70));
}

TEST(InstrumentSettings, PresetsNeitherCarryNorChangeThem)
{
    kf::KorvaFmProcessor p(juce::File{});
    p.setInstrumentSettings(everyNonDefault());
    ASSERT_EQ(p.loadScale(kScale, "seven.scl"), "");
    // First direction: loading a preset leaves the player's settings and tuning alone. The second
    // half captures a preset while both are set and loads it elsewhere.
    p.getPresets().load(3);
    EXPECT_EQ(p.getInstrumentSettings(), everyNonDefault());
    EXPECT_TRUE(p.isTuned());
    // A preset holds parameters and a voice alone: loading one keeps the player's settings.
    kf::KorvaFmProcessor q(juce::File{});
    q.loadPresetSound(p.getPresets().captureCurrent("mine"));
    EXPECT_EQ(q.getInstrumentSettings(), kf::InstrumentSettings{});
    EXPECT_FALSE(q.isTuned());
}

// Renders one block holding the messages, then lets the message thread load a waiting program.
bool playAndLoad(kf::KorvaFmProcessor& p, const std::vector<juce::MidiMessage>& messages)
{
    juce::AudioBuffer<float> buf(2, 128);
    juce::MidiBuffer midi;
    // Successive sample positions keep the messages in list order, which decides which program
    // change is the latest and puts a bank select ahead of its program change.
    int at = 0;
    for (const auto& m : messages)
        midi.addEvent(m, at++);
    p.processBlock(buf, midi);
    // processBlock only leaves a request behind; the preset is loaded by this call, which returns
    // false when there is nothing to load.
    return p.loadRequestedProgram();
}

TEST(InstrumentSettings, ProgramChangesLoadTheEntryOfThatNumber)
{
    kf::KorvaFmProcessor p(juce::File{});
    p.prepareToPlay(48000.0, 128);
    const int size = p.getPresets().size();
    ASSERT_GT(size, 5);
    EXPECT_TRUE(playAndLoad(p, {juce::MidiMessage::programChange(1, 4)}));
    EXPECT_EQ(p.getPresets().currentIndex(), 4);
    // On any channel, the latest of several in one block.
    EXPECT_TRUE(
        playAndLoad(p, {juce::MidiMessage::programChange(7, 1), juce::MidiMessage::programChange(9, 2)}));
    EXPECT_EQ(p.getPresets().currentIndex(), 2);
    // Bank select MSB/LSB count in 128s: bank 1 program 0 is entry 128, beyond this list.
    EXPECT_FALSE(playAndLoad(p, {juce::MidiMessage::controllerEvent(1, 0, 0),
                                 juce::MidiMessage::controllerEvent(1, 32, 1),
                                 juce::MidiMessage::programChange(1, 0)}));
    EXPECT_EQ(p.getPresets().currentIndex(), 2);
    // A number past the end of the list is refused and the current entry stays; it is neither
    // wrapped nor clamped.
    EXPECT_FALSE(playAndLoad(p, {juce::MidiMessage::programChange(1, 127)}));
    EXPECT_EQ(p.getPresets().currentIndex(), 2);
    // Turned off, program changes load nothing, then or later.
    kf::InstrumentSettings off;
    off.programChange = false;
    p.setInstrumentSettings(off);
    EXPECT_FALSE(playAndLoad(p, {juce::MidiMessage::programChange(1, 0)}));
    // Switching program changes back on before asking again shows that the one received meanwhile
    // was dropped, not kept waiting.
    p.setInstrumentSettings(kf::InstrumentSettings{});
    EXPECT_FALSE(p.loadRequestedProgram());
    EXPECT_EQ(p.getPresets().currentIndex(), 2);
}

TEST(InstrumentSettingsThreads, ProgramChangesLoadWhileAudioRenders)
{
    kf::KorvaFmProcessor p(juce::File{});
    p.prepareToPlay(48000.0, kf::test::RenderingThread::kBlock);
    const int size = p.getPresets().size();
    ASSERT_GT(size, 8);
    // Hands a program number from this thread to the audio callback; -1 means none is waiting.
    std::atomic<int> program{-1};
    kf::test::RenderingThread audio(
        p,
        [&program](int b, juce::MidiBuffer& midi)
        {
            if (b % 4 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 48 + b % 24, juce::uint8(100)), 0);
            // Ends the note begun two blocks earlier: block 6 computes 48 + 4 % 24 = 52, the key
            // block 4 started.
            if (b % 4 == 2)
                midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (b - 2) % 24), 0);
            // The exchange reads and clears in one step, so each number is sent as exactly one
            // program change.
            if (const int n = program.exchange(-1); n >= 0)
                midi.addEvent(juce::MidiMessage::programChange(1, n), 5);
        },
        1.0f);
    for (int n = 0; n < 8; ++n)
    {
        program = n;
        // The message thread's part: wait for the request, then load it.
        bool loaded = false;
        // The tries are bounded so that a lost request fails the test instead of hanging it.
        for (int tries = 0; tries < 20000 && !loaded; ++tries)
        {
            loaded = p.loadRequestedProgram();
            if (!loaded)
                std::this_thread::yield();
        }
        ASSERT_TRUE(loaded) << n;
        EXPECT_EQ(p.getPresets().currentIndex(), n);
        EXPECT_FALSE(p.getPresets().isModified());
    }
    // Lets the last program sound for a few blocks before the thread stops and its count is read.
    audio.waitForBlocks(4);
    audio.stop();
    EXPECT_EQ(audio.badSamples(), 0);
}

} // namespace
