#include "engine/OperatorKernel.h"

#include <cmath>
#include <limits>

namespace kf
{

namespace
{

// Phases and bus sums wrap modulo 2^32 like the 32-bit words they are; unsigned
// arithmetic keeps the wrap defined.
inline uint32_t u32(int32_t v) noexcept { return static_cast<uint32_t>(v); }
inline int32_t s32(uint32_t v) noexcept { return static_cast<int32_t>(v); }

// Shift for a feedback history sum: (shift + 1) with shift limited to 0..15 (a state
// holding any other value below 16 still shifts by a defined amount).
inline int feedbackBits(int32_t shift) noexcept { return (shift < 0 ? 0 : (shift > 15 ? 15 : shift)) + 1; }

// (h0 + h1) >> bits, the sum wrapped to 32 bits as the engine's int32 words do.
inline uint32_t feedbackTerm(int32_t h0, int32_t h1, int bits) noexcept
{
    return u32(s32(u32(h0) + u32(h1)) >> bits);
}

// Gain ramp over the block: gain(j) = gain0 + (j + 1) × step with
// step = (gain1 − gain0 + 32) >> 6. Kept in 64 bits so that no state overflows.
inline int64_t gainStep(const OpState& op) noexcept
{
    return (static_cast<int64_t>(op.gain1) - op.gain0 + 32) >> 6;
}

// out(j) = (y × gain) >> 24, the product in 64 bits.
inline int32_t applyGain(int64_t y, int64_t gain) noexcept { return static_cast<int32_t>((y * gain) >> 24); }

template <bool Add>
inline void store(int32_t* dest, int j, int32_t v) noexcept
{
    if constexpr (Add)
        dest[j] = s32(u32(dest[j]) + u32(v));
    else
        dest[j] = v;
}

constexpr FmBlock kZeroBlock{};

template <bool Add>
void pureSineKernel(const OpState& op, int32_t* dest) noexcept
{
    const int64_t step = gainStep(op);
    const uint32_t freq = u32(op.freq);
    int64_t gain = op.gain0;
    uint32_t phase = u32(op.phase);
#pragma GCC unroll 8
    for (int j = 0; j < kFmBlockSize; ++j)
    {
        gain += step;
        store<Add>(dest, j, applyGain(sinLookup(s32(phase)), gain));
        phase += freq;
    }
}

template <bool Add>
void modulatedSineKernel(const OpState& op, const int32_t* input, int32_t* dest) noexcept
{
    // input and dest may be the same bus (read bus 1, overwrite bus 1): each sample is
    // read before it is written.
    const int64_t step = gainStep(op);
    const uint32_t freq = u32(op.freq);
    int64_t gain = op.gain0;
    uint32_t phase = u32(op.phase);
#pragma GCC unroll 8
    for (int j = 0; j < kFmBlockSize; ++j)
    {
        gain += step;
        const int32_t y = sinLookup(s32(phase + u32(input[j])));
        store<Add>(dest, j, applyGain(y, gain));
        phase += freq;
    }
}

template <bool Add>
void feedbackSineKernel(const OpState& op, AlgFeedback& alg, int32_t* dest) noexcept
{
    const int bits = feedbackBits(alg.shift);
    const int64_t step = gainStep(op);
    const uint32_t freq = u32(op.freq);
    int64_t gain = op.gain0;
    uint32_t phase = u32(op.phase);
    int32_t h0 = alg.hist0;
    int32_t h1 = alg.hist1;
    for (int j = 0; j < kFmBlockSize; ++j)
    {
        gain += step;
        const int32_t y = sinLookup(s32(phase + feedbackTerm(h0, h1, bits)));
        const int32_t out = applyGain(y, gain);
        store<Add>(dest, j, out);
        h0 = h1;
        h1 = out;
        phase += freq;
    }
    alg.hist0 = h0;
    alg.hist1 = h1;
}

// Waveform sources of the general kernel: next(phase + modulation) → y.
struct LookupWave
{
    int wave;
    int64_t next(uint32_t p) const noexcept { return waveLookup(wave, s32(p)); }
};

inline uint32_t stepNoise(uint32_t n) noexcept { return n * 1664525u + 1013904223u; }

struct NoiseWave
{
    uint32_t state;
    int64_t next(uint32_t) noexcept
    {
        state = stepNoise(state);
        return s32(state) >> 7; // −2^24 ≤ y < 2^24
    }
};

struct PitchedNoiseWave
{
    uint32_t state;
    float lp;
    float b; // filter coefficient, follows the operator's frequency
    float g; // level compensation for the filter's bandwidth

