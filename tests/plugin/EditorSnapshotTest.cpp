// What the processor offers its editor: one snapshot of what the editor shows (the meter, every
// voice slot's place, note and velocity, the facts of the voice a note would play), and the
// operations the editor and the tools use instead of writing the state tree themselves.
#include "formats/VoiceHex.h"
#include "plugin/KorvaFmProcessor.h"
#include "state/Parameters.h"
#include "synth/TypeTemplates.h"

#include <gtest/gtest.h>

namespace
{

namespace params = kf::params;

// A DX7 voice to import: the BELL record with its own algorithm byte.
juce::String importedVoiceHex(int algorithmByte)
{
    // Only the algorithm differs from the built-in BELL record. The byte counts from 0 while the
    // names and display numbers count from 1, so 11 here is algorithm 12 in the cases below.
    auto voice = kf::makeTypeVoice(kf::typeTemplate(kf::typeBell));
    voice[kf::VoiceParams::algorithm] = static_cast<int8_t>(algorithmByte);
    return kf::voiceToHex(voice);
}

// An empty `voice` makes a preset that carries no voice of its own and plays by its TYPE. The
// default category names a TYPE, which the last test relies on when it expects the voiceType
// property to be set.
kf::PresetData presetWith(const juce::String& voice, kf::PresetParams values, const juce::String& category = "BELL")
{
    kf::PresetData p;
    p.name = "test";
    p.category = category;
    p.params = std::move(values);
    p.voice = voice;
    return p;
}

TEST(EditorSnapshot, VoiceFactsFollowTheParametersAndTheImportedVoice)
{
    struct Case
    {
        const char* name;
        int type;
        int algorithmIndex; // ALGORITHM: 0 = the voice's own, k = algorithm k
        int importedAlgorithmByte; // −1: no imported voice
        int switchedOff;    // operator switched off, or 0
        // Counts from 0, unlike ALGORITHM, whose 0 means the voice's own: choosing 1 gives 0 here
        // and choosing 32 gives 31.
        int effective;      // 0..31
        // `changed` compares algorithms, not whether ALGORITHM was touched: ORGAN with 32 chosen
        // is unchanged because 32 is already its own. In these cases `characterFaded` holds
        // exactly when the algorithm is changed or a voice is imported.
        bool changed, modA, modB, tone, characterFaded;
        // Both count from 1 for display. `importedNumber` is 0 without an imported voice;
        // `typeNumber` stays the TYPE's own algorithm even while an imported voice overrides it,
        // as in the pair 12 and 5.
        int importedNumber, typeNumber;
    };
    const Case cases[] = {
        {"E.PIANO on its own algorithm 5", kf::typeEPiano, 0, -1, 0, 4, false, true, false, true, false, 0, 5},
        {"E.PIANO on algorithm 1: OP5 is MOD B", kf::typeEPiano, 1, -1, 0, 0, true, true, true, true, true, 0, 5},
        {"...with OP5 switched off", kf::typeEPiano, 1, -1, 5, 0, true, true, false, true, true, 0, 5},
        {"ORGAN, algorithm 32 chosen explicitly: its own", kf::typeOrgan, 32, -1, 0, 31, false, false, false, true,
         false, 0, 32},
        {"E.PIANO on algorithm 32: no modulator, TONE has nothing to move", kf::typeEPiano, 32, -1, 0, 31, true, false,
         false, false, true, 0, 5},
        {"an imported voice on its algorithm 12", kf::typeEPiano, 0, 11, 0, 11, false, true, false, true, true, 12, 5},
        {"an imported voice on algorithm 32: six carriers", kf::typePad, 0, 31, 0, 31, false, false, false, false, true,
         32, kf::typeTemplate(kf::typePad).algorithm},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        kf::KorvaFmProcessor processor{juce::File()};
        processor.applyValues({{"type", static_cast<float>(c.type)}, {"alg", static_cast<float>(c.algorithmIndex)}});
        if (c.switchedOff != 0)
            processor.applyValues({{params::idOf(params::opIndex(c.switchedOff, params::opOn)), 0.0f}});
        // Loading a preset puts parameters it does not name back to their defaults, so the type
        // must be given again here, and an algorithm or operator switch set above would not
        // survive. The imported cases therefore use neither.
        if (c.importedAlgorithmByte >= 0)
            processor.loadPresetSound(presetWith(importedVoiceHex(c.importedAlgorithmByte),
                                                 {{"type", static_cast<float>(c.type)}}));

        kf::EditorSnapshot snapshot;
        processor.readEditorSnapshot(snapshot);
        const auto& v = snapshot.voice;
        EXPECT_EQ(v.imported, c.importedAlgorithmByte >= 0);
        EXPECT_EQ(v.typeIndex, c.type);
        EXPECT_EQ(v.effectiveAlgorithm, c.effective);
        EXPECT_EQ(v.algorithmChanged, c.changed);
        EXPECT_EQ(v.modAEnabled, c.modA);
        EXPECT_EQ(v.modBEnabled, c.modB);
        EXPECT_EQ(v.toneEnabled, c.tone);
        EXPECT_EQ(v.characterFaded, c.characterFaded);
        EXPECT_EQ(v.importedAlgorithmNumber, c.importedNumber);
        EXPECT_EQ(v.typeAlgorithmNumber, c.typeNumber);
        // With an operator switched off this looks at that one: 5 gives index 4, expected false.
        // With 0 the max() turns the index into 0, so OP1 is expected to be on.
        EXPECT_EQ(v.opOn[static_cast<size_t>(std::max(c.switchedOff, 1) - 1)], c.switchedOff == 0);
    }
}

TEST(EditorSnapshot, SlotsAndMeterShowWhatTheLastBlocksPublished)
{
    kf::KorvaFmProcessor processor{juce::File()};
    // Operators are named from 1 in the parameter ids but indexed from 0 in the snapshot: op3_wave
    // appears in opWave[2] and op2_fb in opFeedback[1]. This part needs no audio to have run.
    processor.applyValues({{"op3_wave", 7.0f}, {"op2_fb", 5.0f}});
    kf::EditorSnapshot snapshot;
    processor.readEditorSnapshot(snapshot);
    EXPECT_EQ(snapshot.meterDb, processor.getMeterDb());
    for (const auto& slot : snapshot.slots)
        EXPECT_EQ(slot.note, -1);
    EXPECT_EQ(snapshot.voice.opWave[2], 7);
    EXPECT_EQ(snapshot.voice.opFeedback[1], 5);

    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, 67, static_cast<juce::uint8>(12)), 10);
    // Four blocks are 1024 samples, about 21 ms at 48 kHz. The notes are cleared after the first
    // block, otherwise each block would strike them again and the count of sounding slots could
    // not be trusted.
    for (int b = 0; b < 4; ++b)
    {
        processor.processBlock(buffer, midi);
        midi.clear();
    }
    processor.readEditorSnapshot(snapshot);
    EXPECT_EQ(snapshot.meterDb, processor.getMeterDb());
    EXPECT_GT(snapshot.meterDb, -60.0f);
    int sounding = 0;
    for (const auto& slot : snapshot.slots)
        if (slot.note >= 0)
        {
            ++sounding;
            // No slot order is assumed. The two velocities lie far apart, so a slot that shows the
            // other note's velocity fails.
            EXPECT_TRUE(slot.note == 60 ? slot.velocity == 100 : slot.note == 67 && slot.velocity == 12);
            EXPECT_TRUE(slot.x >= -1.0f && slot.x <= 1.0f && slot.y >= 0.0f && slot.y <= 1.0f);
        }
    EXPECT_EQ(sounding, 2);
}

