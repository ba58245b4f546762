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


void SpaceEcho::process(const AudioChannels& send, const AudioChannels& output, int numSamples)
{
    const float* sendL = send.channel(0);
    const float* sendR = send.numChannels > 1 ? send.channel(1) : sendL;
    float* outL = output.channel(0);
    float* outR = output.channel(1);
    numSamples = std::min(numSamples, std::min(send.numSamples, output.numSamples));
    written += std::max(numSamples, 0);
    const Io io{sendL, sendR, outL, outR};

    for (int j = 0; j < numSamples;)
    {
        const int run = steadyRun(numSamples - j);
        if (run > 0)
        {
            processSteady(io, j, run);
            j += run;
        }
        else
            processSample(io, j++);
    }
}

int SpaceEcho::steadyRun(int remaining) const
{
    if (!steadyAllowed || crossfading || delay.isSmoothing() || wet.isSmoothing() || feedback.isSmoothing())
        return 0;
    // The run's reads must all come before its first write: the delay reaches past the run.
    const float d = delay.getTargetValue();
    if (!(d > static_cast<float>(kSteadyRun)))
        return 0;
    const ReadPoint at = readPoint(d);
    // Neither the writes nor the reads (at + 1 included) wrap around the line within the run.
    return std::min({remaining, kSteadyRun, length - writePos, length - 1 - at.index});
}

SpaceEcho::ReadPoint SpaceEcho::readPoint(float d) const
{
    double a = static_cast<double>(writePos) - static_cast<double>(d);
    while (a < 0.0)
        a += length;
    const int i = static_cast<int>(a);
    // The read lies within the line (0 <= a < length for any delay up to the line's length), so
    // the wrap is a compare, not a division; a position past the end still wraps by division.
    return {i < length ? i : i % length, i, static_cast<float>(a - i)};
}

// Inline: four reads per sample, so the call would cost as much as the read.
inline float SpaceEcho::readLine(const std::vector<float>& line, float d) const
{
    const ReadPoint at = readPoint(d);
    const int i1 = at.index + 1 < length ? at.index + 1 : (at.whole + 1) % length;
    const float s0 = line[static_cast<size_t>(at.index)];
    const float s1 = line[static_cast<size_t>(i1)];
    return s0 + (s1 - s0) * at.frac;
}

void SpaceEcho::processSample(const Io& io, int j)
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

    const float inL = io.sendL != nullptr ? io.sendL[j] : 0.0f;
    const float inR = io.sendR != nullptr ? io.sendR[j] : 0.0f;
    lineL[static_cast<size_t>(writePos)] = inL + fb * hL;
    lineR[static_cast<size_t>(writePos)] = inR + fb * hR;
    writePos = writePos + 1 < length ? writePos + 1 : 0;

    if (crossfading && progress >= 1.0f)
        crossfading = false;

    if (w > 0.0f)
    {
        if (io.outL != nullptr)
            io.outL[j] += w * yL;
        if (io.outR != nullptr)
            io.outR[j] += w * yR;
    }
}

void SpaceEcho::processSteady(const Io& io, int first, int count)
{
    // processSample's arithmetic for a run in which nothing glides: the same delay, level and
    // feedback for every sample, so the reads move along the line one sample at a time at one
    // fraction, and (the delay being longer than the run) none of them reads what the run writes.
    // The reads, the filter's chain and the writes then run as three loops; only the filter's
    // recursion is sample by sample.
    const float d = delay.getTargetValue();
    const float w = wet.getTargetValue();
    const float fb = feedback.getTargetValue();
    const ReadPoint at = readPoint(d);
    const float frac = at.frac;

    float yL[kSteadyRun], yR[kSteadyRun], hL[kSteadyRun], hR[kSteadyRun];
    const float* readL = lineL.data() + at.index;
    const float* readR = lineR.data() + at.index;
    for (int k = 0; k < count; ++k)
    {
        yL[k] = readL[k] + (readL[k + 1] - readL[k]) * frac;
        yR[k] = readR[k] + (readR[k + 1] - readR[k]) * frac;
    }

    for (int k = 0; k < count; ++k)
    {
        const float l = b0 * (yL[k] - x1L) - a1 * y1L;
        x1L = yL[k];
        y1L = l;
        hL[k] = l;
        const float r = b0 * (yR[k] - x1R) - a1 * y1R;
        x1R = yR[k];
        y1R = r;
        hR[k] = r;
    }

    float* writeL = lineL.data() + writePos;
    float* writeR = lineR.data() + writePos;
    for (int k = 0; k < count; ++k)
    {
        writeL[k] = (io.sendL != nullptr ? io.sendL[first + k] : 0.0f) + fb * hL[k];
        writeR[k] = (io.sendR != nullptr ? io.sendR[first + k] : 0.0f) + fb * hR[k];
    }
    writePos += count;
    if (writePos == length)
        writePos = 0;

    if (w > 0.0f)
    {
        if (io.outL != nullptr)
            for (int k = 0; k < count; ++k)
                io.outL[first + k] += w * yL[k];
        if (io.outR != nullptr)
            for (int k = 0; k < count; ++k)
                io.outR[first + k] += w * yR[k];
    }
}

} // namespace kf
