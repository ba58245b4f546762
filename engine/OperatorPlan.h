#pragma once

#include "engine/OperatorKernel.h"
#include "engine/SimdDispatch.h"

#include <cstdint>
#include <limits>

// The planned form of an operator pass, shared by the pass of one note (engine/OperatorKernel)
// and the passes of several notes run together (engine/OperatorLanes). Not for use elsewhere.

namespace kf::detail
{

// Gain ramp over the block: gain(j) = gain0 + (j + 1) × step with
// step = (gain1 − gain0 + 32) >> 6. Kept in 64 bits so that no state overflows.
inline int64_t gainStep(const OpState& op) noexcept
{
    return (static_cast<int64_t>(op.gain1) - op.gain0 + 32) >> 6;
}

// Whether every gain of the block's ramp fits a 32-bit lane: gain(j) stays between gain0 − 1
// and gain1 + 32 along the ramp. The vector kernels run only then.
inline bool gainsFitLanes(const OpState& op) noexcept
{
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max() - 64;
    return op.gain0 >= 0 && op.gain1 >= 0 && op.gain0 <= kTop && op.gain1 <= kTop;
}

// Shift for a feedback history sum: (shift + 1) with shift limited to 0..15 (a state
// holding any other value below 16 still shifts by a defined amount).
inline int feedbackBits(int32_t shift) noexcept
{
    return (shift < 0 ? 0 : (shift > 15 ? 15 : shift)) + 1;
}

// One operator of a planned pass.
struct Step
{
    OpKernel kernel;
    OpState* op;
    const int32_t* input;
    int32_t* dest;
    bool add;
    bool algFeedback;
};

// The routing decisions of a whole pass, made before any operator runs: they follow from the
// table and from which operators are silent, never from the samples.
struct Plan
{
    Step steps[AlgorithmTable::kNumColumns];
    int count = 0;
    int feedbackSine = -1; // the step running the feedback sine kernel, if one does
};

Plan planPass(const OperatorPass& pass) noexcept;

// Steps from..to−1 of a plan, in order, with the vector kernels of `level` where there are some.
void runSteps(const Plan& plan, int from, int to, AlgFeedback& alg, SimdLevel level) noexcept;

// Phases move on by a block whether or not an operator sounded.
void advancePhases(std::array<OpState, AlgorithmTable::kNumColumns>& ops) noexcept;

// The feedback sine kernel in plain code: of one note, and of two notes in one loop (two chains
// side by side). The operators' own states do not change (the pass moves their phases on).
void runFeedbackSine(const OpState& op, AlgFeedback& alg, int32_t* dest, bool add) noexcept;
void runFeedbackSinePair(const OpState& a, AlgFeedback& algA, int32_t* destA, bool addA, const OpState& b,
                         AlgFeedback& algB, int32_t* destB, bool addB) noexcept;

} // namespace kf::detail
