/*
 * Moves a pitch offset in a straight line from level to level, one increment per block. keyOn
 * starts at the last level and enters stage 0; each step that reaches its target sets up the next
 * stage. The offset then holds at the third level until keyOff starts the last stage.
 */
#include "engine/PitchEnvelope.h"

#include "engine/FmTables.h"

#include <algorithm>
#include <limits>

namespace kf
{

namespace
{

constexpr int32_t kMaxValue = 99;
// One pitch-level table step is 2^19 log-frequency units (1/32 octave).
constexpr int32_t kLevelStepUnits = 1 << 19;

// A table value of 32 gives 32 × 2^19 = 2^24, one octave up.
int32_t offsetOf(int32_t level)
{
    // Table values are -128..127, so the product stays within ±2^26.
    return pitchEnvLevel(level) * kLevelStepUnits;
}

} // namespace

void PitchEnvelope::keyOn(const std::array<int32_t, kStages>& r, const std::array<int32_t, kStages>& l,
                          int32_t multiplier)
{
    for (int i = 0; i < kStages; ++i)
    {
        rates[static_cast<size_t>(i)] = std::clamp(r[static_cast<size_t>(i)], 0, kMaxValue);
        levels[static_cast<size_t>(i)] = std::clamp(l[static_cast<size_t>(i)], 0, kMaxValue);
    }
    rateMul = std::max(multiplier, 1);
    lvl = offsetOf(levels[3]);
    down = true;
    setupStage(0);
}

void PitchEnvelope::setupStage(int s)
{
    stg = s;
    if (s >= kStages)
        return;
    const auto i = static_cast<size_t>(s);
    tgt = offsetOf(levels[i]);
    // Equal levels count as falling, so such a stage ends at its first step.
    up = lvl < tgt;
    // The multiplier has 16 fraction bits: 65536 keeps rate × time unit as it is, 131072 doubles
    // it.
    const int64_t step = (static_cast<int64_t>(pitchEnvRate(rates[i])) * rateMul * kPitchEnvTimeUnit) >> 16;
    // At least one unit per block, so every stage ends even at absurd sample rates.
    inc = static_cast<int32_t>(std::clamp<int64_t>(step, 1, std::numeric_limits<int32_t>::max()));
}

void PitchEnvelope::keyOff()
{
    if (!down)
        return;
    down = false;
    setupStage(3);
}

int32_t PitchEnvelope::step()
{
    // Stage 3 is set up while the key is still down but waits here for keyOff; stage 4 is
    // finished.
    const bool runs = stg < 3 || (stg == 3 && !down);
    if (!runs)
        return lvl;

    if (up)
    {
        // Summed in 64 bits because inc can be as large as the 32-bit maximum. Any overshoot is
        // dropped at the target.
        const int64_t l = static_cast<int64_t>(lvl) + inc;
        if (l >= tgt)
        {
            lvl = tgt;
            setupStage(stg + 1);
        }
        else
            lvl = static_cast<int32_t>(l);
    }
    else
    {
        const int64_t l = static_cast<int64_t>(lvl) - inc;
        if (l <= tgt)
        {
            lvl = tgt;
            setupStage(stg + 1);
        }
        else
            lvl = static_cast<int32_t>(l);
    }
    return lvl;
}

} // namespace kf
