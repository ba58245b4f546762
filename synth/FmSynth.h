#pragma once

#include "engine/PannerShadowTable.h"
#include "synth/AudioChannels.h"
#include "synth/FmVoice.h"
#include "synth/MotionPhases.h"
#include "synth/NoteKorva.h"
#include "synth/SynthSettings.h"
#include "synth/TypeTemplates.h"
#include "synth/VoicePreparation.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kf
{

// The synthesizer inside the processor: MIDI dispatch, a fixed pool of 20 voice slots (16
// sound at full level, the spare four let stolen notes fade out), phrases and placement
// counters, and the mix of the voices into the block's output and the echo send. Everything
// runs on the audio thread except construction and prepare; nothing allocates after
// construction.
class FmSynth
{
public:
    static constexpr int kNumSlots = 20;
    static constexpr int kMaxSounding = 16;

    FmSynth();

    void prepare(double sampleRate);
    void resetVoices();
    // Back to the NOTE KORVA counters of a new synthesizer. Loads and prepares keep them (ALT and
    // SCATTER carry on); this is for a harness that plays unrelated inputs on one instance.
    void restartPlacementCounters() { counters = PlacementCounters{}; }

    void setSettings(const SynthSettings& s) { settings = s; }
    const SynthSettings& getSettings() const { return settings; }

    // One MIDI event as raw bytes; the channel is ignored.
    void handleMidiEvent(const uint8_t* data, int size);
    void noteOn(int key, int velocity);
    void noteOff(int key);

    // Renders `count` samples from `start` into the output and the send.
    void renderRange(const AudioChannels& output, int start, int count, const AudioChannels& send);

    double getSampleRate() const { return sampleRate; }
    int getPitchBend() const { return pitchBend; }
    bool isSustainDown() const { return sustain; }
    // The pitch word the voices get for the wheel: two thirds of the engine's own range.
    int enginePitchWord() const { return 8192 + (2 * (pitchBend - 8192)) / 3; }
    int64_t getNoteStarts() const { return noteStarts; }
    int64_t getPhraseClock() const { return phraseClock; }
    const MotionPhases& getMotionPhases() const { return phases; }
    const TypeVoices& getTypeVoices() const { return *typeVoices; }

    const FmVoice& voice(int slot) const { return *voices[static_cast<size_t>(slot)]; }
    int activeVoiceCount() const;
    int soundingVoiceCount() const; // active and not fading

private:
    void sustainChanged(bool down);
    void releaseAll();
    // The two phases of renderRange over at most kChunk samples: the voices' blocks rendered
    // ahead in time order (renderAhead), then each voice mixed in slot order.
    static constexpr int kChunk = (FmVoice::kQueuedBlocks - 1) * FmVoice::kBlock;
    void renderAhead(int count, int32_t pitchWord);

    PannerShadowTable shadowTable; // shared by all voices' panners (so declared first), built in prepare
    std::array<std::unique_ptr<FmVoice>, kNumSlots> voices;
    SynthSettings settings;
    double sampleRate = 48000.0;
    int pitchBend = 8192;
    bool sustain = false;
    int64_t noteStarts = 0;
    std::unique_ptr<TypeVoices> typeVoices;
    MotionPhases phases;
    Random phraseRandom{kPhraseRandomSeedAtConstruction};
    bool firstPhrase = true;
    int64_t phraseClock = 0;
    PlacementCounters counters;
    PreparedVoice prepared; // scratch for note starts, kept here so note-on needs no stack record copies
};

} // namespace kf
