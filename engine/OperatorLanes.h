#pragma once

#include "engine/OperatorKernel.h"

#include <cstdint>

// The operator passes of several notes run together. A feedback sine operator cannot run
// along time (each sample waits for the two before it), so the feedback chains of the notes
// run across them instead: one note per vector lane, eight or sixteen chains at once. Every
// other operator runs as in the note's own pass. The bits are those of renderOperators on
// each note, on every instruction set.

namespace kf
{

// Notes whose chains run side by side in one loop: two vectors of eight lanes.
inline constexpr int kMaxLaneNotes = 16;

// One note's feedback sine operator, for runFeedbackSineLanes: the operator (its gains,
// frequency and phase for the block), the note's algorithm feedback, the destination (added
// into when `add`).
struct FeedbackLane
{
    const OpState* op;
    AlgFeedback* alg;
    int32_t* dest;
    bool add;
};

// The feedback sine kernel of `count` notes: the same bits and histories as
// runOperatorKernel(OpKernel::feedbackSine, …) on each. Lanes of a vector when the processor
// has AVX2 and the operator's gains fit 32-bit lanes; otherwise in plain code, two chains
// interleaved. The destinations must not overlap.
void runFeedbackSineLanes(const FeedbackLane* lanes, int count) noexcept;

// What one call of renderOperatorLanes did: the notes whose pass had a feedback sine
// operator, and how many of those ran it in vector lanes.
struct LaneCount
{
    int chains = 0;
    int inLanes = 0;
};

// The passes of `count` notes (sharing no buffers or states), each with the same bits as
// renderOperators on it. Each note runs its operators up to its feedback chain, the chains run
// together (runFeedbackSineLanes), then each note finishes its pass.
LaneCount renderOperatorLanes(const OperatorPass* passes, int count) noexcept;

} // namespace kf