    int64_t next(uint32_t p) noexcept
    {
        state = stepNoise(state);
        const auto n = static_cast<float>(s32(state) >> 7);
        lp = lp + (n - lp) * b;
        const auto k = static_cast<int64_t>(lp * g);
        const int64_t y = (static_cast<int64_t>(sinLookup(s32(p))) * k) >> 24;
        // |y| stays far below 2^31 for any reachable filter state; the limit only keeps
        // the gain product inside 64 bits whatever the state holds.
        constexpr int64_t kLo = std::numeric_limits<int32_t>::min();
        constexpr int64_t kHi = std::numeric_limits<int32_t>::max();
        return y < kLo ? kLo : (y > kHi ? kHi : y);
    }
};

// Feedback = whether either feedback term is active this block. Without it the histories
// are still recorded but no sample waits on the previous one.
template <bool Add, bool Feedback, typename Wave>
void generalKernel(OpState& op, AlgFeedback& alg, const int32_t* input, bool algFeedback, int32_t* dest,
                   Wave& wave) noexcept
{
    // Modulation m(j) = input + own feedback + algorithm feedback, each term present or
    // masked to 0 for the whole block.
    const int32_t* in = input != nullptr ? input : kZeroBlock.data();
    const uint32_t opMask = op.fbShift < kFeedbackOff ? ~0u : 0u;
    const uint32_t algMask = algFeedback ? ~0u : 0u;
    const int opBits = feedbackBits(op.fbShift);
    const int algBits = feedbackBits(alg.shift);

    const int64_t step = gainStep(op);
    const uint32_t freq = u32(op.freq);
    int64_t gain = op.gain0;
    uint32_t phase = u32(op.phase);
    int32_t h0 = op.hist0;
    int32_t h1 = op.hist1;
    int32_t a0 = alg.hist0;
    int32_t a1 = alg.hist1;
    for (int j = 0; j < kFmBlockSize; ++j)
    {
        gain += step;
        uint32_t m = u32(in[j]);
        if constexpr (Feedback)
            m += (feedbackTerm(h0, h1, opBits) & opMask) + (feedbackTerm(a0, a1, algBits) & algMask);
        const int32_t out = applyGain(wave.next(phase + m), gain);
        store<Add>(dest, j, out);
        h0 = h1;
        h1 = out;
        a0 = a1;
        a1 = out;
        phase += freq;
    }
    op.hist0 = h0;
    op.hist1 = h1;
    if (algFeedback)
    {
        alg.hist0 = a0;
        alg.hist1 = a1;
    }
}

template <bool Add, typename Wave>
void generalKernel(OpState& op, AlgFeedback& alg, const int32_t* input, bool algFeedback, int32_t* dest,
                   Wave& wave) noexcept
{
    if (algFeedback || op.fbShift < kFeedbackOff)
        generalKernel<Add, true>(op, alg, input, algFeedback, dest, wave);
    else
        generalKernel<Add, false>(op, alg, input, algFeedback, dest, wave);
}

template <bool Add>
void runGeneral(OpState& op, AlgFeedback& alg, const int32_t* input, bool algFeedback, int32_t* dest) noexcept
{
    if (op.wave == static_cast<int32_t>(OpWave::noise))
    {
        NoiseWave w{op.noise};
        generalKernel<Add>(op, alg, input, algFeedback, dest, w);
        op.noise = w.state;
    }
    else if (op.wave == static_cast<int32_t>(OpWave::pitchedNoise))
    {
        // Once per block: the filter coefficient follows the frequency word
        // (0.9424777960769379 = 0.3 π), limited to 0.00001..1.
        auto b = static_cast<float>(static_cast<double>(op.freq) * 0.9424777960769379 * (1.0 / 16777216.0));
        b = b < 0.00001f ? 0.00001f : (b > 1.0f ? 1.0f : b);
        const float g = 1.2f * std::sqrt((2.0f - b) / b);
        // The filter is a convex mix of samples within ±2^24; a state outside that (never
        // produced here) restarts from 0 so k stays bounded.
        float lp = op.noiseLp;
        if (!(std::fabs(lp) <= 16777216.0f))
            lp = 0.0f;
        PitchedNoiseWave w{op.noise, lp, b, g};
        generalKernel<Add>(op, alg, input, algFeedback, dest, w);
        op.noise = w.state;
        op.noiseLp = w.lp;
    }
    else
    {
        LookupWave w{op.wave};
        generalKernel<Add>(op, alg, input, algFeedback, dest, w);
    }
}

template <bool Add>
void runKernel(OpKernel kernel, OpState& op, AlgFeedback& alg, const int32_t* input, bool algFeedback,
               int32_t* dest) noexcept
{
    switch (kernel)
    {
    case OpKernel::pureSine: pureSineKernel<Add>(op, dest); break;
    case OpKernel::modulatedSine: modulatedSineKernel<Add>(op, input != nullptr ? input : kZeroBlock.data(), dest); break;
    case OpKernel::feedbackSine: feedbackSineKernel<Add>(op, alg, dest); break;
    case OpKernel::general: runGeneral<Add>(op, alg, input, algFeedback, dest); break;
    }
}

} // namespace

void startOperator(OpState& op, int column, int wave, int feedback) noexcept
{
    op = OpState{};
    op.noise = kNoiseSeeds[static_cast<std::size_t>(AlgorithmTable::limitColumn(column))];
    op.wave = wave < 0 ? 0 : (wave >= kNumOpWaves ? kNumOpWaves - 1 : wave);
    op.fbShift = feedbackShiftFor(feedback);
}

void runOperatorKernel(OpKernel kernel, OpState& op, AlgFeedback& alg, const int32_t* input, bool algFeedback,
                       int32_t* dest, bool add) noexcept
{
    if (add)
        runKernel<true>(kernel, op, alg, input, algFeedback, dest);
    else
        runKernel<false>(kernel, op, alg, input, algFeedback, dest);
}

void renderOperators(int algorithm, std::array<OpState, AlgorithmTable::kNumColumns>& ops, AlgFeedback& alg,
                     FmBlock& bus1, FmBlock& bus2, int32_t* output, int32_t* const* columnDest) noexcept
{
    const AlgorithmTable::Row& row = AlgorithmTable::row(algorithm);
    int32_t* const buffers[3] = {output, bus1.data(), bus2.data()};
    bool hasContent[3] = {true, false, false};
    const bool algFeedbackOn = alg.shift < kFeedbackOff;

    for (int c = 0; c < AlgorithmTable::kNumColumns; ++c)
    {
        const int32_t cell = row[static_cast<std::size_t>(c)];
        const int out = AlgorithmTable::outputOf(cell);
        const bool add = AlgorithmTable::addsOf(cell);
        const int in = AlgorithmTable::inputOf(cell);
        const int fb = AlgorithmTable::feedbackOf(cell);
        OpState& op = ops[static_cast<std::size_t>(c)];

        int32_t* separate = (columnDest != nullptr && out == 0) ? columnDest[c] : nullptr;

        if (op.gain0 < kSilentGain && op.gain1 < kSilentGain)
        {
            // Silent: nothing written; an overwriting writer leaves its buffer empty.
            if (!add)
                hasContent[out] = false;
        }
        else
        {
            const bool doAdd = add && hasContent[out] && separate == nullptr;
            const bool inputActive = in != 0 && hasContent[in];
            // Feedback bits 1 and 2 (algorithms 4 and 6) have no effect.
            const bool algFeedback = !inputActive && fb == AlgorithmTable::kSelfFeedback && algFeedbackOn;
            const OpKernel kernel = chooseKernel(op, inputActive, algFeedback);
            int32_t* dest = separate != nullptr ? separate : buffers[out];
            runOperatorKernel(kernel, op, alg, inputActive ? buffers[in] : nullptr, algFeedback, dest, doAdd);
            hasContent[out] = true;
        }
        op.phase = s32(u32(op.phase) + u32(op.freq) * static_cast<uint32_t>(kFmBlockSize));
    }
}

} // namespace kf