TEST(EditorOperations, PresetSoundsAndTypeChoicesSetTheVoiceThroughTheProcessor)
{
    kf::KorvaFmProcessor processor{juce::File()};
    auto& tree = processor.getParameterState().state;
    auto raw = [&](const char* id) { return processor.getParameterState().getRawParameterValue(id)->load(); };

    // A preset with a voice and a TYPE category: the stored values, the others at their defaults.
    processor.applyValues({{"width", 10.0f}});
    // The width of 10 set above is not named by the preset, so reading 60 afterwards shows that
    // the load restored the default instead of leaving the old value.
    processor.loadPresetSound(presetWith(importedVoiceHex(3), {{"tone", 70.0f}}));
    EXPECT_TRUE(processor.hasImportedVoice());
    EXPECT_FLOAT_EQ(raw("tone"), 70.0f);
    EXPECT_FLOAT_EQ(raw("width"), 60.0f);
    EXPECT_TRUE(static_cast<bool>(tree.getProperty(kf::stateprops::voiceType)));

    // Dropping the voice leaves the parameters; dropping it again changes nothing the tree's
    // listeners would hear.
    processor.dropImportedVoice();
    EXPECT_FALSE(processor.hasImportedVoice());
    EXPECT_EQ(tree.getProperty(kf::stateprops::syxVoice).toString(), "");
    // The property has to be gone, not merely false. The check at the end of the test is looser:
    // it reads the value, and a missing property also converts to false.
    EXPECT_FALSE(tree.hasProperty(kf::stateprops::voiceType));
    EXPECT_FLOAT_EQ(raw("tone"), 70.0f);
    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } counter;
    // The counter is a local object, so it is taken off the tree again before the test goes on;
    // the tree keeps only a pointer to it.
    tree.addListener(&counter);
    processor.dropImportedVoice();
    tree.removeListener(&counter);
    EXPECT_EQ(counter.changes, 0);

    // A preset without a voice plays the TYPE record.
    processor.loadPresetSound(presetWith(importedVoiceHex(3), {}));
    // The load just above puts a voice back first. Without it there would be nothing to remove
    // here, and the checks would pass even if a preset without a voice left the old one in place.
    processor.loadPresetSound(presetWith({}, {{"type", 2.0f}}, "BASS"));
    EXPECT_FALSE(processor.hasImportedVoice());
    EXPECT_FLOAT_EQ(raw("type"), 2.0f);
    EXPECT_FALSE(static_cast<bool>(tree.getProperty(kf::stateprops::voiceType)));
}

} // namespace
