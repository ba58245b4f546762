#include "engine/OperatorKernel.h"

#include "engine/OperatorPlan.h"
#include "engine/SimdDispatch.h"
#include "engine/SineTableLanes.h"

#include <cmath>
#include <limits>

#if KF_HAS_AVX2_PATH
#include <immintrin.h>
#endif

namespace kf
{

using detail::feedbackBits;
using detail::gainsFitLanes;
using detail::gainStep;
using detail::Plan;
using detail::Step;

namespace
{

// Phases and bus sums wrap modulo 2^32 like the 32-bit words they are; unsigned
// arithmetic keeps the wrap defined.
inline uint32_t u32(int32_t v) noexcept { return static_cast<uint32_t>(v); }
inline int32_t s32(uint32_t v) noexcept { return static_cast<int32_t>(v); }

// (h0 + h1) >> bits, the sum wrapped to 32 bits as the engine's int32 words do.
inline uint32_t feedbackTerm(int32_t h0, int32_t h1, int bits) noexcept
{
    return u32(s32(u32(h0) + u32(h1)) >> bits);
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

// Two feedback sine kernels (of two notes) in one loop. Each sample of a feedback chain waits for
// the one before it, so one chain leaves the processor mostly idle; two independent chains run in
// the time of one. Each chain computes exactly what feedbackSineKernel computes.
template <bool AddA, bool AddB>
void feedbackSinePair(const OpState& opA, AlgFeedback& algA, int32_t* destA, const OpState& opB,
                      AlgFeedback& algB, int32_t* destB) noexcept
{
    const int bitsA = feedbackBits(algA.shift);
    const int bitsB = feedbackBits(algB.shift);
    const int64_t stepA = gainStep(opA);
    const int64_t stepB = gainStep(opB);
    const uint32_t freqA = u32(opA.freq);
    const uint32_t freqB = u32(opB.freq);
    int64_t gainA = opA.gain0;
    int64_t gainB = opB.gain0;
    uint32_t phaseA = u32(opA.phase);
    uint32_t phaseB = u32(opB.phase);
    int32_t a0 = algA.hist0, a1 = algA.hist1;
    int32_t b0 = algB.hist0, b1 = algB.hist1;
    for (int j = 0; j < kFmBlockSize; ++j)
    {
        gainA += stepA;
        gainB += stepB;
        const int32_t outA = applyGain(sinLookup(s32(phaseA + feedbackTerm(a0, a1, bitsA))), gainA);
        const int32_t outB = applyGain(sinLookup(s32(phaseB + feedbackTerm(b0, b1, bitsB))), gainB);
        store<AddA>(destA, j, outA);
        store<AddB>(destB, j, outB);
        a0 = a1;
        a1 = outA;
        b0 = b1;
        b1 = outB;
        phaseA += freqA;
        phaseB += freqB;
    }
    algA.hist0 = a0;
    algA.hist1 = a1;
    algB.hist0 = b0;
    algB.hist1 = b1;
}

#if KF_HAS_AVX2_PATH
// The pure and modulated sine kernels eight samples at a time. The same integer operations as
// the scalar kernels, lane by lane, so the same bits:
// - the table interpolation delta × fraction fits 32 bits (|delta| < 2^17, fraction < 2^14;
//   the sine table's deltas are checked by a test), so it needs no 64-bit product;
// - y × gain does (|y| <= 2^24, gain < 2^31): the even and the odd lanes are multiplied as
//   64-bit products, and bits 24..55 of each are the int32 the scalar code keeps.
// They run when every gain of the block fits a 32-bit lane (gainsFitLanes).

template <bool Add, bool Modulated>
KF_TARGET_AVX2 void sineKernelWide(const OpState& op, const int32_t* input, int32_t* dest) noexcept
{
    const int64_t step = gainStep(op);
    const uint32_t freq = u32(op.freq);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Phase of sample j: phase + j freq (wrapping); gain of sample j: gain0 + (j + 1) step.
    __m256i phase =
        _mm256_add_epi32(_mm256_set1_epi32(op.phase), _mm256_mullo_epi32(lane, _mm256_set1_epi32(op.freq)));
    const __m256i phaseStep = _mm256_set1_epi32(s32(freq * 8u));
    __m256i gain = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(op.gain0 + step)),
                                    _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int32_t>(step))));
    const __m256i gainStep8 = _mm256_set1_epi32(static_cast<int32_t>(8 * step));
    const int* table = fmTables().sine.data();
    for (int j = 0; j < kFmBlockSize; j += 8)
    {
        __m256i p = phase;
        if constexpr (Modulated)
            p = _mm256_add_epi32(p, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input + j)));
        const __m256i y = sineTableLanes8(p, table);
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(y, gain), 24);
        const __m256i oddProduct = _mm256_mul_epi32(_mm256_srli_epi64(y, 32), _mm256_srli_epi64(gain, 32));
        const __m256i odd = _mm256_slli_epi64(_mm256_srli_epi64(oddProduct, 24), 32);
        __m256i out = _mm256_blend_epi32(even, odd, 0xAA);
        auto* d = reinterpret_cast<__m256i*>(dest + j);
        if constexpr (Add)
            out = _mm256_add_epi32(out, _mm256_loadu_si256(d));
        _mm256_storeu_si256(d, out);
        phase = _mm256_add_epi32(phase, phaseStep);
        gain = _mm256_add_epi32(gain, gainStep8);
    }
}

