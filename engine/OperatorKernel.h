#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/AlgorithmTable.h"
#include "engine/FmTables.h"

// The operator pass of a note: operator state, the ten waveforms, the four
// operator kernels with both kinds of feedback, and the per-block routing through the
// algorithm table. Integer-only except the pitched-noise filter; bit-exact.

namespace kf
{

inline constexpr int kFmBlockSize = 64; // samples per engine block
using FmBlock = std::array<int32_t, kFmBlockSize>;

enum class OpWave : int32_t
{
    sine = 0,
    halfSine = 1,
    absSine = 2,
    quarterSine = 3,
    sine2x = 4,
    halfSine2x = 5,
    absSine2x = 6,
    quarterSine2x = 7,
    noise = 8,
    pitchedNoise = 9,
};
inline constexpr int kNumOpWaves = 10; // the WAVE parameter's items name them (synth/ParameterTable.h)

// Feedback shift: 16 = off, else 8 − FEEDBACK (FEEDBACK 1..7 → 7..1). The kernels add the
// sum of the last two outputs shifted right by (shift + 1).
inline constexpr int32_t kFeedbackOff = 16;
constexpr int32_t feedbackShiftFor(int feedback) noexcept
{
    const int v = feedback < 0 ? 0 : (feedback > 7 ? 7 : feedback);
    return v == 0 ? kFeedbackOff : 8 - v;
}

// An operator whose gains at both ends of the block are below this is silent.
inline constexpr int32_t kSilentGain = 1120;

// Noise generator seeds by column (column 0 = OP6 … column 5 = OP1); every note restarts
// from them, so a noise operator plays the same sequence on every note.
inline constexpr std::array<uint32_t, AlgorithmTable::kNumColumns> kNoiseSeeds{
    0x12345678u, 0xB06BD031u, 0x4EA349EAu, 0xECDAC3A3u, 0x8B123D5Cu, 0x2949B715u};

// One operator of a note (one column).
struct OpState
{
    int32_t gain0 = 0;              // linear gain at the end of the previous block (Q24)
    int32_t gain1 = 0;              // linear gain for the end of this block (Q24)
    int32_t freq = 0;               // phase increment per sample for this block
    int32_t phase = 0;              // phase at the start of this block (wraps freely)
    int32_t wave = 0;               // OpWave value 0..9
    int32_t fbShift = kFeedbackOff; // own feedback: 16 off, else 1..7
    int32_t hist0 = 0;              // the operator's last two outputs (own feedback)
    int32_t hist1 = 0;
    uint32_t noise = 0;             // noise generator state
    float noiseLp = 0.0f;           // low-pass filtered noise of PITCHED NOISE
};

// Note-start reset of one operator: phase, gains, histories and filter 0, the column's
// noise seed; wave limited to 0..9, FEEDBACK limited to 0..7, column limited to 0..5.
void startOperator(OpState& op, int column, int wave, int feedback) noexcept;

// The note's algorithm feedback: shift (16 off, else 8 − the voice's feedback) and the
// two-sample history of the operator that feeds back.
struct AlgFeedback
{
    int32_t shift = kFeedbackOff;
    int32_t hist0 = 0;
    int32_t hist1 = 0;
};

// Waveform 0..7 at phase x → unit-scale sample (±2^24). Only the low 24 bits of x count.
// Any other wave value reads as a sine.
inline int32_t waveLookup(int wave, int32_t x) noexcept
{
    uint32_t p = static_cast<uint32_t>(x) & kPhaseMask;
    constexpr uint32_t kHalfCycle = 0x800000u;
    if (wave >= 4 && wave <= 7)
    {
        // The 2X waves: the first half cycle plays the base wave at twice the speed.
        if (p >= kHalfCycle)
            return 0;
        p <<= 1;
        wave -= 4;
    }
    const auto phase = static_cast<int32_t>(p);
    switch (wave)
    {
    case 1: return p >= kHalfCycle ? 0 : sinLookup(phase);
    case 2: return std::abs(sinLookup(phase));
    case 3: return ((p >> 22) & 1u) != 0 ? 0 : std::abs(sinLookup(phase)); // quarters 1 and 3 silent
    default: return sinLookup(phase);
    }
}

// The four operator kernels.
enum class OpKernel
{
    pureSine,
    modulatedSine,
    feedbackSine,
    general,
};

// Kernel choice of step 2.4: any waveform but the sine or the operator's own feedback
// needs the general kernel; otherwise the input, then the algorithm feedback decide.
constexpr OpKernel chooseKernel(const OpState& op, bool inputActive, bool algFeedback) noexcept
{
    if (op.wave != 0 || op.fbShift < kFeedbackOff)
        return OpKernel::general;
    if (inputActive)
        return OpKernel::modulatedSine;
    return algFeedback ? OpKernel::feedbackSine : OpKernel::pureSine;
}

// Runs one kernel over a 64-sample block into dest (adding when `add`), updating the
// operator's histories, noise state and, when `algFeedback`, the algorithm history.
// `input` is the modulation bus or null when inactive. The phase is not advanced (the
// pass does that). Exposed for tests and the benchmark; renderOperators is the engine's
// entry point.
void runOperatorKernel(OpKernel kernel, OpState& op, AlgFeedback& alg, const int32_t* input,
                       bool algFeedback, int32_t* dest, bool add) noexcept;

// The per-block operator pass of a note. `output` is the note output (64 samples, zeroed
// by the caller). When `columnDest` is given (six pointers, one per column), a carrier
// whose column has a non-null entry overwrites that buffer instead of adding into the
// note output. The algorithm is limited to 0..31.
void renderOperators(int algorithm, std::array<OpState, AlgorithmTable::kNumColumns>& ops, AlgFeedback& alg,
                     FmBlock& bus1, FmBlock& bus2, int32_t* output,
                     int32_t* const* columnDest = nullptr) noexcept;

// The arguments of renderOperators, for passing a note's pass around.
struct OperatorPass
{
    int algorithm;
    std::array<OpState, AlgorithmTable::kNumColumns>* ops;
    AlgFeedback* alg;
    FmBlock* bus1;
    FmBlock* bus2;
    int32_t* output;
    int32_t* const* columnDest;
};
void renderOperators(const OperatorPass& pass) noexcept;

// (Several notes' passes run together through renderOperatorLanes, engine/OperatorLanes.h.)

} // namespace kf
