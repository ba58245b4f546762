#include "engine/NoteLfo.h"

#include <algorithm>
#include <cmath>

namespace kf
{

namespace
{

constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kEngineBlock = 64.0;
constexpr double kFadeSeconds = 0.1;
constexpr double kLogUnit = 16777216.0; // 2^24: one octave of log-frequency or log-level
// Depth 100 swings the pitch by ±200 cents and a modulator's log-level by ±3.
constexpr double kVibratoCentsPerDepth = 2.0;
constexpr double kCentsPerOctave = 1200.0;
constexpr double kTimbreOctavesAtFull = 3.0;
constexpr float kMaxDepth = 100.0f;
constexpr double kFullDepth = 100.0;

// Depths are used limited to 0..100; a non-finite depth counts as 0.
double usableDepth(float depth)
{
    if (!std::isfinite(depth))
        return 0.0;
    return static_cast<double>(std::clamp(depth, 0.0f, kMaxDepth));
}

} // namespace

LfoValues NoteLfo::step(double seconds, double sampleRate, const LfoSettings& settings)
{
    // Both depths off: no output, and the phase waits where it is.
    if (!(settings.vibrato > 0.0f) && !(settings.timbre > 0.0f))
        return {};

    // Silent during the delay, then a linear fade-in over 100 ms.
    const double delay =
        std::isfinite(settings.delayMs) ? 0.001 * static_cast<double>(settings.delayMs) : 0.0;
    double fade = (seconds - delay) / kFadeSeconds;
    fade = std::isnan(fade) ? 0.0 : std::clamp(fade, 0.0, 1.0);
    const double v = std::sin(lfoPhase) * fade;

    lfoPhase += kTwoPi * settings.hz * kEngineBlock / sampleRate;
    if (lfoPhase > kTwoPi)
        lfoPhase -= kTwoPi;
    // Rates far beyond any LFO (or a negative, non-finite or zero sample rate) can step
    // more than one cycle or backwards; keep the phase a finite angle in 0..2π.
    if (!(lfoPhase >= 0.0 && lfoPhase <= kTwoPi))
    {
        lfoPhase = std::isfinite(lfoPhase) ? std::fmod(lfoPhase, kTwoPi) : 0.0;
        if (lfoPhase < 0.0)
            lfoPhase += kTwoPi;
    }

    const double vibrato = usableDepth(settings.vibrato);
    const double timbre = usableDepth(settings.timbre);
    LfoValues out;
    out.vibrato = static_cast<int32_t>(
        std::llround(kLogUnit * (vibrato * kVibratoCentsPerDepth * v / kCentsPerOctave)));
    out.timbre =
        static_cast<int32_t>(std::llround(kLogUnit * (timbre * kTimbreOctavesAtFull / kFullDepth * v)));
    return out;
}

} // namespace kf