// The same sixteen samples at a time.
template <bool Add, bool Modulated>
KF_TARGET_AVX512 void sineKernelWider(const OpState& op, const int32_t* input, int32_t* dest) noexcept
{
    const int64_t step = gainStep(op);
    const uint32_t freq = u32(op.freq);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i phase =
        _mm512_add_epi32(_mm512_set1_epi32(op.phase), _mm512_mullo_epi32(lane, _mm512_set1_epi32(op.freq)));
    const __m512i phaseStep = _mm512_set1_epi32(s32(freq * 16u));
    __m512i gain = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(op.gain0 + step)),
                                    _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int32_t>(step))));
    const __m512i gainStep16 = _mm512_set1_epi32(static_cast<int32_t>(16 * step));
    const int* table = fmTables().sine.data();
    for (int j = 0; j < kFmBlockSize; j += 16)
    {
        __m512i p = phase;
        if constexpr (Modulated)
            p = _mm512_add_epi32(p, _mm512_loadu_si512(input + j));
        const __m512i y = sineTableLanes16(p, table);
        constexpr __mmask8 all = 0xFF; // (the zero-masked forms: see sineTableLanes16)
        const __m512i even = _mm512_maskz_srli_epi64(all, _mm512_maskz_mul_epi32(all, y, gain), 24);
        const __m512i oddProduct = _mm512_maskz_mul_epi32(all, _mm512_maskz_srli_epi64(all, y, 32),
                                                          _mm512_maskz_srli_epi64(all, gain, 32));
        const __m512i odd = _mm512_maskz_slli_epi64(all, _mm512_maskz_srli_epi64(all, oddProduct, 24), 32);
        __m512i out = _mm512_mask_blend_epi32(0xAAAA, even, odd);
        if constexpr (Add)
            out = _mm512_add_epi32(out, _mm512_loadu_si512(dest + j));
        _mm512_storeu_si512(dest + j, out);
        phase = _mm512_add_epi32(phase, phaseStep);
        gain = _mm512_add_epi32(gain, gainStep16);
    }
}

// The vector copy of a sine kernel for the level (AVX2 or AVX-512).
template <bool Add, bool Modulated>
void sineKernelVector(SimdLevel level, const OpState& op, const int32_t* input, int32_t* dest) noexcept
{
    if (level == SimdLevel::avx512)
        sineKernelWider<Add, Modulated>(op, input, dest);
    else
        sineKernelWide<Add, Modulated>(op, input, dest);
}
#endif

template <bool Add>
void runKernel(OpKernel kernel, OpState& op, AlgFeedback& alg, const int32_t* input, bool algFeedback,
               int32_t* dest, SimdLevel level) noexcept
{
#if KF_HAS_AVX2_PATH
    if (level != SimdLevel::baseline && gainsFitLanes(op))
    {
        if (kernel == OpKernel::pureSine)
            return sineKernelVector<Add, false>(level, op, nullptr, dest);
        if (kernel == OpKernel::modulatedSine && input != nullptr)
            return sineKernelVector<Add, true>(level, op, input, dest);
    }
#else
    (void)level;
#endif
    switch (kernel)
    {
    case OpKernel::pureSine: pureSineKernel<Add>(op, dest); break;
    case OpKernel::modulatedSine: modulatedSineKernel<Add>(op, input != nullptr ? input : kZeroBlock.data(), dest); break;
    case OpKernel::feedbackSine: feedbackSineKernel<Add>(op, alg, dest); break;
    case OpKernel::general: runGeneral<Add>(op, alg, input, algFeedback, dest); break;
    }
}

