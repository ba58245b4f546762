#include "fuzz/StateRun.h"

#include "formats/VoiceHex.h"
#include "fuzz/FuzzChecks.h"
#include "state/PluginState.h"

#include <algorithm>
#include <cmath>

namespace kf::fuzz
{

StateRun::StateRun()
{
    processor.getStateInformation(newInstanceState);
    newInstanceTree =
        kf::readStateBinary(newInstanceState.getData(), static_cast<int>(newInstanceState.getSize()),
                            kf::KorvaFmProcessor::kStateType);
    require(newInstanceTree.isValid(), "a new instance's state reads back");
    midi.ensureSize(256);
}

void StateRun::restore(const void* data, size_t size)
{
    // The size is an int; fuzz inputs stay far below the limit, which only keeps the cast defined.
    processor.setStateInformation(data, static_cast<int>(std::min<size_t>(size, 1u << 30)));
}

void StateRun::restoreNewInstance()
{
    // What restoring newInstanceState does, without reading its text again each time.
    processor.restoreStateTree(newInstanceTree.createCopy());
}

void StateRun::checkRestored()
{
    for (auto* p : processor.getParameters())
    {
        const float normalised = p->getValue();
        require(std::isfinite(normalised) && normalised >= 0.0f && normalised <= 1.0f,
                "every parameter within its range after a restore");
    }
    auto& parameters = processor.getParameterState();
    for (int i = 0; i < kf::params::count; ++i)
    {
        const auto& range = parameters.getParameter(kf::params::idOf(i))->getNormalisableRange();
        const float value = parameters.getRawParameterValue(kf::params::idOf(i))->load();
        require(std::isfinite(value) && value >= range.start && value <= range.end,
                "every value the audio thread reads within its range");
    }
    const auto voiceText = parameters.state.getProperty(kf::stateprops::syxVoice).toString();
    require(processor.hasImportedVoice() == kf::hexToVoice(voiceText).has_value(),
            "an imported voice exactly when the state holds a valid one");
}

void StateRun::playNotes()
{
    if (sounded)
    {
        processor.prepareToPlay(48000.0, kBlock);
        // ALT and SCATTER go on from where the last note left them; a new instance starts anew.
        processor.getSynth().restartPlacementCounters();
    }
    sounded = true;
    for (int b = 0; b < kBlocks; ++b)
    {
        midi.clear();
        if (b == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(127)), 0);
            midi.addEvent(juce::MidiMessage::noteOn(1, 31, juce::uint8(90)), 40);
            midi.addEvent(juce::MidiMessage::noteOn(1, 96, juce::uint8(1)), 200);
        }
        if (b == kBlocks / 2)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 10);
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), 2, b * kBlock, kBlock);
        processor.processBlock(block, midi);
    }
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float s = audio.getSample(ch, i);
            require(std::isfinite(s) && std::abs(s) <= 1.0f, "finite samples within full scale");
        }
}

void StateRun::run(const uint8_t* data, size_t size)
{
    audio.clear();
    // The processor replaces its tree only when it takes a state; a refused one leaves the very
    // same tree in place.
    const juce::ValueTree before = processor.getParameterState().state;
    restore(data, size);
    taken = processor.getParameterState().state != before;
    if (!taken)
    {
        savedState = newInstanceState;
        return;
    }

    checkRestored();
    playNotes();

    // What was accepted must survive a save and a restore into a new instance unchanged.
    processor.getStateInformation(savedState);
    restoreNewInstance();
    restore(savedState.getData(), savedState.getSize());
    processor.getStateInformation(savedAgain);
    require(savedAgain == savedState, "a saved state restores to itself");

    // Back to a new instance's state for the next input. Done here rather than before the next
    // input, so that what this input built is freed within its own run: libFuzzer runs an input
    // a second time, looking for a leak, whenever it leaves more allocations than it frees.
    restoreNewInstance();
}

} // namespace kf::fuzz
