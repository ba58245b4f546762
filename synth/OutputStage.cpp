#include "synth/OutputStage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kf
{

namespace
{
constexpr double kGainRampSeconds = 0.02;
constexpr double kLimiterReleaseSeconds = 0.05;
constexpr double kMeterFallSeconds = 0.3; // 60 dB per 0.3 s

// The bits of the largest magnitude among the samples, 0 for none. A magnitude's bits (the sign
// bit cleared) order as the magnitudes do, with infinity and NaN above every finite value, so the
// largest is found as a whole-number maximum, which the compiler vectorises.
std::int32_t largestMagnitudeBits(const float* samples, int numSamples)
{
    std::int32_t largest = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::int32_t bits = 0;
        std::memcpy(&bits, samples + i, sizeof bits);
        largest = std::max(largest, bits & 0x7FFFFFFF);
    }
    return largest;
}
constexpr std::int32_t kInfinityBits = 0x7F800000;
constexpr std::int32_t kOneBits = 0x3F800000; // 1.0f
// Samples the limiter looks over at once while it rests.
constexpr int kRestRun = 32;

// The largest magnitude among the samples, 0 for none. (A NaN never reaches the meter: the guard
// before it has cleared such a block.)
float magnitude(const float* samples, int numSamples)
{
    const std::int32_t largest = largestMagnitudeBits(samples, numSamples);
    float result = 0.0f;
    std::memcpy(&result, &largest, sizeof result);
    return result;
}
} // namespace

void OutputStage::prepare(double sr)
{
    sampleRate = sr > 0.0 ? sr : 48000.0;
    envelope = 1.0f;
    releaseCoefficient = static_cast<float>(std::exp(-1.0 / (kLimiterReleaseSeconds * sampleRate)));
    gain.reset(static_cast<int>(std::floor(kGainRampSeconds * sampleRate)));
    gainFirstBlock = true;
}

void OutputStage::applyGain(const AudioChannels& buffer, int numSamples, float outDb)
{
    const float target = outDb > -100.0f ? std::pow(10.0f, outDb / 20.0f) : 0.0f;
    if (gainFirstBlock)
        gain.setCurrentAndTargetValue(target);
    else
        gain.setTargetValue(target);
    gainFirstBlock = false;

    const int channels = buffer.numChannels;
    if (!gain.isSmoothing())
    {
        const float g = gain.getCurrentValue();
        if (g != 1.0f)
            for (int ch = 0; ch < channels; ++ch)
            {
                float* samples = buffer.channels[ch];
                for (int i = 0; i < numSamples; ++i)
                    samples[i] *= g;
            }
        return;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = gain.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
            buffer.channels[ch][i] *= g;
    }
}

bool OutputStage::guardNonFinite(const AudioChannels& buffer, int numSamples)
{
    for (int ch = 0; ch < buffer.numChannels; ++ch)
    {
        if (largestMagnitudeBits(buffer.channels[ch], numSamples) >= kInfinityBits) // infinite or NaN
        {
            for (int c = 0; c < buffer.numChannels; ++c)
                std::fill(buffer.channels[c], buffer.channels[c] + numSamples, 0.0f);
            envelope = 1.0f;
            heldPeak = 0.0f;
            return true;
        }
    }
    return false;
}

void OutputStage::limit(const AudioChannels& buffer, int numSamples)
{
    float* left = buffer.channel(0);
    float* right = buffer.channel(1);
    if (left == nullptr)
        return;
    for (int first = 0; first < numSamples; first += kRestRun)
    {
        const int end = std::min(first + kRestRun, numSamples);
        // At rest (envelope 1) a stretch within full scale leaves the envelope at 1 and the
        // samples as they are: max(1, p, release) is 1 for p <= 1.
        if (envelope == 1.0f && largestMagnitudeBits(left + first, end - first) <= kOneBits &&
            (right == nullptr || largestMagnitudeBits(right + first, end - first) <= kOneBits))
            continue;
        for (int j = first; j < end; ++j)
        {
            const float p = std::max(std::abs(left[j]), right != nullptr ? std::abs(right[j]) : 0.0f);
            envelope = std::max({1.0f, p, envelope * releaseCoefficient});
            if (envelope > 1.0f)
            {
                const float g = 1.0f / envelope;
                left[j] *= g;
                if (right != nullptr)
                    right[j] *= g;
            }
        }
    }
}

void OutputStage::meter(const AudioChannels& buffer, int numSamples)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.numChannels; ++ch)
        peak = std::max(peak, magnitude(buffer.channels[ch], numSamples));
    const double fall = std::pow(10.0, -3.0 * numSamples / (kMeterFallSeconds * sampleRate));
    heldPeak = std::max(peak, static_cast<float>(heldPeak * fall));
    const float db = heldPeak > 0.0f ? std::max(20.0f * std::log10(heldPeak), kFloorDb) : kFloorDb;
    meterDb.exchange(db);
}

} // namespace kf
