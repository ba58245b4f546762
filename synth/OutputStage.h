#pragma once

#include "synth/AudioChannels.h"
#include "synth/LinearSmoothedValue.h"

#include <atomic>

namespace kf
{

// The end of the processor's chain: OUT gain, the guard against non-finite samples, the
// instant-attack safety limiter and the peak meter the editor reads.
class OutputStage
{
public:
    static constexpr float kFloorDb = -120.0f;

    // Message thread, with audio stopped.
    void prepare(double sampleRate);

    // Audio thread, once per block, in this order.
    void applyGain(const AudioChannels& buffer, int numSamples, float outDb);
    // Clears the block and returns true when any sample is infinite or NaN; the caller then
    // restarts the voices and the echo. The limiter and the held peak start over too.
    bool guardNonFinite(const AudioChannels& buffer, int numSamples);
    void limit(const AudioChannels& buffer, int numSamples);
    void meter(const AudioChannels& buffer, int numSamples);

    // Any thread: the output level in dB, -120 for silence.
    float getMeterDb() const noexcept { return meterDb.load(std::memory_order_relaxed); }

    float getLimiterEnvelope() const noexcept { return envelope; }

private:
    double sampleRate = 48000.0;
    LinearSmoothedValue gain{1.0f};
    bool gainFirstBlock = true;
    float envelope = 1.0f;
    float releaseCoefficient = 0.9998f; // 50 ms at 48 kHz, until the host prepares us
    float heldPeak = 0.0f;
    std::atomic<float> meterDb{kFloorDb};
};

} // namespace kf
