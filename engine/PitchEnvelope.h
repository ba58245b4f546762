#pragma once

#include <array>
#include <cstdint>

namespace kf
{

// The note's pitch envelope: four rates and four levels like an operator envelope, but the
// level is a log-frequency offset (2^24 = one octave, ±4 octaves at the table ends, level
// 50 = no offset) added to every operator's pitch, and it moves linearly. It starts at L4,
// so a voice whose L4 differs from L1 glides at note start. Advanced once per engine block.
class PitchEnvelope
{
public:
    static constexpr int kStages = 4;
    static constexpr int kFinished = 4;

    // Key-on at note start. `rates` and `levels` are the pitch-envelope R1..R4 and L1..L4
    // (limited to 0..99); `rateMul` is the note's rate ratio (limited to at least 1).
    void keyOn(const std::array<int32_t, kStages>& rates, const std::array<int32_t, kStages>& levels,
               int32_t rateMul);

    // Key-off: starts the release towards L4 from the current offset. Ignored once released.
    void keyOff();

    // One engine block: advances and returns the pitch offset.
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
    int32_t rateMul = 1 << 16;
    int32_t lvl = 0;
    int32_t tgt = 0;
    int32_t inc = 0;
    int stg = kFinished;
    bool up = false;
    bool down = false;
};

} // namespace kf
