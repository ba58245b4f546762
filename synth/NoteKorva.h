#pragma once

#include "synth/ParameterTable.h"
#include "synth/Placement.h"

#include "synth/Random.h"

#include <cstdint>
#include <iterator>

namespace kf
{

// The NOTE KORVA rules, in the order of the parameter's choice list.
enum NoteKorvaRule : int
{
    noteKorvaCenter = 0,
    noteKorvaPitch = 1,
    noteKorvaSpread = 2,
    noteKorvaAlt = 3,
    noteKorvaScatter = 4,
    kNumNoteKorvaRules
};

static_assert(std::size(params::kNoteKorvaItems) == kNumNoteKorvaRules &&
                  params::itemIs(params::kNoteKorvaItems, noteKorvaCenter, "CENTER") &&
                  params::itemIs(params::kNoteKorvaItems, noteKorvaPitch, "PITCH") &&
                  params::itemIs(params::kNoteKorvaItems, noteKorvaSpread, "SPREAD") &&
                  params::itemIs(params::kNoteKorvaItems, noteKorvaAlt, "ALT") &&
                  params::itemIs(params::kNoteKorvaItems, noteKorvaScatter, "SCATTER"),
              "the NOTE KORVA rules are the parameter's items, in their order");

// Seed of the SCATTER generator. It is seeded once when the synthesizer is built and never
// reseeded, so SCATTER repeats the same sequence of places after every load.
inline constexpr std::int64_t kScatterSeed = 7;

// The counters the NOTE KORVA rules step through; the synthesizer owns one for its whole life.
// altCounter and the scatter generator are never reset; spreadCount restarts with each phrase.
// The counters are unsigned so that they wrap instead of overflowing; ALT only reads the
// parity, which survives the wrap (2^32 is even).
struct PlacementCounters
{
    std::uint32_t altCounter = 0;
    std::uint32_t spreadCount = 0;
    Random scatterRandom{kScatterSeed};

    // A note start that finds no other note held begins a new phrase: SPREAD starts over.
    void startPhrase() { spreadCount = 0; }
};

// Base-2 radical inverse: the binary digits of m mirrored behind the point
// (1 -> 0.5, 2 -> 0.25, 3 -> 0.75, 4 -> 0.125, ...).
double radicalInverse2(std::uint32_t m);

// The offset of a starting note under `rule` (values outside the list count as CENTER).
// `key` is the received MIDI key, before any transpose. Steps the counters afterwards, whatever
// the rule, and draws twice from the scatter generator for SCATTER. Call once per note start,
// after the phrase decision (startPhrase) and before the base place.
Place noteKorvaOffset(int rule, int key, PlacementCounters& counters);

} // namespace kf
