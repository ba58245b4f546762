#pragma once

#include "engine/OpEnvelope.h"
#include "engine/OperatorKernel.h"
#include "engine/PitchEnvelope.h"
#include "engine/VoiceParams.h"

#include <array>
#include <cstdint>

namespace kf
{

// Everything a note start needs besides the voice record: the key (already transposed and
// limited to 0..127), the velocity and the macro layer's per-operator settings. Per-operator
// arrays are in column order (index 0 = OP6 … 5 = OP1).
struct NoteStart
{
    int key = 60;
    int velocity = 100;
    std::array<int32_t, 6> pitchOffset{}; // log-frequency added to each operator
    // Log-frequency added to the operators that follow the key (a tuning's step away from the
    // key's equal-tempered pitch); fixed-frequency operators ignore the key and so this too.
    int32_t keyPitchOffset = 0;
    std::array<int32_t, 6> wave{};       // 0..9
    std::array<int32_t, 6> feedback{};   // operator self-feedback 0..7
    double lengthScale = 1.0;            // operator envelope time factor
    int32_t rateRatio = kRateRatioUnity; // 48000 / sample rate, 16 fraction bits
};

// One note of the engine: six operators through an algorithm, rendered in 64-sample blocks of
// engine samples. Derives pitches, levels and envelopes from the voice record at note start.
class FmNote
{
public:
    void start(const VoiceParams& voice, const NoteStart& in);

    // Release: every operator envelope and the pitch envelope go to their release stage.
    void keyOff();

    // One engine block into `out` (added to whatever it holds). `pitchWord` is the 14-bit
    // pitch word (8192 = centre). With `columnDest` each carrier writes its own buffer
    // instead (six pointers, null for modulators).
    void renderBlock(int32_t pitchWord, int32_t* out, int32_t* const* columnDest = nullptr);

    // renderBlock in two halves, so the operator passes of several notes can run together
    // (renderOperatorLanes): stepBlock steps the envelopes and sets the operators' gains and
    // frequencies; operatorPass gives the block's pass, to be run once before the next step.
    void stepBlock(int32_t pitchWord);
    OperatorPass operatorPass(int32_t* out, int32_t* const* columnDest = nullptr);

    // Refreshed by the voice before each block.
    std::array<int32_t, 6> placeOffset{}; // log-level added to each modulator (PLACE)
    int32_t vibrato = 0;                  // log-frequency added to every operator (LFO)
    int32_t timbre = 0;                   // log-level added to every modulator (LFO)
    int32_t brightness = 0;               // log-level added to every modulator that is not silent (pressure)

    int algorithm() const { return alg; }
    int32_t basePitch(int column) const { return pitch[static_cast<size_t>(column)]; }
    int32_t frequencyWord(int column) const { return op[static_cast<size_t>(column)].freq; }
    int32_t outputLevel(int column) const { return outLevel[static_cast<size_t>(column)]; }
    const OpEnvelope& envelope(int column) const { return opEnv[static_cast<size_t>(column)]; }
    const PitchEnvelope& pitchEnvelope() const { return pitchEnv; }
    bool isModulator(int column) const { return !carrier[static_cast<size_t>(column)]; }

    // Pieces of note start, exposed for tests.
    static int32_t keyboardLevelScaling(const VoiceParams& voice, int column, int key);
    static int32_t operatorOutputLevel(const VoiceParams& voice, int column, int key, int velocity);
    static int32_t operatorBasePitch(const VoiceParams& voice, int column, int key);

private:
    FmBlock bus1{}, bus2{};
    std::array<OpEnvelope, 6> opEnv{};
    std::array<OpState, 6> op{};
    PitchEnvelope pitchEnv;
    std::array<int32_t, 6> pitch{};
    std::array<int32_t, 6> outLevel{};
    std::array<bool, 6> carrier{};
    // The last table lookup of each operator's gain and frequency word: a note whose level and
    // pitch hold (sustained, or faded to silence) repeats them, and a lookup is a pure function
    // of its argument.
    struct Lookup
    {
        int32_t arg = 0;
        int32_t value = 0;
        bool known = false;
    };
    std::array<Lookup, 6> gainMemo{}, freqMemo{};

    AlgFeedback algFb;
    int alg = 0;
    int32_t rateRatio = kRateRatioUnity;
    double lengthScale = 1.0;
};

} // namespace kf
