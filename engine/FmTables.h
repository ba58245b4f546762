#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Fixed-point number formats and lookup tables of the FM engine.
//
// Everything here is bit-exact: the built tables, the interpolation rules and the constant
// DX7 tables must reproduce the specified integers, so every product width and shift
// below is part of the contract.

namespace kf
{

// ---------------------------------------------------------------------------------------
// Number formats
// ---------------------------------------------------------------------------------------

// Log-frequency: log2(Hz) × 2^24.
inline constexpr int32_t kLogOctave = 1 << 24;
inline constexpr int32_t kLogSemitone = 1398101;
// Log-frequency of key 0 at its nominal pitch; key k is k × kLogSemitone + kLogKey0,
// which puts key 69 at 440 Hz.
inline constexpr int32_t kLogKey0 = 50857777;

// Phase: one waveform cycle is 2^24; only the low 24 bits address a waveform.
inline constexpr int32_t kPhaseCycle = 1 << 24;
inline constexpr uint32_t kPhaseMask = 0xFFFFFFu;

// Log-level: log2(gain) × 2^24 with unity gain at 14 × 2^24.
inline constexpr int32_t kLogLevelUnity = 14 << 24;
// Envelope levels count in 1/256 octave (65536 log-level units); one DX7 output-level
// step is 32 such units (0.75 dB).
inline constexpr int32_t kEnvLevelUnit = 65536;
inline constexpr int32_t kOutputLevelStep = 32;

// Linear gain: 2^24 = 1.0. An engine sample of a unit sine swings ±2^24.
inline constexpr int32_t kUnityGain = 1 << 24;
inline constexpr int32_t kEngineFullScale = 1 << 24;

// Voice float sample = engine sample × 2^−28.
inline constexpr float kEngineToFloat = 1.0f / 268435456.0f;

// Rate ratio: 48000 / sample rate with 16 fraction bits. Frequency words and envelope
// increments are designed for 48 kHz and multiplied by it (then shifted right by 16).
inline constexpr double kDesignSampleRate = 48000.0;
inline constexpr int kRateRatioBits = 16;
inline constexpr int32_t kRateRatioUnity = 1 << kRateRatioBits;

// The integer part of (48000 / sampleRate × 65536 + 0.5). A sample rate that is not a
// finite positive number, or so low that the ratio would not fit, gives a defined value
// (48 kHz for invalid rates, the largest ratio for tiny ones).
int32_t rateRatioFor(double sampleRate) noexcept;

// ---------------------------------------------------------------------------------------
// Built tables (process-wide, read-only after buildFmTables)
// ---------------------------------------------------------------------------------------

inline constexpr int kFreqTableSize = 1025; // one octave in 1024 steps, both ends included
inline constexpr int kSinTableSize = 1024;  // (delta, value) pairs over one cycle
inline constexpr int kExp2TableSize = 1024; // (delta, value) pairs over one octave

struct FmTableData
{
    std::array<int32_t, kFreqTableSize> freq{};
    // Pair k is stored at [2k] = delta, [2k + 1] = value, so one lookup reads one
    // adjacent pair.
    std::array<int32_t, 2 * kSinTableSize> sine{};
    std::array<int32_t, 2 * kExp2TableSize> exp2{};
};

namespace detail
{
// Written only inside buildFmTables' once-only guard; read without locks afterwards.
extern FmTableData gFmTables;
} // namespace detail

// Builds the three tables once per process. Safe from any thread, any number of times:
// callers that lose the race wait until the tables are complete.
void buildFmTables();

// The built tables (buildFmTables must have run).
inline const FmTableData& fmTables() noexcept { return detail::gFmTables; }

// Log-frequency → frequency word at 48 kHz (f × 2^24 / 48000). Defined for
// x >> 24 ≤ 20; beyond that the result saturates at the top of that range (the word of
// just under 2^21 Hz), and very low arguments give 0 — always a valid frequency word.
int32_t freqLookup(int32_t logFreq) noexcept;

// x = log-level − 14 × 2^24 → linear gain (2^24 = 1.0), about 2^(24 + x / 2^24).
// The designed range is x >> 24 in −24..6; below it the result is the table value shifted
// out (0 from x >> 24 ≤ −25), above it the result saturates at the value of the largest
// operator argument (0x14FFFFFF − 14 × 2^24 → 2147483559).
int32_t exp2Lookup(int32_t x) noexcept;

// Phase → engine sample of a unit sine (±2^24). Bits 24 and up of the phase are ignored.
// Inline: this is the one table read of every operator sample.
inline int32_t sinLookup(int32_t phase) noexcept
{
    const auto p = static_cast<uint32_t>(phase);
    const uint32_t i = (p >> 14) & 1023u;
    const int64_t frac = static_cast<int64_t>(p & 0x3FFFu);
    const int32_t* pair = detail::gFmTables.sine.data() + 2 * i;
    // Delta × 14-bit fraction formed in 64 bits, shifted arithmetically.
    return pair[1] + static_cast<int32_t>((static_cast<int64_t>(pair[0]) * frac) >> 14);
}

// ---------------------------------------------------------------------------------------
// Constant tables of the DX7 voice conventions (values exactly as the voice format uses them)
// ---------------------------------------------------------------------------------------

// Output-level scale: level L < 20 reads this table; L ≥ 20 scales to L + 28 (99 → 127).
inline constexpr std::array<int32_t, 20> kOutputLevelScale{
    0, 5, 9, 13, 17, 20, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 42, 43, 45, 46};

// Keyboard-scaling curve by group number (three keys per group), clamped to 32 at the top.
inline constexpr std::array<int32_t, 33> kKeyScaleCurve{
    0,  1,  2,  3,  4,  5,  6,  7,   8,   9,   11,  14,  16,  19,  23,  27, 33,
    39, 47, 56, 66, 80, 94, 110, 126, 142, 158, 174, 190, 206, 222, 238, 250};

// Velocity table, indexed by MIDI velocity (limited to 0..127) shifted right by 1.
inline constexpr std::array<int32_t, 64> kVelocityTable{
    0,   70,  86,  97,  106, 114, 121, 126, 132, 138, 142, 148, 152, 156, 160, 163,
    166, 170, 173, 174, 178, 181, 184, 186, 189, 190, 194, 196, 198, 200, 202, 205,
    206, 209, 211, 214, 216, 218, 220, 222, 224, 225, 227, 229, 230, 232, 233, 235,
    237, 238, 240, 241, 242, 243, 244, 246, 246, 248, 249, 250, 251, 252, 253, 254};

// Coarse ratio as log2(ratio) × 2^24: entry 0 is ratio 0.5, entry n ≥ 1 is
// round(log2(n) × 2^24). Indexed by the coarse byte masked with 31.
inline constexpr std::array<int32_t, 32> kCoarseRatio{
    -16777216, 0,        16777216, 26591258, 33554432, 38955489, 43368474, 47099600,
    50331648,  53182516, 55732705, 58039632, 60145690, 62083076, 63876816, 65546747,
    67108864,  68576247, 69959732, 71268397, 72509921, 73690858, 74816848, 75892776,
    76922906,  77910978, 78860292, 79773775, 80654032, 81503396, 82323963, 83117622};

// Pitch-envelope level (0..99 → signed table steps; 50 is no offset, ±128 steps span
// ±4 octaves once shifted left by 19).
inline constexpr std::array<int32_t, 100> kPitchEnvLevel{
    -128, -116, -104, -95, -85, -76, -68, -61, -56, -52, -49, -46, -43, -41, -39, -37, -35,
    -33,  -32,  -31,  -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19, -18, -17,
    -16,  -15,  -14,  -13, -12, -11, -10, -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,  0,
    1,    2,    3,    4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,
    18,   19,   20,   21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,
    35,   38,   40,   43,  46,  49,  53,  58,  65,  73,  82,  92,  103, 115, 127};

// Pitch-envelope rate (0..99).
inline constexpr std::array<int32_t, 100> kPitchEnvRate{
    1,   2,   3,   3,   4,   4,   5,   5,   6,   6,   7,   7,   8,   8,   9,   9,   10,
    10,  11,  11,  12,  12,  13,  13,  14,  14,  15,  16,  16,  17,  18,  18,  19,  20,
    21,  22,  23,  24,  25,  26,  27,  28,  30,  31,  33,  34,  36,  37,  38,  39,  41,
    42,  44,  46,  47,  49,  51,  53,  54,  56,  58,  60,  62,  64,  66,  68,  70,  72,
    74,  76,  79,  82,  85,  88,  91,  94,  98,  102, 106, 110, 115, 120, 125, 130, 135,
    141, 147, 153, 159, 165, 171, 178, 185, 193, 202, 211, 232, 243, 254, 255};

// Pitch-envelope time unit: inc = (rate table × rateMul × 1050) >> 16 (pitch envelope).
inline constexpr int32_t kPitchEnvTimeUnit = 1050;

// Bounded readers of the constant tables. Arguments come from voice bytes, which can hold
// any value, so each reader limits (or masks, where the format wraps) its index.

// Output-level scale of a DX7 level, the level limited to 0..99 (99 → 127).
constexpr int32_t outputLevelScale(int level) noexcept
{
    const int l = level < 0 ? 0 : (level > 99 ? 99 : level);
    return l < 20 ? kOutputLevelScale[static_cast<std::size_t>(l)] : l + 28;
}

// Keyboard-scaling curve of a group number, limited to 0..32.
constexpr int32_t keyScaleCurve(int group) noexcept
{
    const int g = group < 0 ? 0 : (group > 32 ? 32 : group);
    return kKeyScaleCurve[static_cast<std::size_t>(g)];
}

// Velocity table entry of a MIDI velocity, the velocity limited to 0..127, then >> 1.
constexpr int32_t velocityFactor(int velocity) noexcept
{
    const int v = velocity < 0 ? 0 : (velocity > 127 ? 127 : velocity);
    return kVelocityTable[static_cast<std::size_t>(v >> 1)];
}

// Coarse ratio of a coarse byte, masked with 31.
constexpr int32_t coarseRatio(int coarse) noexcept
{
    return kCoarseRatio[static_cast<std::size_t>(coarse & 31)];
}

// Pitch-envelope level / rate table entries, the index limited to 0..99.
constexpr int32_t pitchEnvLevel(int level) noexcept
{
    return kPitchEnvLevel[static_cast<std::size_t>(level < 0 ? 0 : (level > 99 ? 99 : level))];
}

constexpr int32_t pitchEnvRate(int rate) noexcept
{
    return kPitchEnvRate[static_cast<std::size_t>(rate < 0 ? 0 : (rate > 99 ? 99 : rate))];
}

} // namespace kf
