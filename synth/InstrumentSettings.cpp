/*
 * Converts the settings to and from bit fields in one 32-bit word. pack and unpack share the
 * shifts and masks below, so a field that moves or widens has to change in both together.
 */
#include "synth/InstrumentSettings.h"

#include <algorithm>

namespace kf
{

namespace
{
// Bits of the packed word: bend range 0..4 (5 bits), MPE 5, wheel target 6..7, pressure
// target 8..9, program change 10.
constexpr uint32_t kRangeMask = 0x1F;
constexpr int kMpeBit = 5;
constexpr int kWheelShift = 6;
constexpr int kPressureShift = 8;
constexpr uint32_t kTargetMask = 0x3;
constexpr int kProgramBit = 10;
} // namespace

uint32_t InstrumentSettings::pack() const
{
    const auto range = static_cast<uint32_t>(std::clamp(bendRange, kMinBendRange, kMaxBendRange));
    return range | (mpe ? 1u << kMpeBit : 0u) |
           (static_cast<uint32_t>(wheelTarget) & kTargetMask) << kWheelShift |
           (static_cast<uint32_t>(pressureTarget) & kTargetMask) << kPressureShift |
           (programChange ? 1u << kProgramBit : 0u);
}

InstrumentSettings InstrumentSettings::unpack(uint32_t word)
{
    InstrumentSettings s;
    // An all-zero word gives range 0, which becomes 1 here, not the default 2.
    s.bendRange = std::clamp(static_cast<int>(word & kRangeMask), kMinBendRange, kMaxBendRange);
    s.mpe = (word >> kMpeBit & 1u) != 0;
    s.wheelTarget = static_cast<WheelTarget>(word >> kWheelShift & kTargetMask);
    const auto pressure = static_cast<int>(word >> kPressureShift & kTargetMask);
    // Two bits can hold 3, which no PressureTarget has, so 3 reads as Off. WheelTarget uses all
    // four values and needs no limit.
    s.pressureTarget = static_cast<PressureTarget>(std::min(pressure, static_cast<int>(PressureTarget::Off)));
    s.programChange = (word >> kProgramBit & 1u) != 0;
    return s;
}

} // namespace kf
