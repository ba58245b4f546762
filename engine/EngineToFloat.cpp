/*
 * Converts fixed-point samples to float with one loop, built into a wrapper for each instruction
 * set and chosen at run time by the CPU's level.
 */
#include "engine/EngineToFloat.h"

#include "engine/SimdDispatch.h"

namespace kf
{

namespace
{

constexpr float kScale = 1.0f / 268435456.0f; // 2^-28

// Forced inline so that the loop takes on the instruction set of the wrapper around it. A word of
// 2^24 becomes 0.0625; larger words may lose low bits in the cast.
KF_FORCE_INLINE void convert(const int32_t* words, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<float>(words[i]) * kScale;
}

void convertNarrow(const int32_t* words, float* out, int count)
{
    convert(words, out, count);
}
#if KF_HAS_AVX2_PATH
KF_TARGET_AVX2 void convertWide(const int32_t* words, float* out, int count)
{
    convert(words, out, count);
}
KF_TARGET_AVX512 void convertWider(const int32_t* words, float* out, int count)
{
    convert(words, out, count);
}
#endif

} // namespace

void engineToFloat(const int32_t* words, float* out, int count)
{
#if KF_HAS_AVX2_PATH
    switch (simdLevel())
    {
    case SimdLevel::avx512: convertWider(words, out, count); return;
    case SimdLevel::avx2: convertWide(words, out, count); return;
    case SimdLevel::baseline: break;
    }
#endif
    convertNarrow(words, out, count);
}

} // namespace kf