void runKernel(OpKernel kernel, OpState& op, AlgFeedback& alg, const int32_t* input, bool algFeedback,
               int32_t* dest, bool add, SimdLevel level) noexcept
{
    if (add)
        runKernel<true>(kernel, op, alg, input, algFeedback, dest, level);
    else
        runKernel<false>(kernel, op, alg, input, algFeedback, dest, level);
}

} // namespace

Plan detail::planPass(const OperatorPass& pass) noexcept
{
    const AlgorithmTable::Row& row = AlgorithmTable::row(pass.algorithm);
    int32_t* const buffers[3] = {pass.output, pass.bus1->data(), pass.bus2->data()};
    bool hasContent[3] = {true, false, false};
    const bool algFeedbackOn = pass.alg->shift < kFeedbackOff;

    Plan plan;
    for (int c = 0; c < AlgorithmTable::kNumColumns; ++c)
    {
        const int32_t cell = row[static_cast<std::size_t>(c)];
        const int out = AlgorithmTable::outputOf(cell);
        const bool add = AlgorithmTable::addsOf(cell);
        const int in = AlgorithmTable::inputOf(cell);
        const int fb = AlgorithmTable::feedbackOf(cell);
        OpState& op = (*pass.ops)[static_cast<std::size_t>(c)];

        int32_t* separate = (pass.columnDest != nullptr && out == 0) ? pass.columnDest[c] : nullptr;

        if (op.gain0 < kSilentGain && op.gain1 < kSilentGain)
        {
            // Silent: nothing written; an overwriting writer leaves its buffer empty.
            if (!add)
                hasContent[out] = false;
            continue;
        }
        const bool doAdd = add && hasContent[out] && separate == nullptr;
        const bool inputActive = in != 0 && hasContent[in];
        // Feedback bits 1 and 2 (algorithms 4 and 6) have no effect.
        const bool algFeedback = !inputActive && fb == AlgorithmTable::kSelfFeedback && algFeedbackOn;
        const OpKernel kernel = chooseKernel(op, inputActive, algFeedback);
        if (kernel == OpKernel::feedbackSine)
            plan.feedbackSine = plan.count;
        plan.steps[plan.count++] = {kernel, &op, inputActive ? buffers[in] : nullptr,
                                    separate != nullptr ? separate : buffers[out], doAdd, algFeedback};
        hasContent[out] = true;
    }
    return plan;
}

void detail::runSteps(const Plan& plan, int from, int to, AlgFeedback& alg, SimdLevel level) noexcept
{
    for (int i = from; i < to; ++i)
    {
        const Step& s = plan.steps[i];
        runKernel(s.kernel, *s.op, alg, s.input, s.algFeedback, s.dest, s.add, level);
    }
}

void detail::advancePhases(std::array<OpState, AlgorithmTable::kNumColumns>& ops) noexcept
{
    for (OpState& op : ops)
        op.phase = s32(u32(op.phase) + u32(op.freq) * static_cast<uint32_t>(kFmBlockSize));
}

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
    runKernel(kernel, op, alg, input, algFeedback, dest, add, simdLevel());
}

void renderOperators(const OperatorPass& pass) noexcept
{
    const Plan plan = detail::planPass(pass);
    detail::runSteps(plan, 0, plan.count, *pass.alg, simdLevel());
    detail::advancePhases(*pass.ops);
}

void renderOperators(int algorithm, std::array<OpState, AlgorithmTable::kNumColumns>& ops, AlgFeedback& alg,
                     FmBlock& bus1, FmBlock& bus2, int32_t* output, int32_t* const* columnDest) noexcept
{
    renderOperators(OperatorPass{algorithm, &ops, &alg, &bus1, &bus2, output, columnDest});
}

void detail::runFeedbackSine(const OpState& op, AlgFeedback& alg, int32_t* dest, bool add) noexcept
{
    if (add)
        feedbackSineKernel<true>(op, alg, dest);
    else
        feedbackSineKernel<false>(op, alg, dest);
}

void detail::runFeedbackSinePair(const OpState& a, AlgFeedback& algA, int32_t* destA, bool addA, const OpState& b,
                                 AlgFeedback& algB, int32_t* destB, bool addB) noexcept
{
    if (addA)
    {
        if (addB)
            feedbackSinePair<true, true>(a, algA, destA, b, algB, destB);
        else
            feedbackSinePair<true, false>(a, algA, destA, b, algB, destB);
    }
    else if (addB)
        feedbackSinePair<false, true>(a, algA, destA, b, algB, destB);
    else
        feedbackSinePair<false, false>(a, algA, destA, b, algB, destB);
}

} // namespace kf
