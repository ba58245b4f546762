#include "synth/MotionPhases.h"

#include "synth/Limit.h"
#include "synth/MathConstants.h"

#include <cmath>

namespace kf
{

namespace
{

// Angular speeds of the three DRIFT sines per unit of moveRate: 2 pi x 0.47, 0.29 and 0.23.
// With moveRate = 2 / period they make 0.94, 0.58 and 0.46 cycles per MOVE RATE period, so
// the path never quite repeats within a phrase.
constexpr double kDriftSpeedX1 = 2.9530970943744053;
constexpr double kDriftSpeedX0 = 1.82212373908208;
constexpr double kDriftSpeedY = 1.4451326206513049;

constexpr double kBlendInSeconds = 1.5; // time a new note takes to join the shared path

double smoothStep(double f)
{
    return (3.0 - 2.0 * f) * f * f;
}

} // namespace

void drawMotionPhases(MotionPhases& phases, Random& phraseRandom)
{
    constexpr float twoPi = math::kTwoPiF;
    phases.phase0 = twoPi * phraseRandom.nextFloat();
    phases.phase1 = twoPi * phraseRandom.nextFloat();
    phases.phase2 = twoPi * phraseRandom.nextFloat();
    phases.phase3 = twoPi * phraseRandom.nextFloat();
    phases.direction = phraseRandom.nextBool() ? 1.0f : -1.0f;
}

void startMotionPhrase(bool& firstPhrase, MotionPhases& phases, Random& phraseRandom)
{
    if (firstPhrase)
        firstPhrase = false;
    else
        drawMotionPhases(phases, phraseRandom);
}

MotionClock MotionClock::fromSamples(std::int64_t motionTime0, std::int64_t samplesDone, double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    return {static_cast<double>(motionTime0 + samplesDone) / rate, static_cast<double>(samplesDone) / rate};
}

Place holdMotion(const SynthSettings& settings, const MotionPhases& phases, const MotionClock& clock,
                 Place basePlace, int startIndex, int velocity)
{
    const double h = limitTo(settings.moveRate, 0.001, 1000.0);
    const double depth = static_cast<double>(limitTo(settings.moveDepth, 0.0f, 100.0f)) / 100.0;
    const double lag = settings.notesEach ? static_cast<double>(startIndex) * math::kPi / 4.0 : 0.0;
    const double t = clock.phraseSeconds;
    const double bx = basePlace.x;
    const double by = basePlace.y;

    double px = 0.0;
    double py = 0.0;
    switch (settings.holdMove)
    {
    case holdMoveDrift:
    case holdMoveFollow:
    {
        // FOLLOW: louder notes swing wider, very soft ones stay near the centre
        const double g =
            settings.holdMove == holdMoveDrift ? depth : static_cast<double>(velocity) * depth / 127.0;
        px = (0.4 * std::sin(kDriftSpeedX1 * h * t + static_cast<double>(phases.phase1) - lag) +
              0.6 * std::sin(kDriftSpeedX0 * h * t + static_cast<double>(phases.phase0) - lag)) *
             g / 0.85;
        py = 0.5 + 0.5 * g * std::sin(kDriftSpeedY * h * t + static_cast<double>(phases.phase2) - lag);
        break;
    }
    case holdMoveOrbit:
    case holdMoveOrbitCw:
    case holdMoveOrbitCcw:
    {
        const double d = settings.holdMove == holdMoveOrbit     ? static_cast<double>(phases.direction)
                         : settings.holdMove == holdMoveOrbitCw ? 1.0
                                                                : -1.0;
        // one full turn per MOVE RATE period (h x T grows by 2 per period)
        const double theta = (math::kPi * h * t - lag) * d + static_cast<double>(phases.phase3);
        px = depth * std::sin(theta);
        py = 0.5 + 0.5 * depth * std::cos(theta);
        break;
    }
    case holdMoveRise:
    {
        // full width after half a period, independent of the phrase clock
        const double f = limitTo(h * clock.ageSeconds, 0.0, 1.0);
        const double x = smoothStep(f) * bx * depth;
        return {static_cast<float>(limitTo(x, -1.0, 1.0)), static_cast<float>(limitTo(by, 0.0, 1.0))};
    }
    default:
        return basePlace;
    }

    const double c = smoothStep(limitTo(clock.ageSeconds / kBlendInSeconds, 0.0, 1.0));
    const double x = bx + (px - bx) * c;
    const double y = by + (py - by) * c;
    return {static_cast<float>(limitTo(x, -1.0, 1.0)), static_cast<float>(limitTo(y, 0.0, 1.0))};
}

} // namespace kf
