#pragma once

#include "synth/KeyboardMapping.h"
#include "synth/ScalaScale.h"

#include <array>
#include <cstdint>
#include <string>

// The tuning of the 128 MIDI keys: for each key, silent or a frequency, also expressed in the
// engine's log-frequency (log2(Hz) × 2^24, engine/FmTables.h).
//
// Pitch resolution: one log-frequency step is 1200 / 2^24 cents ≈ 0.0000715 cents, and each
// tuned key's log-frequency is its exact frequency rounded to the nearest step, so it is at most
// ≈ 0.0000358 cents from the tuned pitch: the engine's pitch word can hold any tuning far within
// 0.1 cent. (What the engine then renders also passes through its frequency table and the
// integer phase increment; those are the engine's, the same for every tuning.)
//
// A table is a plain fixed-size value: the audio thread can copy or read it without allocating.
// Building one (from parsed files) belongs on the message thread.

namespace kf
{

// A tuned key is silent when its frequency falls outside this range: below it nothing is heard
// as pitch, above it nothing is heard at all (and the engine's higher operator ratios would only
// alias). Keys of extreme scales far from the reference key land here.
inline constexpr double kMinTunedHz = 1.0;
inline constexpr double kMaxTunedHz = 30000.0;

// log2(Hz) × this = engine log-frequency (engine/FmTables.h: kLogOctave).
inline constexpr double kLogFreqPerOctave = 16777216.0;

struct TunedKey
{
    bool sounding = false;
    // Meaningful only when sounding; 0 for silent keys.
    double hz = 0.0;
    int32_t logFreq = 0;
};

struct TuningTable
{
    std::array<TunedKey, kNumMidiKeys> keys{};

    // The key's entry; keys outside 0..127 are silent.
    TunedKey key(int k) const
    {
        return k >= 0 && k < kNumMidiKeys ? keys[static_cast<std::size_t>(k)] : TunedKey{};
    }
};

// The tuning without any scale or mapping loaded: twelve equal steps, key 69 at 440 Hz, exactly
// as the engine has always played it. Its log-frequencies are the engine's own key pitches
// (key × kLogSemitone + kLogKey0, so key 69 lies 0.0016 cents below 440 Hz) and its frequencies
// are those log-frequencies' frequencies. Use this table, not a built one, whenever nothing is
// loaded: a 12-step scale built through buildTuningTable rounds each key on its own and differs
// from it by up to ~40 log-frequency steps (0.003 cents).
TuningTable equalTemperamentTable();

// A table, or the one-line reason the scale and mapping do not fit together.
struct TuningBuild
{
    bool ok = false;
    std::string error;
    TuningTable table;
};

// The table of `scale` played through `mapping`. The reference key sounds the reference
// frequency exactly; every other key lies the cents between its degree and the reference key's
// degree away from it, with the period repeating. Refused when the mapping names a degree beyond
// the scale, or leaves its own reference key unmapped (the reference would anchor nothing).
TuningBuild buildTuningTable(const ScalaScale& scale, const KeyboardMapping& mapping);

} // namespace kf
