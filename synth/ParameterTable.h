#pragma once

namespace kf::params
{

// The 56 parameters in the order the host sees them. The enum doubles as the index into the
// processor's table of raw parameter values, so the audio thread never looks an id up.
enum Index : int
{
    type,
    tone,
    length,
    character,
    space,
    width,
    out,
    noteKorva,
    korvaX,
    korvaY,
    holdMove,
    moveNote,
    moveSync,
    moveDepth,
    notesEach,
    split,
    eARatio,
    eAAmount,
    eBRatio,
    eBAmount,
    eFeedback,
    eModAttack,
    eModDecay,
    eAttack,
    eSustain,
    eRelease,
    lfoRate,
    lfoSync,
    lfoVibrato,
    lfoTimbre,
    lfoDelay,
    alg,
    firstOp, // op1_on; each operator has four parameters: on, wave, fb, pos
    count = firstOp + 6 * 4
};

static_assert(count == 56, "the instrument publishes 56 parameters");

enum OpParam : int
{
    opOn,
    opWave,
    opFb,
    opPos
};

// Index of operator parameter `which` of operator `op` (1..6).
constexpr int opIndex(int op, OpParam which) { return firstOp + (op - 1) * 4 + which; }

// A choice index from a raw parameter value: truncated toward zero, limited to the list.
inline int choiceIndex(float raw, int numItems)
{
    // Compared as a float first: a NaN from a host has no integer value.
    if (!(raw >= 0.0f))
        return 0;
    return raw >= static_cast<float>(numItems) ? numItems - 1 : static_cast<int>(raw);
}

inline bool isOn(float raw) { return raw > 0.5f; }

} // namespace kf::params
