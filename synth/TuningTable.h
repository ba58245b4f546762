#pragma once

#include "synth/KeyboardMapping.h"
#include "synth/ScalaScale.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

// The tuning of the 128 MIDI keys: for each key, silent or a frequency, also expressed in the
// engine's log-frequency (log2(Hz) × 2^24, engine/FmTables.h).
//
// Pitch resolution: one log-frequency step is 1200 / 2^24 cents ≈ 0.0000715 cents, and each
// tuned key's log-frequency is its exact frequency rounded to the nearest step, so it is at most
// ≈ 0.0000358 cents from the tuned pitch: the engine's pitch word holds any tuning far within
// 0.1 cent. The pitch the engine renders is coarser at low frequencies, for every tuning alike:
// its phase increment is an integer count of 2^-24 cycles per sample (one count is
// sampleRate / 2^24 Hz, 0.0029 Hz at 48 kHz), reached through freqLookup and the rate ratio with
// truncating shifts, so it lies slightly flat. Measured over 5 Hz..20 kHz at ratio 1/1, it stays
// within 0.1 cent from about 49 Hz up at 48 kHz, 82 Hz at 44.1 kHz, 96 Hz at 96 kHz and 196 Hz
// at 192 kHz; below those the error grows as 1/f (0.4 cent at 8 Hz, 48 kHz).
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

static_assert(std::is_trivially_copyable_v<TuningTable>,
              "the audio thread copies tables as plain bytes, without allocating");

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
