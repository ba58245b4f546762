#pragma once

#include <cstdint>

namespace kf
{

// The LFO settings a note reads every engine block.
struct LfoSettings
{
    double hz = 0.0;      // rate in Hz
    float vibrato = 0.0f; // pitch depth 0..100 (100 = ±200 cents)
    float timbre = 0.0f;  // modulator-level depth 0..100 (100 = ±3 octaves of log-level)
    float delayMs = 0.0f; // silent time after note start, before a 100 ms fade-in
};

// The two modulation values of one engine block.
struct LfoValues
{
    int32_t vibrato = 0; // log-frequency added to every operator's pitch (2^24 = one octave)
    int32_t timbre = 0;  // log-level added to every modulator's level
};

// One sine LFO per note, restarted at every note start, with a start delay and a fade-in.
class NoteLfo
{
public:
    // Note start: the sine begins at phase 0.
    void start() { lfoPhase = 0.0; }

    // The values for the engine block that begins `seconds` after note start. Advances the
    // phase by one 64-sample block, except while both depths are 0 (the phase then waits,
    // so raising a depth later continues where it stopped).
    LfoValues step(double seconds, double sampleRate, const LfoSettings& settings);

    // Radians, kept in 0 .. 2π.
    double phase() const { return lfoPhase; }

private:
    double lfoPhase = 0.0;
};

} // namespace kf
