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

// The largest magnitude among the samples, 0 for none. A magnitude's bits (the sign bit
// cleared) order as the magnitudes do, so the largest is found as a whole-number maximum,
// which the compiler vectorises. (A NaN never reaches the meter: the guard before it has
// cleared such a block.)
float magnitude(const float* samples, int numSamples)
{
    std::int32_t largest = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::int32_t bits = 0;
        std::memcpy(&bits, samples + i, sizeof bits);
        largest = std::max(largest, bits & 0x7FFFFFFF);
    }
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
        const float* data = buffer.channels[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            if (!std::isfinite(data[i]))
            {
                for (int c = 0; c < buffer.numChannels; ++c)
                    std::fill(buffer.channels[c], buffer.channels[c] + numSamples, 0.0f);
                envelope = 1.0f;
                heldPeak = 0.0f;
                return true;
            }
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
    for (int j = 0; j < numSamples; ++j)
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
