// The processor's threads against each other, as a host runs them: the audio thread renders
// without pause while the message thread saves and restores states, a host thread automates
// parameters, and an editor reads what the audio thread publishes (meter, voice places). The
// checks here catch what shows in the results; the thread-sanitizer stage of the test command
// runs these tests (their suite names end in Threads) to catch unsynchronised access itself.
#include "plugin/KorvaFmProcessor.h"
#include "state/PluginState.h"
#include "support/RenderingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

namespace
{

// Notes coming and going across two octaves, one every eight blocks; every sample must stay
// within full scale.
class AudioThread : public kf::test::RenderingThread
{
public:
    explicit AudioThread(kf::KorvaFmProcessor& p)
        : RenderingThread(p,
                          [](int b, juce::MidiBuffer& midi)
                          {
                              const int key = 48 + (b / 8) % 24;
                              if (b % 8 == 0)
                                  midi.addEvent(juce::MidiMessage::noteOn(1, key, juce::uint8(100)), 17);
                              if (b % 8 == 6)
                                  midi.addEvent(juce::MidiMessage::noteOff(1, key), 90);
                          },
                          1.0f)
    {
    }
};

// What an editor reads while audio runs: the meter and every voice's display fields.
void readAsEditor(const kf::KorvaFmProcessor& processor)
{
    const float meter = processor.getMeterDb();
    EXPECT_TRUE(meter >= -120.0f && meter <= 0.0f) << meter;
    for (int slot = 0; slot < kf::FmSynth::kNumSlots; ++slot)
    {
        const auto& voice = processor.getSynth().voice(slot);
        const float x = voice.displayX.load(std::memory_order_relaxed);
        const float y = voice.displayY.load(std::memory_order_relaxed);
        const int note = voice.displayNote.load(std::memory_order_relaxed);
        const int velocity = voice.displayVelocity.load(std::memory_order_relaxed);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << "slot " << slot;
        EXPECT_TRUE(note >= -1 && note <= 127 && velocity >= 0 && velocity <= 127) << "slot " << slot;
    }
}

juce::MemoryBlock stateOf(const std::map<juce::String, float>& values, const juce::String& voiceHex = {})
{
    kf::KorvaFmProcessor processor;
    processor.applyValues(values);
    if (voiceHex.isNotEmpty())
        processor.getParameterState().state.setProperty(kf::stateprops::syxVoice, voiceHex, nullptr);
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

TEST(ProcessorThreads, StateSaveAndRestoreWhileAudioRenders)
{
    kf::KorvaFmProcessor processor;
    processor.prepareToPlay(48000.0, 128);
    const juce::MemoryBlock states[] = {
        stateOf({{"tone", 20.0f}, {"op2_fb", 5.0f}, {"note_korva", 2.0f}}),
        stateOf({{"type", 3.0f}, {"space", 80.0f}, {"note_korva", 4.0f}}, juce::String::repeatedString("31", 156)),
    };
    const juce::String otherVoice = juce::String::repeatedString("22", 156);

    AudioThread audio(processor);
    for (int i = 0; i < 40; ++i)
    {
        const auto& state = states[i % 2];
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_EQ(processor.hasImportedVoice(), i % 2 == 1);
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        EXPECT_TRUE(saved == state) << "restore " << i;
        readAsEditor(processor);
        audio.waitForBlocks(2); // each state sounds before the next replaces it

        // A preset load sets the voice property on its own; the listener hands it over.
        auto tree = processor.getParameterState().state;
        tree.setProperty(kf::stateprops::syxVoice, otherVoice, nullptr);
        EXPECT_TRUE(processor.hasImportedVoice());
        audio.waitForBlocks(1);
    }
    audio.stop();
    EXPECT_EQ(audio.badSamples(), 0);
}

TEST(ProcessorThreads, ParameterChangesFromAnotherThread)
{
    kf::KorvaFmProcessor processor;
    processor.prepareToPlay(48000.0, 128);
    AudioThread audio(processor);

    // Host automation the way a plug-in wrapper delivers it: set the value, then tell the
    // parameter's listeners, on a thread of the host's.
    std::atomic<bool> done{false};
    std::thread automation(
        [&]
        {
            juce::Random random(3);
            const auto& params = processor.getParameters();
            for (int i = 0; i < 2000; ++i)
            {
                auto* param = params[random.nextInt(params.size())];
                const float value = random.nextFloat();
                param->setValue(value);
                param->sendValueChangedMessageToListeners(value);
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
            done = true;
        });

    // Meanwhile the message thread saves (as a host's autosave would) and an editor reads.
    int saves = 0;
    while (!done.load() || saves < 5)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        EXPECT_TRUE(kf::readStateBinary(saved.getData(), static_cast<int>(saved.getSize()),
                                        kf::KorvaFmProcessor::kStateType)
                        .isValid());
        readAsEditor(processor);
        ++saves;
    }
    automation.join();
    audio.waitForBlocks(2);
    audio.stop();
    EXPECT_EQ(audio.badSamples(), 0);

    // Every automated value reached the state the host saves next.
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto tree = kf::readStateBinary(saved.getData(), static_cast<int>(saved.getSize()),
                                          kf::KorvaFmProcessor::kStateType);
    ASSERT_TRUE(tree.isValid());
    for (int i = 0; i < kf::params::count; ++i)
    {
        const auto& id = kf::params::idOf(i);
        const auto child = tree.getChildWithProperty("id", id);
        EXPECT_FLOAT_EQ(static_cast<float>(child.getProperty("value")),
                        processor.getParameterState().getRawParameterValue(id)->load())
            << id;
    }
}

TEST(ProcessorThreads, PresetLoadsWhileAudioRenders)
{
    // The factory presets alone, as a fresh installation has them.
    kf::KorvaFmProcessor processor{juce::File()};
    processor.prepareToPlay(48000.0, 128);
    auto& presets = processor.getPresets();
    ASSERT_GT(presets.size(), 8);
    AudioThread audio(processor);

    // The player steps through the whole list and back, as fast as the chevrons allow, while
    // notes play; every preset sets all parameters on the message thread at once.
    for (int i = 0; i < 2 * presets.size(); ++i)
    {
        const int index = i < presets.size() ? i : 2 * presets.size() - 1 - i;
        presets.load(index);
        EXPECT_EQ(presets.currentIndex(), index);
        EXPECT_FALSE(presets.isModified()) << presets.nameAt(index);
        readAsEditor(processor);
        if (i % 4 == 0)
            audio.waitForBlocks(1);
    }
    audio.waitForBlocks(2);
    audio.stop();
    EXPECT_EQ(audio.badSamples(), 0);
}

} // namespace
