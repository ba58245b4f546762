#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kf
{

// One FM voice in the unpacked DX7 order: six 21-byte operator blocks (block 0 is OP6,
// block 5 is OP1), then the voice-wide bytes, then one extra byte. The engine reads the
// bytes as signed 8-bit values; records are plain values and are copied freely.
struct VoiceParams
{
    static constexpr int kSize = 156;
    static constexpr int kOpBlockSize = 21;
    static constexpr int kNumOps = 6;

    // Offsets inside one operator block.
    enum OpByte : int
    {
        opRate1 = 0,
        opLevel1 = 4,
        opBreakPoint = 8,
        opLeftDepth = 9,
        opRightDepth = 10,
        opLeftCurve = 11,
        opRightCurve = 12,
        opRateScaling = 13,
        opAmpModSens = 14,
        opVelocitySens = 15,
        opOutputLevel = 16,
        opOscMode = 17,
        opCoarse = 18,
        opFine = 19,
        opDetune = 20,
    };

    // Voice-wide bytes after the operator blocks.
    enum VoiceByte : int
    {
        pitchRate1 = 126,
        pitchLevel1 = 130,
        algorithm = 134,
        feedback = 135,
        oscKeySync = 136,
        lfoSpeed = 137,
        lfoDelay = 138,
        lfoPitchDepth = 139,
        lfoAmpDepth = 140,
        lfoKeySync = 141,
        lfoWave = 142,
        pitchModSens = 143,
        transpose = 144,
        name = 145,
        nameLength = 10,
        extra = 155,
    };

    std::array<int8_t, kSize> bytes{};

    int8_t& operator[](int i) { return bytes[static_cast<std::size_t>(i)]; }
    int8_t operator[](int i) const { return bytes[static_cast<std::size_t>(i)]; }

    // Byte of operator block `column` (0 = OP6 … 5 = OP1).
    int8_t& op(int column, int offset) { return bytes[static_cast<std::size_t>(column * kOpBlockSize + offset)]; }
    int8_t op(int column, int offset) const { return bytes[static_cast<std::size_t>(column * kOpBlockSize + offset)]; }

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(bytes.data()); }

    friend bool operator==(const VoiceParams& a, const VoiceParams& b) { return a.bytes == b.bytes; }
    friend bool operator!=(const VoiceParams& a, const VoiceParams& b) { return !(a == b); }
};

static_assert(sizeof(VoiceParams) == VoiceParams::kSize, "VoiceParams must stay 156 bytes");

// The fixed bytes every sound TYPE template starts from: break point 39, no key scaling,
// ratio mode, a flat pitch envelope, oscillator key sync on, LFO speed 35, no transpose,
// empty name. Envelopes, levels, frequencies, algorithm and feedback stay 0 for the
// template builder to fill.
VoiceParams makeTemplateDefaults();

} // namespace kf
