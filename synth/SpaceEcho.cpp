#include "synth/SpaceEcho.h"

#include "synth/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace kf
{

namespace
{
constexpr double kMaxEchoSeconds = 4.0;
constexpr int kLineGuard = 8;             // spare samples beyond the longest echo
constexpr double kDelayGlideSeconds = 0.08;
constexpr double kLevelGlideSeconds = 0.02;
constexpr double kCrossfadeSeconds = 0.05;
constexpr double kHighPassHz = 100.0;
constexpr double kJumpThreshold = 0.05; // a change of more than 5 % cross-fades instead of gliding

float wetFor(float space) { return std::clamp(space, 0.0f, 100.0f) * 0.5f / 100.0f; }
float feedbackFor(float space) { return std::clamp(space, 0.0f, 100.0f) * 0.55f / 100.0f + 0.15f; }
} // namespace

SpaceEcho::SpaceEcho() { prepare(48000.0); }

void SpaceEcho::prepare(double sr)
{
    sampleRate = sr > 0.0 ? sr : 48000.0;
    length = static_cast<int>(std::ceil(kMaxEchoSeconds * sampleRate)) + kLineGuard;
    if (lineL.size() != static_cast<size_t>(length))
    {
        lineL.assign(static_cast<size_t>(length), 0.0f);
        lineR.assign(static_cast<size_t>(length), 0.0f);
        written = 0;
    }
    delay.reset(static_cast<int>(std::floor(kDelayGlideSeconds * sampleRate)));
    wet.reset(static_cast<int>(std::floor(kLevelGlideSeconds * sampleRate)));
    feedback.reset(static_cast<int>(std::floor(kLevelGlideSeconds * sampleRate)));
    const double g = 1.0 / std::tan(math::kPi * kHighPassHz / sampleRate);
    b0 = static_cast<float>(g / (g + 1.0));
    a1 = static_cast<float>((1.0 - g) / (g + 1.0));
    reset();
}

void SpaceEcho::reset()
{
    // The lines are written from position 0 on after a reset, so only that stretch can hold
    // sound; a reset after a short run (or none) costs that much instead of 8 s of samples.
    const auto dirty = static_cast<std::ptrdiff_t>(std::min<int64_t>(written, length));
    std::fill(lineL.begin(), lineL.begin() + dirty, 0.0f);
    std::fill(lineR.begin(), lineR.begin() + dirty, 0.0f);
    written = 0;
    writePos = 0;
    x1L = y1L = x1R = y1R = 0.0f;
    crossfading = false;
    progress = 0.0f;
    firstBlock = true;
    delay.setCurrentAndTargetValue(static_cast<float>(echoSamplesFor(params.bpm)));
    wet.setCurrentAndTargetValue(wetFor(params.space));
    feedback.setCurrentAndTargetValue(feedbackFor(params.space));
}

double SpaceEcho::echoSamplesFor(double bpm) const
{
    const double ms = std::clamp(60000.0 / std::max(bpm, 1.0) * 0.75, 1.0, 4000.0);
    return ms * 0.001 * sampleRate;
}

void SpaceEcho::setParameters(float space, double bpm)
{
    params = {space, bpm};
    const auto d = static_cast<float>(echoSamplesFor(bpm));
    if (firstBlock)
    {
        delay.setCurrentAndTargetValue(d);
    }
    else
    {
        const float target = delay.getTargetValue();
        if (std::abs(d - target) > kJumpThreshold * target)
        {
            // Keep the tap that is still the louder one when a jump interrupts a jump.
            if (!crossfading || progress > 0.5f)
                oldDelay = delay.getCurrentValue();
            delay.setCurrentAndTargetValue(d);
            crossfading = true;
            progress = 0.0f;
            increment = static_cast<float>(1.0 / (sampleRate * kCrossfadeSeconds));
        }
        else
        {
            delay.setTargetValue(d);
        }
    }

    if (firstBlock)
    {
        wet.setCurrentAndTargetValue(wetFor(space));
        feedback.setCurrentAndTargetValue(feedbackFor(space));
    }
    else
    {
        wet.setTargetValue(wetFor(space));
        feedback.setTargetValue(feedbackFor(space));
    }
    firstBlock = false;
}

// Inline: four reads per sample, so the call would cost as much as the read.
inline float SpaceEcho::readLine(const std::vector<float>& line, float d) const
{
    double a = static_cast<double>(writePos) - static_cast<double>(d);
    while (a < 0.0)
        a += length;
    const int i = static_cast<int>(a);
    const float frac = static_cast<float>(a - i);
    // The read lies within the line (0 <= a < length for any delay up to the line's length), so
    // the wrap is a compare, not a division; a position past the end still wraps by division.
    const int i0 = i < length ? i : i % length;
    const int i1 = i0 + 1 < length ? i0 + 1 : (i + 1) % length;
    const float s0 = line[static_cast<size_t>(i0)];
    const float s1 = line[static_cast<size_t>(i1)];
    return s0 + (s1 - s0) * frac;
}

void SpaceEcho::process(const AudioChannels& send, const AudioChannels& output, int numSamples)
{
    const float* sendL = send.channel(0);
    const float* sendR = send.numChannels > 1 ? send.channel(1) : sendL;
    float* outL = output.channel(0);
    float* outR = output.channel(1);
    numSamples = std::min(numSamples, std::min(send.numSamples, output.numSamples));
    written += std::max(numSamples, 0);

    for (int j = 0; j < numSamples; ++j)
    {
        const float d = delay.getNextValue();
        const float w = wet.getNextValue();
        const float fb = feedback.getNextValue();

        if (crossfading)
        {
            progress = std::min(progress + increment, 1.0f);
            const float angle = progress * math::kHalfPiF;
            fadeOut = std::cos(angle);
            fadeIn = std::sin(angle);
        }

        float yL, yR;
        if (crossfading)
        {
            yL = readLine(lineL, oldDelay) * fadeOut + readLine(lineL, d) * fadeIn;
            yR = readLine(lineR, oldDelay) * fadeOut + readLine(lineR, d) * fadeIn;
        }
        else
        {
            yL = readLine(lineL, d);
            yR = readLine(lineR, d);
        }

        const float hL = b0 * (yL - x1L) - a1 * y1L;
        x1L = yL;
        y1L = hL;
        const float hR = b0 * (yR - x1R) - a1 * y1R;
        x1R = yR;
        y1R = hR;

        const float inL = sendL != nullptr ? sendL[j] : 0.0f;
        const float inR = sendR != nullptr ? sendR[j] : 0.0f;
        lineL[static_cast<size_t>(writePos)] = inL + fb * hL;
        lineR[static_cast<size_t>(writePos)] = inR + fb * hR;
        writePos = writePos + 1 < length ? writePos + 1 : 0;

        if (crossfading && progress >= 1.0f)
            crossfading = false;

        if (w > 0.0f)
        {
            if (outL != nullptr)
                outL[j] += w * yL;
            if (outR != nullptr)
                outR[j] += w * yR;
        }
    }
}

} // namespace kf
