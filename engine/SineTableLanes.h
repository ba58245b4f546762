#pragma once

#include "engine/SimdDispatch.h"

#if KF_HAS_AVX2_PATH
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace kf
{

// The sine table read of sinLookup for eight or sixteen phases at once: table pair k = bits
// 14..23 of the phase ([2k] = delta, [2k + 1] = value) and value + (delta × fraction >> 14), the
// fraction being the phase's low 14 bits. The same integer operations as the plain lookup, lane
// by lane: delta × fraction fits 32 bits (|delta| < 2^17, fraction < 2^14; a test checks the
// table).
//
// Each lane reads its pair as one 64-bit word with a plain load, and the words are sorted into
// deltas and values: a gather instruction, of the two halves or of the words, is slower than its
// loads (measured with BM_PureSine and BM_FeedbackSineLanes). The loads' indices leave the vector
// two at a time, as 64-bit words, which halves the moves out of it.
namespace sinetable
{

KF_FORCE_INLINE long long word(const int32_t* table, uint64_t k) noexcept
{
    long long w; // delta in the low half, value in the high half
    std::memcpy(&w, table + 2 * k, sizeof w);
    return w;
}
KF_FORCE_INLINE uint64_t first(uint64_t two) noexcept
{
    return two & 0xFFFFFFFFu;
}
KF_FORCE_INLINE uint64_t second(uint64_t two) noexcept
{
    return two >> 32;
}

} // namespace sinetable

KF_TARGET_AVX2 inline __m256i sineTableLanes8(__m256i phase, const int32_t* table) noexcept
{
    using namespace sinetable;
    uint64_t k[4]; // the table pairs of two lanes in each
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(k),
                        _mm256_and_si256(_mm256_srli_epi32(phase, 14), _mm256_set1_epi32(1023)));
    const __m256i low = _mm256_setr_epi64x(word(table, first(k[0])), word(table, second(k[0])),
                                           word(table, first(k[1])), word(table, second(k[1])));
    const __m256i high = _mm256_setr_epi64x(word(table, first(k[2])), word(table, second(k[2])),
                                            word(table, first(k[3])), word(table, second(k[3])));
    // [d0 v0 d1 v1 | d2 v2 d3 v3] → [d0 d1 v0 v1 | d2 d3 v2 v3] → [d0 d1 d2 d3 | v0 v1 v2 v3]
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i a = _mm256_permutevar8x32_epi32(low, order);
    const __m256i b = _mm256_permutevar8x32_epi32(high, order);
    const __m256i delta = _mm256_permute2x128_si256(a, b, 0x20);
    const __m256i value = _mm256_permute2x128_si256(a, b, 0x31);
    const __m256i frac = _mm256_and_si256(phase, _mm256_set1_epi32(0x3FFF));
    return _mm256_add_epi32(value, _mm256_srai_epi32(_mm256_mullo_epi32(delta, frac), 14));
}

// (GCC 12 takes the undefined register that some AVX-512 shifts and products start from for a
// variable used uninitialised: the zero-masked forms with every lane kept are the same
// instructions without it.)
constexpr __mmask16 kAllLanes16 = 0xFFFF;

KF_TARGET_AVX512 inline __m512i sineTableLanes16(__m512i phase, const int32_t* table) noexcept
{
    using namespace sinetable;
    uint64_t k[8]; // the table pairs of two lanes in each
    _mm512_storeu_si512(
        k, _mm512_and_si512(_mm512_maskz_srli_epi32(kAllLanes16, phase, 14), _mm512_set1_epi32(1023)));
    const __m512i low =
        _mm512_setr_epi64(word(table, first(k[0])), word(table, second(k[0])), word(table, first(k[1])),
                          word(table, second(k[1])), word(table, first(k[2])), word(table, second(k[2])),
                          word(table, first(k[3])), word(table, second(k[3])));
    const __m512i high =
        _mm512_setr_epi64(word(table, first(k[4])), word(table, second(k[4])), word(table, first(k[5])),
                          word(table, second(k[5])), word(table, first(k[6])), word(table, second(k[6])),
                          word(table, first(k[7])), word(table, second(k[7])));
    // The even 32-bit halves of both (the deltas) and the odd ones (the values), in lane order.
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i delta = _mm512_permutex2var_epi32(low, evens, high);
    const __m512i value = _mm512_permutex2var_epi32(low, _mm512_add_epi32(evens, _mm512_set1_epi32(1)), high);
    const __m512i frac = _mm512_and_si512(phase, _mm512_set1_epi32(0x3FFF));
    return _mm512_add_epi32(value, _mm512_maskz_srai_epi32(kAllLanes16, _mm512_mullo_epi32(delta, frac), 14));
}

} // namespace kf
#endif
