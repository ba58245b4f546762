#pragma once

#include <cstddef>
#include <string_view>

namespace kf::params
{

// The 56 parameters in the order the host sees them. The enum doubles as the index into the
// table below and into the processor's raw parameter values, so the audio thread never looks
// an id up. The code names follow what the player sees; the ids in the table never change.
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
    moveRate,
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
    firstOp, // op1_on; each operator has four parameters: on, wave, fb, place
    count = firstOp + 6 * 4
};

static_assert(count == 56, "the instrument publishes 56 parameters");

inline constexpr int kNumOperators = 6;

enum OpParam : int
{
    opOn,
    opWave,
    opFb,
    opPlace,
    kNumOpParams
};

static_assert(firstOp + kNumOperators * kNumOpParams == count, "four parameters per operator close the list");

// Index of operator parameter `which` of operator `op` (1..6).
constexpr int opIndex(int op, OpParam which)
{
    return firstOp + (op - 1) * kNumOpParams + which;
}

// The item lists of the choice parameters, and the note values a synced LFO steps through (a
// display list, not a parameter). The players' saved choices are indices into these lists, so
// an item is only ever appended.
inline constexpr std::string_view kTypeItems[] = {"E.PIANO", "BELL",  "BASS",   "PAD",
                                                  "ORGAN",   "BRASS", "MALLET", "CLAV"};
inline constexpr std::string_view kNoteKorvaItems[] = {"CENTER", "PITCH", "SPREAD", "ALT", "SCATTER"};
inline constexpr std::string_view kHoldMoveItems[] = {"OFF",    "DRIFT",    "ORBIT",    "RISE",
                                                      "FOLLOW", "ORBIT CW", "ORBIT CCW"};
