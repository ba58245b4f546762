#include "synth/OutputStage.h"

#include <algorithm>
#include <cmath>

namespace kf
{

namespace
{
constexpr double kGainRampSeconds = 0.02;
constexpr double kLimiterReleaseSeconds = 0.05;
constexpr double kMeterFallSeconds = 0.3; // 60 dB per 0.3 s
} // namespace

void OutputStage::prepare(double sr)
{
    sampleRate = sr > 0.0 ? sr : 48000.0;
    envelope = 1.0f;
    releaseCoefficient = static_cast<float>(std::exp(-1.0 / (kLimiterReleaseSeconds * sampleRate)));
    gain.reset(static_cast<int>(std::floor(kGainRampSeconds * sampleRate)));
    gainFirstBlock = true;
}

void OutputStage::applyGain(juce::AudioBuffer<float>& buffer, int numSamples, float outDb)
{
    const float target = outDb > -100.0f ? std::pow(10.0f, outDb / 20.0f) : 0.0f;
    if (gainFirstBlock)
        gain.setCurrentAndTargetValue(target);
    else
        gain.setTargetValue(target);
    gainFirstBlock = false;

    const int channels = buffer.getNumChannels();
    if (!gain.isSmoothing())
    {
        const float g = gain.getCurrentValue();
        if (g != 1.0f)
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::multiply(buffer.getWritePointer(ch), g, numSamples);
        return;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = gain.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
            buffer.getWritePointer(ch)[i] *= g;
    }
}

bool OutputStage::guardNonFinite(juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* data = buffer.getReadPointer(ch);
        for (int i = 0; i < numSamples; ++i)
        {
            if (!std::isfinite(data[i]))
            {
                buffer.clear(0, numSamples);
                envelope = 1.0f;
                heldPeak = 0.0f;
                return true;
            }
        }
    }
    return false;
}

void OutputStage::limit(juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int channels = buffer.getNumChannels();
    float* left = channels > 0 ? buffer.getWritePointer(0) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer(1) : nullptr;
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

void OutputStage::meter(const juce::AudioBuffer<float>& buffer, int numSamples)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (numSamples > 0)
            peak = std::max(peak, buffer.getMagnitude(ch, 0, numSamples));
    const double fall = std::pow(10.0, -3.0 * numSamples / (kMeterFallSeconds * sampleRate));
    heldPeak = std::max(peak, static_cast<float>(heldPeak * fall));
    const float db = heldPeak > 0.0f ? std::max(20.0f * std::log10(heldPeak), kFloorDb) : kFloorDb;
    meterDb.exchange(db);
}

} // namespace kf
