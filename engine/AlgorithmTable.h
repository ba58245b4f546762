#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The FM algorithm routing table and the modulation depth derived from it.
// This is the only copy of the table: the engine, the macro layer, the panel and the
// diagram all read it from here.

namespace kf
{

struct AlgorithmTable
{
    static constexpr int kNumAlgorithms = 32;
    static constexpr int kNumColumns = 6; // column c holds operator 6 − c (column 0 = OP6)

    // Cell bits.
    static constexpr int32_t kOutMask = 3;  // bits 0–1: 0 note output, 1 bus 1, 2 bus 2
    static constexpr int32_t kAddBit = 4;   // bit 2: accumulate instead of overwrite
    static constexpr int kInShift = 4;      // bits 4–5: input 0 none, 1 bus 1, 2 bus 2
    static constexpr int kFeedbackShift = 6; // bits 6–7: 3 = self-feedback
    static constexpr int32_t kSelfFeedback = 3;

    using Row = std::array<int32_t, kNumColumns>;

    // Rows are algorithms 1..32 (stored 0..31), columns OP6 → OP1.
    static constexpr std::array<Row, kNumAlgorithms> rows{{
        {{193, 17, 17, 20, 1, 20}},  // 1
        {{1, 17, 17, 20, 193, 20}},  // 2
        {{193, 17, 20, 1, 17, 20}},  // 3
        {{65, 17, 148, 1, 17, 20}},  // 4
        {{193, 20, 1, 20, 1, 20}},   // 5
        {{65, 148, 1, 20, 1, 20}},   // 6
        {{193, 17, 5, 20, 1, 20}},   // 7
        {{1, 17, 197, 20, 1, 20}},   // 8
        {{1, 17, 5, 20, 193, 20}},   // 9
        {{1, 5, 20, 193, 17, 20}},   // 10
        {{193, 5, 20, 1, 17, 20}},   // 11
        {{1, 5, 5, 20, 193, 20}},    // 12
        {{193, 5, 5, 20, 1, 20}},    // 13
        {{193, 5, 17, 20, 1, 20}},   // 14
        {{1, 5, 17, 20, 193, 20}},   // 15
        {{193, 17, 2, 37, 5, 20}},   // 16
        {{1, 17, 2, 37, 197, 20}},   // 17
        {{1, 17, 17, 197, 5, 20}},   // 18
        {{193, 20, 20, 1, 17, 20}},  // 19
        {{1, 5, 20, 193, 20, 20}},   // 20
        {{1, 20, 20, 193, 20, 20}},  // 21
        {{193, 20, 20, 20, 1, 20}},  // 22
        {{193, 20, 20, 1, 20, 4}},   // 23
        {{193, 20, 20, 20, 4, 4}},   // 24
        {{193, 20, 20, 4, 4, 4}},    // 25
        {{193, 5, 20, 1, 20, 4}},    // 26
        {{1, 5, 20, 193, 20, 4}},    // 27
        {{4, 193, 17, 20, 1, 20}},   // 28
        {{193, 20, 1, 20, 4, 4}},    // 29
        {{4, 193, 17, 20, 4, 4}},    // 30
        {{193, 20, 4, 4, 4, 4}},     // 31
        {{196, 4, 4, 4, 4, 4}},      // 32
    }};

    // Algorithm numbers from voice bytes or settings are limited to 0..31 before the
    // table is read; columns to 0..5.
    static constexpr int limitAlgorithm(int algorithm) noexcept
    {
        return algorithm < 0 ? 0 : (algorithm >= kNumAlgorithms ? kNumAlgorithms - 1 : algorithm);
    }
    static constexpr int limitColumn(int column) noexcept
    {
        return column < 0 ? 0 : (column >= kNumColumns ? kNumColumns - 1 : column);
    }

    static constexpr const Row& row(int algorithm) noexcept
    {
        return rows[static_cast<std::size_t>(limitAlgorithm(algorithm))];
    }
    static constexpr int32_t cell(int algorithm, int column) noexcept
    {
        return row(algorithm)[static_cast<std::size_t>(limitColumn(column))];
    }

