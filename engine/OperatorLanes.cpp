#include "engine/OperatorLanes.h"

#include "engine/OperatorPlan.h"
#include "engine/SimdDispatch.h"
#include "engine/SineTableLanes.h"

#if KF_HAS_AVX2_PATH
#include <immintrin.h>
#endif

namespace kf
{

namespace
{

// Below this many chains the vector loop does not pay: its chain of dependent table reads is
// about three times as long as the plain code's, which runs two chains side by side, so a few
// notes run in the plain pairs (measured with BM_FeedbackSineLanes: 4 notes lose, 8 win).
constexpr int kMinVectorChains = 6;

#if KF_HAS_AVX2_PATH
// Eight int32 lanes, one note each, with the integer operations of the feedback sine kernel.
// Each does lane by lane what the plain code does to one note's words, so the same bits:
// - words add with wrap-around (the plain code's unsigned 32-bit arithmetic);
// - the history sum shifts arithmetically by its own lane's bit count;
// - the table interpolation delta × fraction fits 32 bits (|delta| < 2^17, fraction < 2^14; a
//   test checks the table), so it needs no 64-bit product;
// - y × gain does (|y| <= 2^24, gain < 2^31): the even and the odd lanes are multiplied as
//   64-bit products, and bits 24..55 of each are the int32 the plain code keeps.
struct Lanes8
{
    __m256i v;

    KF_TARGET_AVX2 static Lanes8 load(const int32_t* p) noexcept
    {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
    }
    KF_TARGET_AVX2 void store(int32_t* p) const noexcept
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    KF_TARGET_AVX2 friend Lanes8 operator+(Lanes8 a, Lanes8 b) noexcept
    {
        return {_mm256_add_epi32(a.v, b.v)};
    }
    // a >> bits, arithmetic, each lane by its own count (0..31).
    KF_TARGET_AVX2 static Lanes8 shiftRight(Lanes8 a, Lanes8 bits) noexcept
    {
        return {_mm256_srav_epi32(a.v, bits.v)};
    }

    // The sine table read of sinLookup in every lane.
    KF_TARGET_AVX2 static Lanes8 sine(Lanes8 phase, const int* table) noexcept
    {
        return {sineTableLanes8(phase.v, table)};
    }

