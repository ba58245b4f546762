#pragma once

#include "synth/ParameterTable.h"
#include "synth/Placement.h"
#include "synth/SynthSettings.h"

#include "synth/Random.h"

#include <cstdint>
#include <iterator>

namespace kf
{

// The HOLD MOVE choices, in the order of the parameter's choice list.
enum HoldMove : int
{
    holdMoveOff = 0,
    holdMoveDrift = 1,
    holdMoveOrbit = 2,
    holdMoveRise = 3,
    holdMoveFollow = 4,
    holdMoveOrbitCw = 5,
    holdMoveOrbitCcw = 6,
    kNumHoldMoves
};

static_assert(std::size(params::kHoldMoveItems) == kNumHoldMoves &&
                  params::itemIs(params::kHoldMoveItems, holdMoveOff, "OFF") &&
                  params::itemIs(params::kHoldMoveItems, holdMoveDrift, "DRIFT") &&
                  params::itemIs(params::kHoldMoveItems, holdMoveOrbit, "ORBIT") &&
                  params::itemIs(params::kHoldMoveItems, holdMoveRise, "RISE") &&
                  params::itemIs(params::kHoldMoveItems, holdMoveFollow, "FOLLOW") &&
                  params::itemIs(params::kHoldMoveItems, holdMoveOrbitCw, "ORBIT CW") &&
                  params::itemIs(params::kHoldMoveItems, holdMoveOrbitCcw, "ORBIT CCW"),
              "the HOLD MOVE motions are the parameter's items, in their order");

// Seeds of the phrase generator: the synthesizer seeds it with 0 when it is built and with
// 1116 at every voice reset, so the paths after a reset do not depend on what played before.
inline constexpr std::int64_t kPhraseRandomSeedAtConstruction = 0;
inline constexpr std::int64_t kPhraseRandomSeedAtReset = 1116;

// Where each phrase starts on the shared motion paths: three DRIFT/FOLLOW sine phases, the
// orbit phase (radians) and the ORBIT turning direction (+1 or -1). Default-constructed at
// synthesizer construction and at every reset; redrawn at each new phrase except the first.
struct MotionPhases
{
    float phase0 = 0.0016885673f;
    float phase1 = 1.2182389f;
    float phase2 = 3.3489239f;
    float phase3 = 0.0f;
    float direction = 1.0f;
};

// Draws fresh phases for a new phrase: four draws (phase0..phase3, each 2 pi x draw), then one
// coin for the direction (+1 when true). Five generator steps in all.
void drawMotionPhases(MotionPhases& phases, Random& phraseRandom);

// The phrase part of a note start that finds no other note held: the first phrase after a
// reset keeps the default phases (firstPhrase is cleared), every later one draws new ones.
void startMotionPhrase(bool& firstPhrase, MotionPhases& phases, Random& phraseRandom);

// The two clocks of the motion, in seconds.
struct MotionClock
{
    double phraseSeconds = 0.0; // since the phrase began: shared by every note of the phrase
    double ageSeconds = 0.0;    // since this note began

    // From the voice's counters: motionTime0 is the phrase clock at note start, samplesDone the
    // samples the voice has rendered since. A sample rate that is not positive counts as 48 kHz.
    static MotionClock fromSamples(std::int64_t motionTime0, std::int64_t samplesDone, double sampleRate);
};

// The place of a held note under HOLD MOVE for the current 32-sample block (also during the
// release). DRIFT, FOLLOW and the orbits run on paths centred on (0, 0.5) that all notes of a
// phrase share (NOTES MOVE EACH puts the k-th note k x 45 degrees behind); a note glides from
// its base place onto the path over its first 1.5 s. RISE widens a note from the centre line
// to its base x (times MOVE DEPTH) over half a MOVE RATE period. HOLD MOVE OFF or an unknown
// value gives the base place. The result is limited to the field.
Place holdMotion(const SynthSettings& settings, const MotionPhases& phases, const MotionClock& clock,
                 Place basePlace, int startIndex, int velocity);

} // namespace kf
