// Any bytes as the state a host hands back. Restoring them must not crash, and afterwards the
// instrument must still play: a few blocks with notes come out finite and within ±1.0.
//
// One processor serves every input (building one per input would leave a handful of runs a
// second). Before each input it is brought back to a fresh instance's state and prepared, which
// restores every parameter, drops any imported voice and empties the voices and the echo.
#include "plugin/KorvaFmProcessor.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr int kBlock = 256;
constexpr int kBlocks = 6;

void renderAndCheck(KorvaFmProcessor& processor)
{
    processor.prepareToPlay(48000.0, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (int b = 0; b < kBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(127)), 0);
            midi.addEvent(juce::MidiMessage::noteOn(1, 31, juce::uint8(90)), 40);
            midi.addEvent(juce::MidiMessage::noteOn(1, 96, juce::uint8(1)), 200);
        }
        if (b == 3)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 10);
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < kBlock; ++i)
            {
                const float s = buffer.getSample(ch, i);
                if (!std::isfinite(s) || std::abs(s) > 1.0f)
                    std::abort();
            }
    }
}

struct Instrument
{
    juce::ScopedJuceInitialiser_GUI juceRuntime; // the parameter state needs a message manager
    KorvaFmProcessor processor{juce::File()}; // the user's presets play no part in a state
    juce::MemoryBlock freshState;
    Instrument() { processor.getStateInformation(freshState); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Instrument instrument;
    auto& processor = instrument.processor;
    if (size > 1u << 20)
        return 0;

    processor.setStateInformation(instrument.freshState.getData(),
                                  static_cast<int>(instrument.freshState.getSize()));
    processor.setStateInformation(data, static_cast<int>(size));
    renderAndCheck(processor);

    // Whatever was accepted must survive a save and restore unchanged.
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    processor.setStateInformation(instrument.freshState.getData(),
                                  static_cast<int>(instrument.freshState.getSize()));
    processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    juce::MemoryBlock again;
    processor.getStateInformation(again);
    if (again != saved)
        std::abort();
    return 0;
}
