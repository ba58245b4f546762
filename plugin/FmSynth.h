#pragma once

#include "plugin/SynthSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace kf
{

// The synthesizer inside the processor: MIDI dispatch, the note pool and the mix of the
// voices into the block's output and the echo send. Everything here runs on the audio thread
// except prepare.
class FmSynth
{
public:
    static constexpr int kNumSlots = 20;
    static constexpr int kMaxSounding = 16;

    FmSynth();

    void prepare(double sampleRate);
    void resetVoices();

    void setSettings(const SynthSettings& s) { settings = s; }
    const SynthSettings& getSettings() const { return settings; }

    // One MIDI event as raw bytes; the channel is ignored.
    void handleMidiEvent(const uint8_t* data, int size);
    void noteOn(int key, int velocity);
    void noteOff(int key);

    // Renders `count` samples from `start` into the output and the send.
    void renderRange(juce::AudioBuffer<float>& output, int start, int count, juce::AudioBuffer<float>& send);

    double getSampleRate() const { return sampleRate; }
    int getPitchBend() const { return pitchBend; }
    bool isSustainDown() const { return sustain; }
    // The pitch word the voices get for the wheel: two thirds of the engine's own range.
    int enginePitchWord() const { return 8192 + (2 * (pitchBend - 8192)) / 3; }

    // Hooks that let tests observe dispatch until the note pool exists.
    int64_t getNoteStarts() const { return noteStarts; }

private:
    void sustainChanged(bool down);
    void releaseAll();

    SynthSettings settings;
    double sampleRate = 48000.0;
    int pitchBend = 8192;
    bool sustain = false;
    int64_t noteStarts = 0;
    int64_t phraseClock = 0;
};

} // namespace kf
