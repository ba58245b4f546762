#pragma once

#include <array>
#include <cstdint>

namespace kf
{

// Rate multiplier of an operator envelope: the rate ratio (48000 / sample rate, 16 fraction
// bits) times the length scale (0.25 .. 4; larger values shorten every stage), rounded.
// The length scale is limited to 0.25 .. 4 (non-finite counts as 1); the result is at least 1.
int32_t envelopeRateMul(int32_t rateRatio, double lengthScale);

// Keyboard rate scaling: the rate offset of key `key` (0..127) for the voice record's rate
// scaling `sensitivity` (0..7), 0..27. Both inputs are limited to their ranges.
int32_t keyRateScaling(int key, int sensitivity);

// The envelope of one operator, four rates and four levels in the DX7 scheme: stages 0..2
// run after key-on and hold at the end of stage 2's level while the key is down; stage 3
// (release) runs after key-off; stage 4 is finished. Advanced once per 64-sample engine
// block. Levels are log-levels (2^24 per octave, unity gain at 14 × 2^24).
class OpEnvelope
{
public:
    static constexpr int kStages = 4;
    static constexpr int kFinished = 4;

    // Key-on at note start. `rates` and `levels` are R1..R4 and L1..L4 (limited to 0..99),
    // `outLevel` the operator's combined output level in 1/256 octave (limited to be
    // non-negative), `rateScaling` the keyboard rate offset (limited to 0..27) and `rateMul`
    // the rate multiplier of envelopeRateMul (limited to at least 1).
    void keyOn(const std::array<int32_t, kStages>& rates, const std::array<int32_t, kStages>& levels,
               int32_t outLevel, int32_t rateScaling, int32_t rateMul);

    // Key-off: starts the release from the current level. Ignored once released.
    void keyOff();

    // One engine block: advances and returns the level.
    int32_t step();

    int32_t level() const { return lvl; }
    int32_t target() const { return tgt; }
    int32_t increment() const { return inc; }
    int stage() const { return stg; }
    bool rising() const { return up; }
    bool keyDown() const { return down; }

private:
    void setupStage(int s);

    std::array<int32_t, kStages> rates{};
    std::array<int32_t, kStages> levels{};
    int32_t outLevel = 0;
    int32_t rateScaling = 0;
    int32_t rateMul = 1 << 16;
    int32_t lvl = 0;
    int32_t tgt = 0;
    int32_t inc = 0;
    int stg = kFinished;
    bool up = false;
    bool down = false;
};

} // namespace kf