    // (y × gain) >> 24 in every lane, the product in 64 bits.
    KF_TARGET_AVX2 static Lanes8 applyGain(Lanes8 y, Lanes8 gain) noexcept
    {
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(y.v, gain.v), 24);
        const __m256i oddProduct =
            _mm256_mul_epi32(_mm256_srli_epi64(y.v, 32), _mm256_srli_epi64(gain.v, 32));
        const __m256i odd = _mm256_slli_epi64(_mm256_srli_epi64(oddProduct, 24), 32);
        return {_mm256_blend_epi32(even, odd, 0xAA)};
    }
};

// The feedback sine kernel across 8 × Vectors notes: per sample, each lane does what
// feedbackSineKernel does for its note,
//   gain += step; out = applyGain(sine(phase + ((h0 + h1) >> bits)), gain);
//   h0 = h1; h1 = out; phase += freq.
// The vectors are independent chains, so their latencies overlap. Lanes past `count` run on
// zeros and are thrown away.
template <int Vectors> KF_TARGET_AVX2 void feedbackSineVectors(const FeedbackLane* lanes, int count) noexcept
{
    constexpr int kLanes = 8 * Vectors;
    int32_t phase[kLanes] = {}, freq[kLanes] = {}, gain[kLanes] = {}, step[kLanes] = {};
    int32_t bits[kLanes] = {}, h0[kLanes] = {}, h1[kLanes] = {};
    for (int l = 0; l < count; ++l)
    {
        const OpState& op = *lanes[l].op;
        phase[l] = op.phase;
        freq[l] = op.freq;
        gain[l] = op.gain0;
        step[l] = static_cast<int32_t>(detail::gainStep(op)); // |step| < 2^25: the gains fit lanes
        bits[l] = detail::feedbackBits(lanes[l].alg->shift);
        h0[l] = lanes[l].alg->hist0;
        h1[l] = lanes[l].alg->hist1;
    }
    Lanes8 p[Vectors], f[Vectors], g[Vectors], s[Vectors], b[Vectors], a0[Vectors], a1[Vectors];
    for (int k = 0; k < Vectors; ++k)
    {
        p[k] = Lanes8::load(phase + 8 * k);
        f[k] = Lanes8::load(freq + 8 * k);
        g[k] = Lanes8::load(gain + 8 * k);
        s[k] = Lanes8::load(step + 8 * k);
        b[k] = Lanes8::load(bits + 8 * k);
        a0[k] = Lanes8::load(h0 + 8 * k);
        a1[k] = Lanes8::load(h1 + 8 * k);
    }
    // Each lane's destination, and whether its samples are added (keep = all ones) or
    // overwritten (keep = 0): dest = (dest & keep) + out.
    int32_t* dest[kLanes];
    uint32_t keep[kLanes];
    for (int l = 0; l < count; ++l)
    {
        dest[l] = lanes[l].dest;
        keep[l] = lanes[l].add ? ~0u : 0u;
    }
    const int* table = fmTables().sine.data();
    int32_t out[2][kLanes];
    for (int j = 0; j < kFmBlockSize; ++j)
    {
        int32_t* now = out[j & 1];
        for (int k = 0; k < Vectors; ++k)
        {
            g[k] = g[k] + s[k];
            const Lanes8 y = Lanes8::sine(p[k] + Lanes8::shiftRight(a0[k] + a1[k], b[k]), table);
            const Lanes8 o = Lanes8::applyGain(y, g[k]);
            o.store(now + 8 * k);
            a0[k] = a1[k];
            a1[k] = o;
            p[k] = p[k] + f[k];
        }
        // The samples of the step before go to their notes while this one's chain is on its way.
        if (j > 0)
        {
            const int32_t* before = out[(j - 1) & 1];
            for (int l = 0; l < count; ++l)
                dest[l][j - 1] = static_cast<int32_t>((static_cast<uint32_t>(dest[l][j - 1]) & keep[l]) +
                                                      static_cast<uint32_t>(before[l]));
        }
    }
    const int32_t* last = out[(kFmBlockSize - 1) & 1];
    for (int l = 0; l < count; ++l)
        dest[l][kFmBlockSize - 1] = static_cast<int32_t>(
            (static_cast<uint32_t>(dest[l][kFmBlockSize - 1]) & keep[l]) + static_cast<uint32_t>(last[l]));
    for (int k = 0; k < Vectors; ++k)
    {
        a0[k].store(h0 + 8 * k);
        a1[k].store(h1 + 8 * k);
    }
    for (int l = 0; l < count; ++l)
    {
        lanes[l].alg->hist0 = h0[l];
        lanes[l].alg->hist1 = h1[l];
    }
}
#endif

// The plain code: chains two at a time, the odd one alone.
void feedbackSinePlain(const FeedbackLane* lanes, int count) noexcept
{
    int l = 0;
    for (; l + 1 < count; l += 2)
    {
        const FeedbackLane& a = lanes[l];
        const FeedbackLane& b = lanes[l + 1];
        detail::runFeedbackSinePair(*a.op, *a.alg, a.dest, a.add, *b.op, *b.alg, b.dest, b.add);
    }
    if (l < count)
        detail::runFeedbackSine(*lanes[l].op, *lanes[l].alg, lanes[l].dest, lanes[l].add);
}

// Returns how many of the chains ran in vector lanes.
int runChains(const FeedbackLane* lanes, int count) noexcept
{
#if KF_HAS_AVX2_PATH
    if (simdLevel() >= SimdLevel::avx2 && count >= kMinVectorChains)
    {
        // The chains whose gains fit lanes run there, the others in plain code.
        FeedbackLane vector[kMaxLaneNotes], plain[kMaxLaneNotes];
        int vectorCount = 0, plainCount = 0;
        for (int l = 0; l < count; ++l)
        {
            if (detail::gainsFitLanes(*lanes[l].op))
                vector[vectorCount++] = lanes[l];
            else
                plain[plainCount++] = lanes[l];
        }
        if (vectorCount >= kMinVectorChains)
        {
            if (vectorCount > 8)
                feedbackSineVectors<2>(vector, vectorCount);
            else
                feedbackSineVectors<1>(vector, vectorCount);
            feedbackSinePlain(plain, plainCount);
            return vectorCount;
        }
    }
#endif
    feedbackSinePlain(lanes, count);
    return 0;
}

} // namespace

void runFeedbackSineLanes(const FeedbackLane* lanes, int count) noexcept
{
    for (int first = 0; first < count; first += kMaxLaneNotes)
        runChains(lanes + first, count - first < kMaxLaneNotes ? count - first : kMaxLaneNotes);
}

LaneCount renderOperatorLanes(const OperatorPass* passes, int count) noexcept
{
    LaneCount counted;
    const SimdLevel level = simdLevel();
    for (int first = 0; first < count; first += kMaxLaneNotes)
    {
        const int n = count - first < kMaxLaneNotes ? count - first : kMaxLaneNotes;
        const OperatorPass* group = passes + first;
        detail::Plan plans[kMaxLaneNotes];
        FeedbackLane chains[kMaxLaneNotes];
        int chainCount = 0;
        // The notes share nothing, so only each note's own order of operators matters: all run up
        // to their feedback chains, the chains run together, then all finish.
        for (int i = 0; i < n; ++i)
        {
            plans[i] = detail::planPass(group[i]);
            const detail::Plan& plan = plans[i];
            if (plan.feedbackSine < 0)
            {
                detail::runSteps(plan, 0, plan.count, *group[i].alg, level);
                continue;
            }
            detail::runSteps(plan, 0, plan.feedbackSine, *group[i].alg, level);
            const detail::Step& s = plan.steps[plan.feedbackSine];
            chains[chainCount++] = {s.op, group[i].alg, s.dest, s.add};
        }
        counted.chains += chainCount;
        counted.inLanes += runChains(chains, chainCount);
        for (int i = 0; i < n; ++i)
        {
            const detail::Plan& plan = plans[i];
            if (plan.feedbackSine >= 0)
                detail::runSteps(plan, plan.feedbackSine + 1, plan.count, *group[i].alg, level);
            detail::advancePhases(*group[i].ops);
        }
    }
    return counted;
}

} // namespace kf