    // Cell decoding.
    static constexpr int outputOf(int32_t cell) noexcept { return cell & kOutMask; }
    static constexpr bool addsOf(int32_t cell) noexcept { return (cell & kAddBit) != 0; }
    static constexpr int inputOf(int32_t cell) noexcept { return (cell >> kInShift) & 3; }
    static constexpr int feedbackOf(int32_t cell) noexcept { return (cell >> kFeedbackShift) & 3; }

    // A carrier writes the note output; every other operator is a modulator.
    static constexpr bool isCarrier(int algorithm, int column) noexcept
    {
        return outputOf(cell(algorithm, column)) == 0;
    }
    // The column whose operator feeds back on itself (feedback bits 3), or −1.
    static constexpr int feedbackColumn(int algorithm) noexcept
    {
        for (int c = 0; c < kNumColumns; ++c)
            if (feedbackOf(cell(algorithm, c)) == kSelfFeedback)
                return c;
        return -1;
    }
};

namespace detail
{
// The operator pass indexes its three buffers (note output, bus 1, bus 2) by these bits,
// and every carrier accumulates into the note output.
constexpr bool algorithmTableIsWellFormed()
{
    for (const auto& r : AlgorithmTable::rows)
        for (int32_t cell : r)
        {
            if (AlgorithmTable::outputOf(cell) > 2 || AlgorithmTable::inputOf(cell) > 2)
                return false;
            if (AlgorithmTable::outputOf(cell) == 0 && !AlgorithmTable::addsOf(cell))
                return false;
        }
    return true;
}
static_assert(algorithmTableIsWellFormed(), "algorithm cells must address the three buffers");
} // namespace detail

inline constexpr int kModDepthUnconnected = 99;

namespace detail
{
// Depth of every column of one algorithm, computed from the table alone (column 5 first,
// then downwards): a carrier is 0; a modulator writing bus b takes the smallest
// depth + 1 of the later columns that read b, scanning until (and including) the first
// later column that overwrites b; no reader gives 99.
constexpr std::array<int, AlgorithmTable::kNumColumns> computeModDepths(const AlgorithmTable::Row& r)
{
    using T = AlgorithmTable;
    std::array<int, T::kNumColumns> depth{};
    for (int c = T::kNumColumns - 1; c >= 0; --c)
    {
        const int32_t cellC = r[static_cast<std::size_t>(c)];
        const int bus = T::outputOf(cellC);
        if (bus == 0)
        {
            depth[static_cast<std::size_t>(c)] = 0;
            continue;
        }
        int best = kModDepthUnconnected;
        for (int i = c + 1; i < T::kNumColumns; ++i)
        {
            const int32_t cellI = r[static_cast<std::size_t>(i)];
            if (T::inputOf(cellI) == bus)
            {
                const int offer = depth[static_cast<std::size_t>(i)] + 1;
                if (offer < best)
                    best = offer;
            }
            if (T::outputOf(cellI) == bus && !T::addsOf(cellI))
                break; // a later overwrite of the bus ends this operator's reach
        }
        depth[static_cast<std::size_t>(c)] = best;
    }
    return depth;
}

constexpr std::array<std::array<int, AlgorithmTable::kNumColumns>, AlgorithmTable::kNumAlgorithms> computeAllModDepths()
{
    std::array<std::array<int, AlgorithmTable::kNumColumns>, AlgorithmTable::kNumAlgorithms> all{};
    for (int a = 0; a < AlgorithmTable::kNumAlgorithms; ++a)
        all[static_cast<std::size_t>(a)] = computeModDepths(AlgorithmTable::rows[static_cast<std::size_t>(a)]);
    return all;
}

inline constexpr auto kModDepths = computeAllModDepths();
} // namespace detail

// How many modulation steps the output of the operator in `column` travels before it
// reaches a carrier: 0 carrier, 1 MOD A, 2 MOD B, …, 99 unconnected. Algorithm and column
// are limited to 0..31 and 0..5.
constexpr int modDepth(int algorithm, int column) noexcept
{
    return detail::kModDepths[static_cast<std::size_t>(AlgorithmTable::limitAlgorithm(algorithm))]
                             [static_cast<std::size_t>(AlgorithmTable::limitColumn(column))];
}

} // namespace kf
