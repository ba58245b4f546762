/*
 * Scales one stereo block by gains that follow a gliding position, either in place or added into
 * running sums. The gain and mixing loops are written once as force-inlined bodies, and thin
 * wrappers compile them for the baseline, AVX2 and AVX-512. The two public functions pick a
 * wrapper through simdLevel() on every call. No state is kept between calls, so a continuous glide
 * needs each call's fromX to be the previous call's toX.
 */
#include "engine/LevelGlide.h"

#include "engine/SimdDispatch.h"

#include <cmath>

namespace kf::levelglide
{

namespace
{

struct Gains
{
    float left[kBlock], right[kBlock];
};

// Written without branches so every copy vectorises it.
KF_FORCE_INLINE void gainsInto(float fromX, float toX, Gains& g)
{
    for (int j = 0; j < kBlock; ++j)
    {
        // j + 1 makes the last sample land exactly on toX: gliding 0 to 1, b runs from 1/32 (left
        // gain 0.984375) to 1 (left gain 0.5).
        const float b = fromX + (toX - fromX) * static_cast<float>(j + 1) / static_cast<float>(kBlock);
        // Stays within 0.5..1 only while positions lie in -1..1; nothing here clamps them.
        const float far = 1.0f - 0.5f * std::abs(b);
        g.left[j] = b > 0.0f ? far : 1.0f;
        g.right[j] = b < 0.0f ? far : 1.0f;
    }
}

KF_FORCE_INLINE void applyInto(float fromX, float toX, float* left, float* right)
{
    // Gains go to a local array first, so the multiply loop has no dependence on how they were
    // computed.
    Gains g;
    gainsInto(fromX, toX, g);
    for (int j = 0; j < kBlock; ++j)
    {
        left[j] *= g.left[j];
        right[j] *= g.right[j];
    }
}

KF_FORCE_INLINE void addScaled(float fromX, float toX, const float* left, const float* right, float* sumLeft,
                               float* sumRight)
{
    Gains g;
    gainsInto(fromX, toX, g);
    for (int j = 0; j < kBlock; ++j)
    {
        sumLeft[j] += g.left[j] * left[j];
        sumRight[j] += g.right[j] * right[j];
    }
}

void applyNarrow(float fromX, float toX, float* left, float* right)
{
    applyInto(fromX, toX, left, right);
}
void addNarrow(float fromX, float toX, const float* left, const float* right, float* sumLeft, float* sumRight)
{
    addScaled(fromX, toX, left, right, sumLeft, sumRight);
}
#if KF_HAS_AVX2_PATH
// Call only where simdLevel() reports the matching instruction set.
KF_TARGET_AVX2 void applyWide(float fromX, float toX, float* left, float* right)
{
    applyInto(fromX, toX, left, right);
}
KF_TARGET_AVX2 void addWide(float fromX, float toX, const float* left, const float* right, float* sumLeft,
                            float* sumRight)
{
    addScaled(fromX, toX, left, right, sumLeft, sumRight);
}
KF_TARGET_AVX512 void applyWider(float fromX, float toX, float* left, float* right)
{
    applyInto(fromX, toX, left, right);
}
KF_TARGET_AVX512 void addWider(float fromX, float toX, const float* left, const float* right, float* sumLeft,
                               float* sumRight)
{
    addScaled(fromX, toX, left, right, sumLeft, sumRight);
}
#endif

} // namespace

void apply(float fromX, float toX, float* left, float* right)
{
#if KF_HAS_AVX2_PATH
    switch (simdLevel())
    {
    case SimdLevel::avx512: applyWider(fromX, toX, left, right); return;
    case SimdLevel::avx2: applyWide(fromX, toX, left, right); return;
    // Leaves the switch for the narrow call below, which is the sole path when the wide copies are
    // not compiled.
    case SimdLevel::baseline: break;
    }
#endif
    applyNarrow(fromX, toX, left, right);
}

// Accumulates, so the sums must hold valid values beforehand.
void addInto(float fromX, float toX, const float* left, const float* right, float* sumLeft, float* sumRight)
{
#if KF_HAS_AVX2_PATH
    switch (simdLevel())
    {
    case SimdLevel::avx512: addWider(fromX, toX, left, right, sumLeft, sumRight); return;
    case SimdLevel::avx2: addWide(fromX, toX, left, right, sumLeft, sumRight); return;
    case SimdLevel::baseline: break;
    }
#endif
    addNarrow(fromX, toX, left, right, sumLeft, sumRight);
}

} // namespace kf::levelglide
