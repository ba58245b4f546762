#pragma once

#include "plugin/KorvaFmProcessor.h"

#include <cstddef>
#include <cstdint>

namespace kf::fuzz
{

// Restores host states into one processor, one after another, each as if into a new instance.
// Building a processor per input would leave a few dozen runs a second; one processor serves
// them all instead, and it is brought back to a new instance's sound around each input: after
// an input it takes, the parameters and root properties of a new instance's state (which also
// drops any imported voice), and before notes sound again, a prepare (voices, echo, output
// stage) and the placement counters of a new synth. The same input therefore gives the same
// audio and saved state whatever ran before it.
//
// Most inputs are refused (not the host's wrapper, not XML, another root); those leave the
// processor as it was, so they cost one restore attempt and nothing needs undoing after them.
class StateRun
{
public:
    static constexpr int kBlock = 256;
    static constexpr int kBlocks = 4;

    StateRun();

    // Restores `data` as a host would. When the processor takes it, checks that every parameter
    // holds a value of its range and the imported voice is there exactly when the state holds a
    // valid one, that a few notes come out finite and within full scale, and that saving and
    // restoring into a new instance gives the same state again. A failed check stops the
    // process (FuzzChecks.h).
    void run(const uint8_t* data, size_t size);

    // Whether the last input was taken, what it played (silence when refused) and the state it
    // saved (a new instance's when refused).
    bool accepted() const { return taken; }
    const juce::AudioBuffer<float>& played() const { return audio; }
    const juce::MemoryBlock& saved() const { return savedState; }

private:
    void restore(const void* data, size_t size);
    void restoreNewInstance();
    void checkRestored();
    void playNotes();

    juce::ScopedJuceInitialiser_GUI juceRuntime; // the parameter state needs a message manager
    kf::KorvaFmProcessor processor{juce::File()}; // the user's presets play no part in a state
    juce::MemoryBlock newInstanceState;
    juce::ValueTree newInstanceTree; // newInstanceState as read
    juce::AudioBuffer<float> audio{2, kBlock * kBlocks};
    juce::MemoryBlock savedState, savedAgain;
    juce::MidiBuffer midi;
    bool taken = false;
    bool sounded = false;      // notes played since the last prepare
};

} // namespace kf::fuzz
