#pragma once

#include <cstdint>

namespace kf
{

// What the mod wheel (CC 1) moves, on top of the knobs.
enum class WheelTarget : int
{
    Vibrato = 0,
    Timbre = 1,
    Both = 2,
    Off = 3,
};

// What pressure (channel pressure, or polyphonic key pressure for its note) moves.
enum class PressureTarget : int
{
    Brightness = 0,
    Vibrato = 1,
    Off = 2,
};

// The player's instrument settings: kept in the plug-in state beside the parameters, not in
// presets, and never automatable, so hosts see the same parameters as always. A state saved
// before they existed restores them to these defaults, with which the instrument sounds as it
// always did.
struct InstrumentSettings
{
    static constexpr int kMinBendRange = 1;
    static constexpr int kMaxBendRange = 24;
    static constexpr int kDefaultBendRange = 2;

    int bendRange = kDefaultBendRange; // semitones of the pitch wheel outside MPE zones, 1..24
    bool mpe = false;                  // MPE on as a setting (a controller can also turn it on)
    WheelTarget wheelTarget = WheelTarget::Vibrato;
    PressureTarget pressureTarget = PressureTarget::Brightness;
    bool programChange = true; // program changes load presets

    bool operator==(const InstrumentSettings& o) const
    {
        return bendRange == o.bendRange && mpe == o.mpe && wheelTarget == o.wheelTarget &&
               pressureTarget == o.pressureTarget && programChange == o.programChange;
    }
    bool operator!=(const InstrumentSettings& o) const { return !(*this == o); }

    // Packs the settings into one word (and back), so the message thread can hand them to the
    // audio thread as a single atomic. Unpacking limits every field to its legal values.
    uint32_t pack() const;
    static InstrumentSettings unpack(uint32_t word);
};

// The expression depths, in the units a musician reads.
namespace expression
{
// Full mod wheel adds this much VIBRATO depth (depth 25 swings the pitch by ±50 cents) or
// TIMBRE depth (±0.75 octaves of the modulators' level); pressure aimed at VIBRATO adds the same.
inline constexpr float kWheelDepth = 25.0f;
inline constexpr double kWheelVibratoCents = 50.0;
// Full pressure aimed at BRIGHTNESS raises the note's modulator levels by 1.5 octaves of
// log-level (+9 dB), reached smoothly: each engine block moves a quarter of the way.
inline constexpr double kPressureOctaves = 1.5;
inline constexpr double kPressureGlidePerBlock = 0.25;
// Full slide (CC 74 at 127) moves an MPE note half the field farther, 0 half the field nearer.
inline constexpr float kSlideDepth = 1.0f;
} // namespace expression

} // namespace kf
