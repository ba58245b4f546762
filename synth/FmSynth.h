#pragma once

#include "engine/PannerShadowTable.h"
#include "synth/AudioChannels.h"
#include "synth/FmVoice.h"
#include "synth/InstrumentSettings.h"
#include "synth/MidiControllerState.h"
#include "synth/MotionPhases.h"
#include "synth/NoteKorva.h"
#include "synth/SynthSettings.h"
#include "synth/TuningHandOver.h"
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
    // Back to a new synthesizer's controllers too (bend ranges, MPE zones, bank selects) and its
    // instrument settings, for the same kind of harness.
    void restartControllers()
    {
        omni = MidiControllerState{};
        perChannel = MidiControllerState{};
        instrument = InstrumentSettings{};
        updateExpressions();
    }

    void setSettings(const SynthSettings& s) { settings = s; }
    const SynthSettings& getSettings() const { return settings; }

    // The player's instrument settings (bend range, MPE, wheel and pressure targets). Cheap when
    // unchanged, so the processor hands them over every block.
    void setInstrumentSettings(const InstrumentSettings& s);
    const InstrumentSettings& getInstrumentSettings() const { return instrument; }
    // The tuning the next note starts play (sounding notes keep their pitch).
    void setTuning(const KeyTuning& t) { tuning = t; }
    const KeyTuning& getTuning() const { return tuning; }

    // One MIDI event as raw bytes. Outside MPE every channel plays the one instrument, as it
    // always did; inside an MPE zone each note follows its own channel.
    void handleMidiEvent(const uint8_t* data, int size);
    void noteOn(int key, int velocity, int channel = 0);
    void noteOff(int key, int channel = 0);

    // Whether an MPE zone is on (by the setting or a controller's configuration message).
    bool isMpeActive() const { return perChannel.zones().anyZone(); }
    const MidiControllerState& controllers() const { return isMpeActive() ? perChannel : omni; }
    // The latest program request (bank × 128 + program) since the last call, or -1.
    int takeProgramRequest() { return omni.takeProgramRequest(); }

    // Renders `count` samples from `start` into the output and the send.
    void renderRange(const AudioChannels& output, int start, int count, const AudioChannels& send);
    // The ranges of one host block, between its events, with the same samples as renderRange.
    // The voices render their blocks ahead at once, but adding those into the output may wait for
    // the next range: through events that move nothing but the notes' expression (which a voice
    // reads only as it starts an engine block), while no voice is fading (a fading voice renders as
    // it is mixed), and for at most kChunk samples. So a stream of per-note bends and pressure
    // does not cut every voice's mix into short pieces. The output holds every range only after
    // finishRanges().
    void playRange(const AudioChannels& output, int start, int count, const AudioChannels& send);
    void finishRanges() { mixWaiting(); }

    double getSampleRate() const { return sampleRate; }
    int getPitchBend() const { return pitchBend; }
    bool isSustainDown() const { return sustain; }
    // The pitch word the voices get for the wheel: two thirds of the engine's own range, which is
    // the ±2 semitones the instrument has always bent by. With any other range, or in MPE, the
    // word rests at the centre and each voice bends by its own exact amount instead.
    int enginePitchWord() const { return legacyBend() ? 8192 + (2 * (pitchBend - 8192)) / 3 : 8192; }
    int64_t getNoteStarts() const { return noteStarts; }
    int64_t getPhraseClock() const { return phraseClock; }
    const MotionPhases& getMotionPhases() const { return phases; }
    const TypeVoices& getTypeVoices() const { return *typeVoices; }

    const FmVoice& voice(int slot) const { return *voices[static_cast<size_t>(slot)]; }
    int activeVoiceCount() const;
    int soundingVoiceCount() const; // active and not fading

    // How the voices' engine blocks ran since construction, for the benchmarks: blocks started
    // ahead of the mix (together, renderOperatorLanes), of those the ones with a feedback chain
    // and the chains that ran in vector lanes, and the 32-sample blocks of fading voices (which
    // render as they are mixed, one note at a time; counted per range, so a fade that ends within
    // a range counts all of it).
    struct EngineBlockCounts
    {
        int64_t together = 0;
        int64_t chains = 0;
        int64_t inLanes = 0;
        int64_t fadingBlocks = 0;
    };
    const EngineBlockCounts& getEngineBlockCounts() const { return engineBlockCounts; }

private:
    void sustainChanged(bool down);
    void controllerMessage(const uint8_t* data, int size);
    void keyPressure(int key, int channel, int value);
    // The wheel bends by the original fixed ±2 semitone word.
    bool legacyBend() const { return !isMpeActive() && omni.bendRangeSemitones(0) == 2.0f; }
    FmVoice::Expression expressionFor(const FmVoice& v) const;
    // The voices' expression from the controllers: of the notes a message on `channel` can move,
    // or of every note (-1).
    void updateExpressions(int channel = -1);
    void releaseAll();
    // The two phases of renderRange over at most kChunk samples: the voices' blocks rendered
    // ahead in time order (renderAhead), then each voice mixed in slot order.
    static constexpr int kChunk = (FmVoice::kQueuedBlocks - 1) * FmVoice::kBlock;
    // Renders ahead the blocks starting within `count` samples from `from` samples past the mix's
    // position.
    void renderAhead(int from, int count, int32_t pitchWord);
    // The samples rendered ahead and not yet mixed (playRange): where they go, and the pitch word
    // of the last range for the voices that render as they are mixed.
    struct Waiting
    {
        AudioChannels output;
        AudioChannels send;
        int start = 0;
        int count = 0;
        int32_t pitchWord = 8192;
    };
    Waiting waiting;
    void mixWaiting();
    static bool movesOnlyExpression(const uint8_t* data, int size);
    EngineBlockCounts engineBlockCounts;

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
    // The controllers twice over: every channel folded into one (the instrument outside MPE) and
    // channel by channel (the MPE zones and their notes).
    MidiControllerState omni;
    MidiControllerState perChannel;
    InstrumentSettings instrument;
    KeyTuning tuning;
    PreparedVoice prepared; // scratch for note starts, kept here so note-on needs no stack record copies
};

} // namespace kf