inline constexpr std::string_view kMoveRateItems[] = {"1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS"};
// "TYPE" keeps the sound's own algorithm; "1".."32" override it.
inline constexpr std::string_view kAlgorithmItems[] = {
    "TYPE", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
    "17",   "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
inline constexpr std::string_view kWaveItems[] = {"SINE",    "HALF SINE",    "ABS SINE",    "QUARTER SINE",
                                                  "SINE 2X", "HALF SINE 2X", "ABS SINE 2X", "QUARTER SINE 2X",
                                                  "NOISE",   "PITCHED NOISE"};
inline constexpr std::string_view kLfoSyncItems[] = {"1/16", "1/8", "1/4", "1/2", "1 BAR", "2 BARS"};

// A list of items as the table holds it.
struct ItemList
{
    const std::string_view* items = nullptr;
    int size = 0;

    constexpr std::string_view operator[](int i) const { return items[i]; }
    constexpr const std::string_view* begin() const { return items; }
    constexpr const std::string_view* end() const { return items + size; }
};

template <std::size_t N> constexpr ItemList itemsOf(const std::string_view (&list)[N])
{
    return {list, static_cast<int>(N)};
}

// Item `i` of `list` is `name`: for the compile-time checks of the enums that name choices.
template <std::size_t N>
constexpr bool itemIs(const std::string_view (&list)[N], int i, std::string_view name)
{
    return i >= 0 && static_cast<std::size_t>(i) < N && list[i] == name;
}

enum class Kind
{
    knob,   // a float over start..end (in steps of `step` when it is not 0)
    choice, // an index into `items`
    toggle  // off (0) or on (1)
};

// One parameter as the host, the presets and the tools see it.
struct Parameter
{
    Index index;
    std::string_view id;
    std::string_view name;
    Kind kind;
    float start, end, step;
    float defaultValue; // in the parameter's own units: a choice's index, a toggle's 0 or 1
    ItemList items;     // choices only
    std::string_view unit;

    constexpr int numItems() const { return items.size; }
};

constexpr Parameter knob(Index i, std::string_view id, std::string_view name, float start, float end,
                         float def, std::string_view unit = {}, float step = 0.0f)
{
    return {i, id, name, Kind::knob, start, end, step, def, {}, unit};
}

constexpr Parameter choice(Index i, std::string_view id, std::string_view name, ItemList items, int def)
{
    const float last = static_cast<float>(items.size - 1);
    return {i, id, name, Kind::choice, 0.0f, last, 1.0f, static_cast<float>(def), items, {}};
}

constexpr Parameter toggle(Index i, std::string_view id, std::string_view name, bool def)
{
    return {i, id, name, Kind::toggle, 0.0f, 1.0f, 1.0f, def ? 1.0f : 0.0f, {}, {}};
}

// The operator parameters of OP`op`: on, wave, feedback, place.
constexpr Parameter opOnParameter(int op, std::string_view id, std::string_view name)
{
    return toggle(static_cast<Index>(opIndex(op, opOn)), id, name, true);
}
constexpr Parameter opWaveParameter(int op, std::string_view id, std::string_view name)
{
    return choice(static_cast<Index>(opIndex(op, opWave)), id, name, itemsOf(kWaveItems), 0);
}
constexpr Parameter opFbParameter(int op, std::string_view id, std::string_view name)
{
    return knob(static_cast<Index>(opIndex(op, opFb)), id, name, 0.0f, 7.0f, 0.0f, {}, 1.0f);
}
constexpr Parameter opPlaceParameter(int op, std::string_view id, std::string_view name)
{
    return knob(static_cast<Index>(opIndex(op, opPlace)), id, name, 0.0f, 100.0f, 0.0f);
}

inline constexpr Parameter kParameters[count] = {
    choice(type, "type", "TYPE", itemsOf(kTypeItems), 0),
    knob(tone, "tone", "TONE", 0.0f, 100.0f, 50.0f),
    knob(length, "length", "LENGTH", 0.0f, 100.0f, 50.0f),
    knob(character, "character", "CHARACTER", 0.0f, 100.0f, 50.0f),
    knob(space, "space", "SPACE", 0.0f, 100.0f, 30.0f),
    knob(width, "width", "WIDTH", 0.0f, 100.0f, 60.0f),
    knob(out, "out", "OUT", -24.0f, 6.0f, 0.0f, "dB"),
    choice(noteKorva, "note_korva", "NOTE KORVA", itemsOf(kNoteKorvaItems), 1),
    knob(korvaX, "korva_x", "KORVA X", -1.0f, 1.0f, 0.0f),
    knob(korvaY, "korva_y", "KORVA Y", 0.0f, 1.0f, 0.5f),
    choice(holdMove, "hold_move", "HOLD MOVE", itemsOf(kHoldMoveItems), 0),
    choice(moveRate, "move_note", "MOVE RATE", itemsOf(kMoveRateItems), 2),
    toggle(moveSync, "move_sync", "MOVE SYNC", true),
    knob(moveDepth, "move_depth", "MOVE DEPTH", 0.0f, 100.0f, 100.0f),
    toggle(notesEach, "notes_each", "NOTES MOVE EACH", false),
    knob(split, "split", "SPLIT", 0.0f, 100.0f, 0.0f),
    knob(eARatio, "e_a_ratio", "MOD A RATIO", 0.0f, 100.0f, 50.0f),
    knob(eAAmount, "e_a_amount", "MOD A AMOUNT", 0.0f, 100.0f, 50.0f),
    knob(eBRatio, "e_b_ratio", "MOD B RATIO", 0.0f, 100.0f, 50.0f),
    knob(eBAmount, "e_b_amount", "MOD B AMOUNT", 0.0f, 100.0f, 50.0f),
    knob(eFeedback, "e_feedback", "FEEDBACK", 0.0f, 100.0f, 50.0f),
    knob(eModAttack, "e_mod_attack", "MOD ATTACK", 0.0f, 100.0f, 50.0f),
    knob(eModDecay, "e_mod_decay", "MOD DECAY", 0.0f, 100.0f, 50.0f),
    knob(eAttack, "e_attack", "ATTACK", 0.0f, 100.0f, 50.0f),
    knob(eSustain, "e_sustain", "SUSTAIN", 0.0f, 100.0f, 50.0f),
    knob(eRelease, "e_release", "RELEASE", 0.0f, 100.0f, 50.0f),
    knob(lfoRate, "lfo_rate", "LFO RATE", 0.0f, 100.0f, 50.0f),
    toggle(lfoSync, "lfo_sync", "LFO SYNC", false),
    knob(lfoVibrato, "lfo_vibrato", "VIBRATO", 0.0f, 100.0f, 0.0f),
    knob(lfoTimbre, "lfo_timbre", "TIMBRE", 0.0f, 100.0f, 0.0f),
    knob(lfoDelay, "lfo_delay", "LFO DELAY", 0.0f, 2000.0f, 0.0f, "ms"),
    choice(alg, "alg", "ALGORITHM", itemsOf(kAlgorithmItems), 0),
    opOnParameter(1, "op1_on", "OP1 ON"),
    opWaveParameter(1, "op1_wave", "OP1 WAVE"),
    opFbParameter(1, "op1_fb", "OP1 FEEDBACK"),
    opPlaceParameter(1, "op1_pos", "OP1 PLACE"),
    opOnParameter(2, "op2_on", "OP2 ON"),
    opWaveParameter(2, "op2_wave", "OP2 WAVE"),
    opFbParameter(2, "op2_fb", "OP2 FEEDBACK"),
    opPlaceParameter(2, "op2_pos", "OP2 PLACE"),
    opOnParameter(3, "op3_on", "OP3 ON"),
    opWaveParameter(3, "op3_wave", "OP3 WAVE"),
    opFbParameter(3, "op3_fb", "OP3 FEEDBACK"),
    opPlaceParameter(3, "op3_pos", "OP3 PLACE"),
    opOnParameter(4, "op4_on", "OP4 ON"),
    opWaveParameter(4, "op4_wave", "OP4 WAVE"),
    opFbParameter(4, "op4_fb", "OP4 FEEDBACK"),
    opPlaceParameter(4, "op4_pos", "OP4 PLACE"),
    opOnParameter(5, "op5_on", "OP5 ON"),
    opWaveParameter(5, "op5_wave", "OP5 WAVE"),
    opFbParameter(5, "op5_fb", "OP5 FEEDBACK"),
    opPlaceParameter(5, "op5_pos", "OP5 PLACE"),
    opOnParameter(6, "op6_on", "OP6 ON"),
    opWaveParameter(6, "op6_wave", "OP6 WAVE"),
    opFbParameter(6, "op6_fb", "OP6 FEEDBACK"),
    opPlaceParameter(6, "op6_pos", "OP6 PLACE"),
};

constexpr const Parameter& parameter(int index)
{
    return kParameters[index];
}

// Every row sits at its own index: the enum, the host order and the table agree.
constexpr bool rowsInIndexOrder()
{
    for (int i = 0; i < count; ++i)
        if (kParameters[i].index != i)
            return false;
    return true;
}
static_assert(rowsInIndexOrder(), "kParameters must list the parameters in Index order");

// A choice index from a raw parameter value: truncated toward zero, limited to the list.
inline int choiceIndex(float raw, int numItems)
{
    // Compared as a float first: a NaN from a host has no integer value.
    if (!(raw >= 0.0f))
        return 0;
    return raw >= static_cast<float>(numItems) ? numItems - 1 : static_cast<int>(raw);
}

// The choice of parameter `index` (a choice parameter) for a raw value.
inline int choiceOf(Index index, float raw)
{
    return choiceIndex(raw, parameter(index).numItems());
}

inline bool isOn(float raw)
{
    return raw > 0.5f;
}

} // namespace kf::params
