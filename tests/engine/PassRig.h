#pragma once

// A note's operator pass as the tests drive it: the plain reference loop over the columns and a
// rig of made-up pass state, for comparing the engine's arrangements of passes bit for bit.

#include "engine/OperatorKernel.h"

#include "CodePath.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kf::test
{

using Ops = std::array<OpState, 6>;

// The pass as a plain loop over the columns on the baseline code, each kernel run over the whole
// block in turn: the reference for the AVX2 kernels and for two notes run side by side.
inline void plainPass(int algorithm, Ops& ops, AlgFeedback& alg, FmBlock& bus1, FmBlock& bus2,
                      int32_t* output, int32_t* const* columnDest)
{
    const CodePath baseline(kf::SimdLevel::baseline);
    const auto& row = kf::AlgorithmTable::row(algorithm);
    int32_t* const buffers[3] = {output, bus1.data(), bus2.data()};
    bool hasContent[3] = {true, false, false};
    for (int c = 0; c < 6; ++c)
    {
        const int32_t cell = row[static_cast<size_t>(c)];
        const int out = kf::AlgorithmTable::outputOf(cell);
        const bool add = kf::AlgorithmTable::addsOf(cell);
        const int in = kf::AlgorithmTable::inputOf(cell);
        OpState& op = ops[static_cast<size_t>(c)];
        int32_t* separate = (columnDest != nullptr && out == 0) ? columnDest[c] : nullptr;
        if (op.gain0 < kf::kSilentGain && op.gain1 < kf::kSilentGain)
        {
            if (!add)
                hasContent[out] = false;
        }
        else
        {
            const bool inputActive = in != 0 && hasContent[in];
            const bool algFeedback =
                !inputActive && kf::AlgorithmTable::feedbackOf(cell) == 3 && alg.shift < 16;
            kf::runOperatorKernel(kf::chooseKernel(op, inputActive, algFeedback), op, alg,
                                  inputActive ? buffers[in] : nullptr, algFeedback,
                                  separate != nullptr ? separate : buffers[out],
                                  add && hasContent[out] && !separate);
            hasContent[out] = true;
        }
        op.phase =
            static_cast<int32_t>(static_cast<uint32_t>(op.phase) + 64u * static_cast<uint32_t>(op.freq));
    }
}

// A note's whole pass state, made up from a seed: gains from silent through the usual range to
// the int32 extremes, mostly sine waves, feedback of either kind now and then.
struct NoteRig
{
    int algorithm = 0;
    Ops ops{};
    AlgFeedback alg;
    FmBlock bus1{}, bus2{}, output{};
    std::array<FmBlock, 6> carriers{};
    int32_t* dest[6] = {};
    bool separate = false;

    explicit NoteRig(uint32_t seed)
    {
        uint32_t r = seed;
        const auto next = [&r]
        {
            r = r * 1664525u + 1013904223u;
            return r;
        };
        const auto gainOf = [&](uint32_t pick)
        {
            switch (pick % 8)
            {
            case 0:
                return static_cast<int32_t>(next() % kf::kSilentGain);
            case 1:
                return std::numeric_limits<int32_t>::max() - static_cast<int32_t>(next() % 100);
            case 2:
                return static_cast<int32_t>(next());
            default:
                return static_cast<int32_t>(next() % (1u << 26));
            }
        };
        algorithm = static_cast<int>(next() % 32);
        alg = AlgFeedback{next() % 3 == 0 ? kf::kFeedbackOff : static_cast<int32_t>(1 + next() % 7),
                          static_cast<int32_t>(next() % 2000000) - 1000000,
                          static_cast<int32_t>(next() % 2000000) - 1000000};
        for (size_t c = 0; c < 6; ++c)
        {
            OpState& op = ops[c];
            kf::startOperator(op, static_cast<int>(c), next() % 5 == 0 ? static_cast<int>(next() % 10) : 0,
                              next() % 6 == 0 ? static_cast<int>(1 + next() % 7) : 0);
            op.gain0 = gainOf(next());
            op.gain1 = next() % 4 == 0 ? op.gain0 : gainOf(next());
            op.freq = static_cast<int32_t>(next() % (1u << 22));
            op.phase = static_cast<int32_t>(next());
            dest[c] = carriers[c].data();
        }
        separate = next() % 2 == 0;
    }

    int32_t* const* destinations() { return separate ? dest : nullptr; }
    kf::OperatorPass pass() { return {algorithm, &ops, &alg, &bus1, &bus2, output.data(), destinations()}; }
    void clear()
    {
        output.fill(0);
        for (auto& b : carriers)
            b.fill(0);
    }
};

inline void expectSameRig(const NoteRig& a, const NoteRig& b, const char* what)
{
    ASSERT_EQ(a.output, b.output) << what;
    ASSERT_EQ(a.bus1, b.bus1) << what;
    ASSERT_EQ(a.bus2, b.bus2) << what;
    ASSERT_EQ(a.carriers, b.carriers) << what;
    ASSERT_EQ(0, std::memcmp(a.ops.data(), b.ops.data(), sizeof(Ops))) << what;
    ASSERT_EQ(a.alg.hist0, b.alg.hist0) << what;
    ASSERT_EQ(a.alg.hist1, b.alg.hist1) << what;
}

} // namespace kf::test
