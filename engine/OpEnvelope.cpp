#include "engine/OpEnvelope.h"

#include "engine/FmTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kf
{

namespace
{

constexpr int32_t kMaxRate = 99;
constexpr int32_t kMaxLevel = 99;
constexpr int32_t kMaxRateScaling = 27;
constexpr int32_t kMaxQrate = 63;

// Output-level arithmetic in 1/256 octave: the level's scaled value (0..127) counts in steps
// of 64 after halving, the offset puts full output level at just below unity gain.
constexpr int32_t kLevelStep = 64;
constexpr int32_t kLevelOffset = 4256;
constexpr int32_t kMinActual = 16;
// Largest stage level. Voice data in range stays below 4064; the cap keeps any level below
// the attack curve's ceiling (kAttackCeiling >> 16 = 4352), so an attack always progresses.
constexpr int32_t kMaxActual = 4095;

// Attacks jump to this level at once (well above silence), then rise by
// ((kAttackCeiling - level) >> 24) increments per block: 10 at the jump, 1 near the top.
constexpr int32_t kAttackFloor = 0x6B40000;
constexpr int32_t kAttackCeiling = 0x11000000;

int32_t limit(int32_t v, int32_t lo, int32_t hi)
{
    return std::clamp(v, lo, hi);
}

int32_t toInt32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t envelopeRateMul(int32_t rateRatio, double lengthScale)
{
    constexpr double kMinScale = 0.25, kMaxScale = 4.0;
    const double scale = std::isfinite(lengthScale) ? std::clamp(lengthScale, kMinScale, kMaxScale) : 1.0;
    const double m = static_cast<double>(rateRatio) * scale + 0.5;
    if (m < 1.0)
        return 1;
    if (m >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(m);
}

int32_t keyRateScaling(int key, int sensitivity)
{
    constexpr int kKeysPerStep = 3, kFirstStep = 7, kMaxStep = 31, kMaxSensitivity = 7;
    const int k = std::clamp(key, 0, 127);
    const int m = std::clamp(k / kKeysPerStep - kFirstStep, 0, kMaxStep);
    return (std::clamp(sensitivity, 0, kMaxSensitivity) * m) >> 3;
}

void OpEnvelope::keyOn(const std::array<int32_t, kStages>& r, const std::array<int32_t, kStages>& l,
                       int32_t outputLevel, int32_t rateOffset, int32_t multiplier)
{
    for (int i = 0; i < kStages; ++i)
    {
        rates[static_cast<size_t>(i)] = limit(r[static_cast<size_t>(i)], 0, kMaxRate);
        levels[static_cast<size_t>(i)] = limit(l[static_cast<size_t>(i)], 0, kMaxLevel);
    }
    outLevel = std::max(outputLevel, 0);
    rateScaling = limit(rateOffset, 0, kMaxRateScaling);
    rateMul = std::max(multiplier, 1);
    lvl = 0;
    down = true;
    setupStage(0);
}

void OpEnvelope::setupStage(int s)
{
    stg = s;
    if (s >= kStages)
        return;
    const auto i = static_cast<size_t>(s);

    const int32_t scaled = outputLevelScale(levels[i]);
    const int64_t actual = static_cast<int64_t>(scaled >> 1) * kLevelStep + outLevel - kLevelOffset;
    tgt = static_cast<int32_t>(std::clamp<int64_t>(actual, kMinActual, kMaxActual)) * kEnvLevelUnit;
    up = lvl < tgt;

    const int32_t qrate = std::min((rates[i] * 41 >> 6) + rateScaling, kMaxQrate);
    const int64_t base = static_cast<int64_t>((qrate & 3) | 4) << ((qrate >> 2) + 8);
    // At least one unit per block, so every stage ends even at absurd sample rates.
    inc = std::max(toInt32((base * rateMul) >> 16), 1);
}

void OpEnvelope::keyOff()
{
    if (!down)
        return;
    down = false;
    setupStage(3);
}

int32_t OpEnvelope::step()
{
    const bool runs = stg < 3 || (stg == 3 && !down);
    if (!runs)
        return lvl;

    if (up)
    {
        int64_t l = std::max(lvl, kAttackFloor);
        l += ((kAttackCeiling - l) >> 24) * static_cast<int64_t>(inc);
        lvl = static_cast<int32_t>(std::min<int64_t>(l, tgt));
        if (lvl >= tgt)
            setupStage(stg + 1);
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
