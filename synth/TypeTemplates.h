#pragma once

#include "engine/VoiceParams.h"
#include "synth/ParameterTable.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace kf
{

// One of the eight compiled-in sound TYPEs: the operator settings the TYPE's voice record is
// built from, its algorithm, feedback and the transpose applied to the key at note start.
struct TypeTemplate
{
    struct Operator
    {
        std::int32_t coarse, fine, detune, outputLevel;
        std::int32_t rates[4];  // R1..R4
        std::int32_t levels[4]; // L1..L4
        std::int32_t velocitySensitivity;
    };

    const char* name;           // as in the TYPE choice list
    std::array<Operator, 6> op; // index 0 = OP1 … 5 = OP6 (the record stores OP6 first)
    std::int32_t algorithm;     // 1..32
    std::int32_t feedback;      // 0..7
    std::int32_t transpose;     // semitones added to the key
    std::int32_t reserved;      // 0 in every record
};

inline constexpr int kNumTypes = static_cast<int>(std::size(params::kTypeItems));

// TYPE indices, in the order of the TYPE choice list.
enum SoundType : int
{
    typeEPiano = 0,
    typeBell = 1,
    typeBass = 2,
    typePad = 3,
    typeOrgan = 4,
    typeBrass = 5,
    typeMallet = 6,
    typeClav = 7,
};

static_assert(kNumTypes == typeClav + 1 && params::itemIs(params::kTypeItems, typeEPiano, "E.PIANO") &&
                  params::itemIs(params::kTypeItems, typeBell, "BELL") &&
                  params::itemIs(params::kTypeItems, typeBass, "BASS") &&
                  params::itemIs(params::kTypeItems, typePad, "PAD") &&
                  params::itemIs(params::kTypeItems, typeOrgan, "ORGAN") &&
                  params::itemIs(params::kTypeItems, typeBrass, "BRASS") &&
                  params::itemIs(params::kTypeItems, typeMallet, "MALLET") &&
                  params::itemIs(params::kTypeItems, typeClav, "CLAV"),
              "the TYPE indices are the parameter's items, in their order");

// The TYPE records in TYPE order: E.PIANO, BELL, BASS, PAD, ORGAN, BRASS, MALLET, CLAV.
// An index outside 0..7 is limited to that range.
const TypeTemplate& typeTemplate(int typeIndex);

// The voice record of a TYPE: the template defaults of the voice record with each operator's
// rates, levels, velocity sensitivity, output level, coarse, fine and detune, the algorithm
// (stored as 0..31) and the feedback taken from the template.
VoiceParams makeTypeVoice(const TypeTemplate& t);

// All eight TYPE voice records, in TYPE order (built once by the synthesizer).
using TypeVoices = std::array<VoiceParams, kNumTypes>;
TypeVoices makeTypeVoices();

} // namespace kf
